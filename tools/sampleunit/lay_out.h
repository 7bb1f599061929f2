// Lays a posted unit out as the data folders the programs read.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sampleunit/books.h"
#include "tools/sampleunit/unit_model.h"

namespace sample {

// Writes <root>/GLX70/<unit>/ (general ledger), <root>/SPL5/<unit>/
// (supplier ledger), <root>/CST5/<unit>/ (customer ledger),
// <root>/PAY9/<unit>/ (payroll) and <root>/GLX70/TVAI.FFF as one: every
// file staged whole before any is put in place, the renames under the
// laying's journal (replacement::laying_journal). Laid over an existing
// unit, a stop leaves it as it was, or as laid, or the journal standing
// for the next laying. The caller holds the unit as its writer.
void lay_out(const Unit& u, const Books& b, const std::filesystem::path& root);

// Makes a folder and those above it that are missing as the suite makes
// its folders: one made in a folder its group shares is shared the same
// way (the group's rights and setgid), whatever the umask.
void make_folders(const std::filesystem::path& p);

// The unit's general-ledger folder, <root>/GLX70/<unit>/: where lay_out
// writes it, and where the generator holds the unit while it lays it.
std::filesystem::path general_ledger_folder(const Unit& u, const std::filesystem::path& root);

// What an earlier run stopped on the way left in the unit's folders (files
// being written, kept and staged copies) and beside the VAT register,
// removed (a kept copy whose file is gone put back), held by no program;
// the caller holds the unit as its writer. The paths, for the person.
std::vector<std::string> clear_stopped_run(const Unit& u, const std::filesystem::path& root);

}  // namespace sample
