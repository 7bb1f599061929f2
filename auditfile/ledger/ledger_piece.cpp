// First steps and complete quarterly files: every input is read and checked
// before the file is created, so a refusal leaves any earlier file as it
// was.
#include "auditfile/ledger/ledger_piece.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "auditfile/ledger/journal_entries.h"
#include "auditfile/ledger/messages.h"
#include "records/record_file.h"
#include "records/file_names.h"
#include "records/unit_header.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"

namespace ledger {

// Lines of the complete quarterly file after its accounts: every other
// section empty, then the ends of MasterFiles and AuditFile. SourceDocuments
// holds the empty SalesInvoices, PurchaseInvoices and Payments the schema
// wants before MovementOfGoods, as the fixed-asset file writes them.
static constexpr const char* kEmptySections[] = {
    " \t\t<Customers></Customers>",
    " \t\t<Suppliers></Suppliers>",
    " \t\t<TaxTable></TaxTable>",
    " \t\t<UOMTable></UOMTable>",
    " \t\t<AnalysisTypeTable></AnalysisTypeTable>",
    " \t\t<MovementTypeTable></MovementTypeTable>",
    " \t\t<Products></Products>",
    " \t\t<Owners />",
    " \t\t<Assets />",
    " \t\t </MasterFiles>",
    " \t\t<GeneralLedgerEntries></GeneralLedgerEntries>",
    " \t\t<SourceDocuments><SalesInvoices/><PurchaseInvoices/><Payments/><MovementOfGoods></MovementOfGoods>"
    "</SourceDocuments>",
    " \t\t</AuditFile>",
    nullptr,
};

const LedgerFlow kMonthlyFirstStep{&kStandardChart, BalanceRule::Monthly, &kMonthlyHeader, false, nullptr};
const LedgerFlow kQuarterlyFirstStep{&kStandardChart, BalanceRule::Quarterly, &kQuarterlyHeader, true, nullptr};
const LedgerFlow kCompleteQuarterly{&kStandardChart, BalanceRule::Quarterly, &kQuarterlyHeader, true, kEmptySections};

namespace {

// The accounts the journal lines of the period's file name, from the notes
// of its journals (the partner documents' notes 905 and 915 among them,
// which post what the partner journals write): a month's, or the three of
// a quarter ending in `month`. Read only when the archive holds an account
// the section would otherwise leave out; a journal that is absent names
// nothing here (its own step says so).
void name_journal_accounts(ChartTotals& chart, unsigned month, unsigned months, unsigned year) {
  if (!any_unmoved(chart)) return;
  // A journal names few accounts, each many times: an account just named
  // is passed over by a table of the last one named in each slot, and only
  // another is looked up among the chart's rows (naming twice changes
  // nothing).
  std::vector<uint32_t> named(4096, 0);
  const auto name = [&](uint32_t account) {
    uint32_t& slot = named[(account * 0x9E3779B1u) >> 20];
    if (slot == account + 1) return;
    slot = account + 1;
    name_account(chart, account);
  };
  for (unsigned m = month + 1 - std::min(month, months); m <= month; ++m) {
    FileName journal = patch_name(nume_doc, {.month = static_cast<int>(m)});
    if (!record_file_exists(start.pathd, journal)) continue;
    NoteReader notes(start.pathd, journal, m, year, {}, false);
    for (NoteRow row; notes.next(row);) {
      name(row.debit);
      name(row.credit);
    }
  }
}

}  // namespace

LedgerStart start_ledger_piece(int argc, char** argv, const char* title, const char* subtitle,
                               const DeclarationEdition& declaration, bool quarter_end_only) {
  parse_command_line(argc, argv);
  hold_unit(plat::Hold::reader);
  banner.aplic = kLedgerModule;
  prez(title, subtitle);
  // A quarterly piece serves only a quarter's last month; any other month
  // would describe no period.
  if (quarter_end_only) editions::refuse_unless_quarter_end(msg::kQuarterOnly);
  ALLOC();

  LedgerStart s{read_declaration(start.pathd, patch_name(nume_decl), declaration), {}};
  s.antet = read_unit_header(start.pathd, patch_name(nume_ant));
  return s;
}

void run_ledger_piece(const LedgerEdition& edition, int argc, char** argv) {
  const LedgerFlow& flow = *edition.flow;
  LedgerStart in = start_ledger_piece(argc, argv, edition.title, edition.subtitle, *edition.declaration,
                                      flow.quarter_end_only);
  auto chart = std::make_unique<ChartTotals>();
  join_archive(start.pathd, patch_name(nume_arh), start.ILUNA, *chart);
  // The whole files write no journal.
  if (!flow.tail) name_journal_accounts(*chart, start.ILUNA, flow.rule == BalanceRule::Quarterly ? 3 : 1, start.IANUL);

  read_system_drive();
  D406Path file = d406_path(start.disk_sistem, in.antet.fiscal_code, start.ILUNA, start.IANUL);
  make_d406_folder(file);
  // A first step writes the file's first part; a whole file, its balances.
  guard_finished_d406(file, flow.tail != nullptr);
  create_d406(file);
  say_when_added(msg::kBalancesWritten, file.Nume);
  write_header(*flow.header, in.antet, in.artdl.id(), start.ILUNA, start.IANUL);
  put_line(*flow.header, " \t", "<MasterFiles>");
  write_accounts(*flow.header, *flow.chart, flow.rule, start.ILUNA, *chart);
  if (flow.tail)
    for (const char* const* line = flow.tail; *line; ++line) put_line(*flow.header, "", "%s", *line);
  xml_out.close();
  say_part_added();
  gatov();
}

}  // namespace ledger
