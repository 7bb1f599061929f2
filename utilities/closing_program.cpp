#include "utilities/closing_program.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/process.h"
#include "records/account_archive.h"
#include "records/file_names.h"
#include "records/journal.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/start_program.h"
#include "toolkit/unit_replacement.h"
#include "toolkit/yes_no.h"
#include "utilities/closing.h"
#include "vat/transaction.h"

namespace utilities {

namespace {

// Why the closing's questions refuse an answer; the question is written
// again on a new line, so the reason goes after the answer.
constexpr char kRates[] = "Cotele lunii %02u/%04u: %s.";
constexpr char kGoodsAccount[] = "Cont 371 sau analitic al lui.";
constexpr char kAnalyticKeys[] = "Cifre si Enter, sau END.";
constexpr char kBothUnchanged[] = "\nJurnalul si arhiva au ramas neschimbate.";

// A number typed into a numeric field (Enter on an empty field, Esc and
// command keys are refused by the caller).
bool typed_number(uint8_t digits, unsigned long& value, int& rc) {
  char buf[16];
  std::memset(buf, ' ', digits);
  buf[digits] = 0;
  rc = citire_numar(digits, 0, 0, buf);
  if (rc != 0) return false;
  char* end = nullptr;
  value = std::strtoul(buf, &end, 10);
  return true;
}

// Only a rate the month's sales bear under the law of the month: a closing
// at another rate would post the month's VAT wrong.
unsigned ask_rate() {
  const vat::RatesInForce in_force = vat::rates_in_force(start.IANUL, start.ILUNA);
  char why[80];
  std::snprintf(why, sizeof why, kRates, static_cast<unsigned>(start.ILUNA), static_cast<unsigned>(start.IANUL),
                in_force.text().c_str());
  for (;;) {
    cprintf("\nProcent TVA:");
    unsigned long v;
    int rc;
    if (typed_number(2, v, rc) && closing_rate_allowed(static_cast<unsigned>(v)) && in_force.has(static_cast<unsigned>(v)))
      return static_cast<unsigned>(v);
    refuse_on_line(why);
  }
}

std::string ask_goods_account(unsigned rate) {
  for (;;) {
    cprintf("\nCont marfa TVA %u %% (fara punct):", rate);
    unsigned long v;
    int rc;
    if (typed_number(9, v, rc)) {
      char sym[16];
      std::snprintf(sym, sizeof sym, "%lu", v);
      if (std::strlen(sym) > 2 && std::strncmp(sym, "371", 3) == 0) return sym;
    }
    refuse_on_line(kGoodsAccount);
  }
}

uint32_t ask_analytic() {
  for (;;) {
    cprintf("\nAnalitic cont 707 TVA 5 %% sau END:");
    unsigned long v;
    int rc;
    if (typed_number(9, v, rc)) return static_cast<uint32_t>(v);
    if (rc == 79) return 12345;
    refuse_on_line(kAnalyticKeys);
  }
}

// D posts, N does not.
bool ask_post() {
  cprintf("\nInregistrati nota (D,N):");
  return read_d_n();
}

}  // namespace

void run_closing3(int argc, char** argv) {
  parse_command_line(argc, argv);
  // The closing note replaces the month's journal: no program that reads
  // the unit to write from it runs meanwhile.
  hold_unit(plat::Hold::writer);
  prez("C L O S I N G 3", "Inchidere marfuri");
  // A closing stopped while it wrote the journal left its temporary: the
  // unit held, it is stale, and is removed, named.
  std::string own = patch_name(nume_doc).c_str();
  for (char& c : own) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<plat::Leftover> cleared = plat::clear_leftovers(
      start.pathd, [&own](const std::string& file, plat::LeftoverKind kind) {
        return file == own && kind == plat::LeftoverKind::partial;
      });
  say_leftovers(start.pathd, cleared);
  const unsigned rate = ask_rate();
  const std::string goods = ask_goods_account(rate);
  const uint32_t analitic = rate == 9 ? ask_analytic() : 12345;
  const ClosingAccounts acc = closing_accounts(goods.c_str(), analitic);
  const int month = start.ILUNA;
  const int year = start.IANUL;

  // Everything is read before anything is written.
  const FileName journal_name = patch_name(nume_doc);
  const auto journal = read_journal(start.pathd, journal_name);
  cprintf("\n%s citire:%lu/%lu", journal_name.c_str(), static_cast<unsigned long>(journal.size()),
          static_cast<unsigned long>(journal.size()));
  JournalPass pass = journal_pass(journal, acc, rate);
  const FileName archive_name = patch_name(nume_arh);
  const auto archive = read_account_archive(start.pathd, archive_name);
  cprintf("\n%s citire:%lu/", archive_name.c_str(), static_cast<unsigned long>(archive.size()));
  // Only a retail unit's chart has what the closing posts to; nothing is
  // written on another.
  const std::string missing = missing_closing_accounts(archive, acc);
  if (!missing.empty()) fail_fast("\nPlanul de conturi nu are conturile: %s. Inchiderea nu se face.", missing.c_str());

  ClosingFigures f;
  if (!compute_closing(archive, acc, pass.e, month, rate, f)) fail_fast("\nNu sunt sume debitoare marfa");

  if (apasa()) gatov();
  char row[160];
  for (const std::string& line : closing_listing(f, acc, rate)) {
    std::snprintf(row, sizeof row, "%s", line.c_str());
    SCR(row);
  }
  if (f.G == 0 && f.I == 0 && f.H == 0) gatov();
  if (!ask_post()) gatov();

  const std::vector<journal_entry> note = closing_entries(f, acc, rate, month, year);
  // The account archive takes the note as the archive program would post
  // it, so that the month's D406 and statements, which read the archive,
  // see what the journal holds.
  std::string archive_bytes;
  const std::string archive_path = std::string(start.pathd) + archive_name.c_str();
  if (!try_read_file_whole(archive_path.c_str(), archive_bytes))
    fail_fast("\nEROARE CITIRE fisier %s. Jurnalul a ramas neschimbat.", archive_name.c_str());
  carry_note_into_archive(archive_bytes, pass, note, acc, month);
  // The journal and the archive are replaced together, under the unit's
  // replacement journal: both new, or both as they were; a run stopped
  // between them leaves the journal that the next program of the unit
  // finishes, naming it.
  const std::string journal_path = std::string(start.pathd) + journal_name.c_str();
  std::vector<replacement::JournalLine> lines = {
      {journal_path, replacement::staged_name(journal_path), replacement::kNone},
      {archive_path, replacement::staged_name(archive_path), replacement::kNone}};
  auto staged = [&](size_t i) { return lines[i].fresh.substr(std::strlen(start.pathd)); };
  auto drop_staged = [&] {
    for (const replacement::JournalLine& l : lines) plat::unlink_file(l.fresh.c_str());
  };
  // Both claimed before anything is written beside them: one another
  // program is writing is refused, not replaced under it.
  std::string error;
  if (!replacement::claim_all(lines, error)) fail_fast("%s\nJurnalul %s a ramas neschimbat.", error.c_str(), journal_name.c_str());
  if (!write_new_journal(start.pathd, journal_name, staged(0).c_str(), journal, pass.kept, note, pass.closed_before,
                         error))
    fail_fast("%s", error.c_str());
  std::string message;
  if (plat::read_only_file(archive_path.c_str()) ||
      try_write_file_whole(start.pathd, staged(1).c_str(), archive_bytes.data(), archive_bytes.size(), message) !=
          WholeWrite::done) {
    drop_staged();
    if (message.empty()) message = "\nFisier " + archive_path + " protejat.";
    fail_fast("%s\nArhiva %s nu s-a putut scrie. Jurnalul a ramas neschimbat.", message.c_str(), archive_name.c_str());
  }
  if (!replacement::keep_old(lines, message)) {
    drop_staged();
    fail_fast("%s%s", message.c_str(), kBothUnchanged);
  }
  replacement::commit_together_or_end(start.pathd, replacement::journal_name(start.unit_code), start.unit_code,
                                      replacement::Run::closing, lines, kBothUnchanged);
  // Said only once the note is in the journal.
  cprintf("\nVedeti nota %u", closing_note(rate));

  char parameter[128];
  std::snprintf(parameter, sizeof parameter, "%s", argv[2]);
  // The archive program lies outside the suite: an absent one is said
  // plainly, the note being already in the journal.
  const std::string filebox = std::string(start.pathp) + "FILEBOX.EXE";
  const std::vector<std::string> words = plat::program_words(filebox);
  if (words.empty() || plat::find_program(words[0]).empty())
    cprintf("\nProgramul de arhivare FILEBOX lipseste; nota a fost inregistrata.\n%s", missing_outside(filebox).c_str());
  else
    sh(filebox, std::vector<std::string>{"a", parameter});
  gatov();
}

}  // namespace utilities
