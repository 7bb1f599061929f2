// The payments steps: a range of one month's cash and bank register
// appended as payments to the D406 file. Every input is read and checked,
// and the range asked, before the file is opened; Esc at the range leaves
// the file as it was.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/ledger_piece.h"
#include "auditfile/ledger/messages.h"
#include "auditfile/ledger/payments.h"
#include "auditfile/ledger/section_totals.h"
#include "records/file_names.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"
#include "toolkit/xml_writer.h"

namespace ledger {

const PaymentsFlow kMonthlyPlain{0, false, false, true, true,
                                 "\nS-au adaugat inregistrarile Casa/Banca in fisierul %s"};
const PaymentsFlow kMonthlyNumbered{0, false, true, true, true,
                                    "\nS-au adaugat inregistrarile Casa/Banca in fisierul %s"};
const PaymentsFlow kQuarterFirstMonth{2, true, true, false, false,
                                      "\nS-au adaugat inregistrarile Casa/Banca din luna-2 in fisierul %s"};
const PaymentsFlow kQuarterSecondMonth{1, true, true, false, false,
                                       "\nS-au adaugat inregistrarile Casa/Banca din luna-1 in fisierul %s"};
const PaymentsFlow kQuarterThirdMonth{0, true, true, false, true,
                                      "\nS-au adaugat inregistrarile Casa/Banca din luna curenta in fisierul %s"};

unit_header read_payments_unit_header() {
  FileName name = patch_name(nume_ant);
  unit_header antet = read_unit_header(start.pathd, name);
  // The code names the unit's folder and, as "00" and its digits, the unit
  // on a payment without partner.
  double code = antet.fiscal_code;
  if (!std::isfinite(code) || code < 0 || code >= 1e13 || code != std::floor(code)) fail_fast(msg::kCorupt, name.c_str());
  return antet;
}

namespace {

// Entries first to last of the register, 1-based, both included; empty
// when last < first.
struct Range {
  uint32_t first = 1;
  uint32_t last = 0;
};

unsigned digits_of(uint32_t n) {
  unsigned d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

// Reads one range number at (x, y): Enter on the empty field gives
// `dflt`; a number outside [low, high], or any other key, is refused with
// the range on the status line and read again. Esc ends the program with
// nothing written.
uint32_t read_entry_number(int x, int y, unsigned width, uint32_t low, uint32_t high, uint32_t dflt) {
  char field[16];
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("%*s", static_cast<int>(width), "");
    gotoxy(x, y);
    int r = citire_numar(static_cast<uint8_t>(width), 0, 0, field);
    if (r == 79) gatov();
    if (r == 13) return dflt;
    if (r == 0) {
      unsigned long v = std::strtoul(field, nullptr, 10);
      if (v >= low && v <= high) return static_cast<uint32_t>(v);
    }
    refuse_outside(note, low, high);
  }
}

// The range of entries to write; an empty register asks nothing.
Range ask_range(uint32_t count) {
  Range r;
  if (count == 0) return r;
  cprintf(msg::kEntryCount, static_cast<unsigned long>(count));
  cprintf(msg::kFromEntry);
  int x = wherex(), y = wherey();
  unsigned width = digits_of(count);
  r.first = read_entry_number(x, y, width, 1, count, 1);
  gotoxy(x + 17, y);
  cprintf(msg::kToEntry);
  r.last = read_entry_number(wherex(), y, width, r.first, count, count);
  return r;
}

// The entries no note of the journal posts: one named as such, several
// counted on one line with the first few named.
void say_entries_without_note(std::span<const cash_bank_entry> payments, const PaymentReferences& refs,
                              unsigned month) {
  unsigned long without = 0;
  size_t first = 0;
  char named[msg::kNoNoteNamed * 24 + 8] = "";
  size_t used = 0;
  for (size_t i = 0; i < payments.size(); ++i) {
    if (refs[i].note != 0) continue;
    if (++without == 1) first = i;
    if (without <= msg::kNoNoteNamed)
      used += static_cast<size_t>(std::snprintf(named + used, sizeof named - used, "%s%lu din %02u.%02u",
                                                without > 1 ? ", " : "",
                                                static_cast<unsigned long>(payments[i].document_number),
                                                static_cast<unsigned>(payments[i].day), month));
  }
  if (without == 1)
    cprintf(msg::kNoNote, static_cast<unsigned long>(payments[first].document_number),
            static_cast<unsigned>(payments[first].day), month);
  if (without <= 1) return;
  if (without > msg::kNoNoteNamed) std::snprintf(named + used, sizeof named - used, ", ...");
  cprintf(msg::kNoNotes, without, named);
}

// One program's state.
struct PaymentsState {
  unit_header antet{};
  AccountNames chart;
  PaymentPartners partners;
};

}  // namespace

void run_payments_piece(const PaymentsEdition& edition, int argc, char** argv) {
  const PaymentsFlow& flow = *edition.flow;
  // Its own check of the month says "Luna gresita.".
  parse_command_line(argc, argv, MonthRule::any);
  hold_unit(plat::Hold::reader);
  banner.aplic = kLedgerModule;
  prez(edition.title, edition.subtitle);

  auto st = std::make_unique<PaymentsState>();
  st->antet = read_payments_unit_header();
  LedgerFolders folders = ledger_folders(st->antet.ledger_generations, start.pathd);
  ALLOC();
  if (start.ILUNA < 1 || start.ILUNA > 12) fail_fast(msg::kBadMonth);
  // The months of a quarter are counted back from its last month.
  if (flow.quarterly) editions::refuse_unless_quarter_end(msg::kQuarterOnly);
  unsigned month = start.ILUNA - flow.months_before;

  st->chart.read(start.pathd, patch_name(reference::nume_cont, {.chart = st->antet.chart_index}));
  st->partners.read(folders);
  st->partners.write_work_file();
  FileName register_name = patch_name(nume_CB, {.month = static_cast<int>(month)});
  // The register read once, checked; each entry's place in it counted
  // from 1.
  const RecordVector<cash_bank_entry> entries = read_cash_bank(start.pathd, register_name, month, start.IANUL);
  const auto count = static_cast<uint32_t>(entries.size());

  Range range = ask_range(count);
  // What is written, counted first; a partner the ledgers lack stops the
  // piece here, before anything is written.
  PaymentTotals totals;
  bool every_one = true;  // every entry of the range is a payment
  for (uint32_t at = range.first; at <= range.last; ++at) {
    const cash_bank_entry& e = entries[at - 1];
    if (payment_entry(e, st->partners))
      totals.add(e);
    else
      every_one = false;
  }
  // The payments where the register holds them when they follow one
  // another there, else gathered.
  std::vector<cash_bank_entry> gathered;
  std::span<const cash_bank_entry> payments;
  if (every_one) {
    payments = std::span<const cash_bank_entry>(entries.data() + range.first - 1, totals.count);
  } else {
    gathered.reserve(totals.count);
    for (uint32_t at = range.first; at <= range.last; ++at)
      if (check_entry(entries[at - 1], st->partners) == EntryFate::payment) gathered.push_back(entries[at - 1]);
    payments = gathered;
  }

  // The note that posts each payment and the document it settles; the
  // entries the journal does not post are named. The month's
  // compensations follow its register's last entry: a range that reaches
  // it writes them too, found in the same reading of the journal.
  const FoundPayments found =
      find_payment_references(payments, range.last == count, month, start.IANUL, folders, st->partners);
  const std::vector<CompensationNote>& compensations = found.compensations;
  const PaymentReferences& refs = found.refs;
  for (const CompensationNote& c : compensations) totals.add(c);
  say_entries_without_note(payments, refs, month);

  read_declaration(start.pathd, patch_name(nume_decl), *edition.declaration);
  read_system_drive();
  D406Path file = d406_path(start.disk_sistem, st->antet.fiscal_code, start.ILUNA, start.IANUL);
  append_d406(file.Nume, flow.opening ? D406Stage::purchases_closed : D406Stage::payments,
              flow.quarterly ? D406Period::quarter : D406Period::month, flow.written_message);

  if (flow.opening) write_payments_opening(totals);
  PaymentWriter writer({flow.numbered, month, start.IANUL, flow.quarterly}, st->partners,
                       st->chart, refs.memory());
  writer.write(payments, compensations, refs);
  if (flow.closing) write_document_end();
  // The quarter's totals were written by another piece, over a period of
  // its own: the piece that closes the section makes them what it holds.
  const bool narrowed = range.first > 1 || range.last < count;
  SectionEnd section_end;
  section_end.prepare(file.Nume, SectionKind::payments, narrowed, flow.opening, flow.closing);
  xml_out.close();
  say_part_added();
  if (flow.closing) cprintf(msg::kSignAdvice);
  if (narrowed)
    cprintf(msg::kPartOfRegister, static_cast<unsigned long>(range.first), static_cast<unsigned long>(range.last),
            static_cast<unsigned long>(count), month);
  section_end.finish();
  gatov();
}

}  // namespace ledger
