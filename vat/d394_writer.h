// The D394 writer: checks the period and the unit, keeps the declaration's
// header data, aggregates the work file and writes 394_MMYY.XML into the
// unit's declaration folder. One run, no menu.
#pragma once
#include <memory>
#include <string>

#include "records/d394_work.h"
#include "records/declaration.h"
#include "vat/d394_aggregate.h"

namespace vat {

// What differs between the writer's editions.
struct WriterEdition {
  const char* title;                       // the banner
  const DeclarationEdition* declaration;   // the declaration record read (its length the minimum)
};

// The unit's address as one text (`adresa`): the locality, then street,
// number, block, staircase, floor, apartment, sector, county and postal
// code, each only when given.
std::string compose_address(const declaration_identification& id);

// The work file (folder + name) gathered for the months delal to pnlal of
// the cash-register section. A length that is not a multiple of 256 ends
// the program as corrupt, the file kept.
std::unique_ptr<D394Aggregate> aggregate_work_file(const char* folder, const char* name, unsigned delal, unsigned pnlal);
// The aggregation of records already read, in the work file's order; the
// aggregate keeps them (its lines name their partners from them).
std::unique_ptr<D394Aggregate> aggregate_work_records(D394WorkFile file, unsigned delal, unsigned pnlal);

void run_writer(const WriterEdition& edition, int argc, char** argv);

}  // namespace vat
