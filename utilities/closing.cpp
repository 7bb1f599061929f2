/*
 * Works out the month's closing of a goods account and writes it into the journal and the account
 * archive. journal_pass splits the journal into records to keep and the earlier closing note of
 * the same account and rate. compute_closing combines its sum e with the archive's turnovers into
 * the figures, from which closing_entries makes the new note and closing_listing the printed
 * explanation. carry_note_into_archive then exchanges the old note for the new in the archive
 * bytes, and write_new_journal replaces the file. The kept records are views into the journal as
 * read, so that memory must outlive the writing.
 */
#include "utilities/closing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/fileio.h"
#include "toolkit/account_code.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"

namespace utilities {

// The goods symbol needs at least three characters, since its start is overwritten to form the
// related accounts: "37101" gives "37801" and "70701". K707 is built from the analytic number
// instead, so 5 gives "7075".
ClosingAccounts closing_accounts(const char* goods, uint32_t analitic) {
  ClosingAccounts a;
  char sym[16];
  std::snprintf(sym, sizeof sym, "%.9s", goods);
  a.k371 = impachetez_cont(sym);
  sym[2] = '8';
  a.k378 = impachetez_cont(sym);
  std::memcpy(sym, "707", 3);
  a.k707 = impachetez_cont(sym);
  std::snprintf(sym, sizeof sym, "707%u", analitic);
  a.K707 = impachetez_cont(sym);
  a.k607 = impachetez_cont("607");
  a.k4428 = impachetez_cont("4428");
  return a;
}

bool closing_rate_allowed(unsigned rate) {
  for (unsigned r : {0u, 5u, 9u, 11u, 18u, 19u, 20u, 21u, 22u, 24u})
    if (r == rate) return true;
  return false;
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double round_half_away(double x) { return std::copysign(std::floor(std::fabs(x) + 0.5), x); }

namespace {
// Both ends are included. A range whose end lies before its start gives 0, which covers month 0
// with its end of -1.
double sum(const double* v, int from, int to) {
  double s = 0;
  for (int i = from; i <= to; ++i) s += v[i];
  return s;
}
// Divides by one plus the rate and rounds to a whole amount: 119 at 19 gives 100, and -119 gives
// -100.
double without_vat(double x, unsigned rate) { return round_half_away(std::fabs(x) / (1 + rate * 0.01)) * (x < 0 ? -1 : 1); }
}  // namespace

// Returns the absent symbols separated by blanks, or an empty text when the closing can go on. The
// 707 accounts are not asked for: without a record their turnover counts as 0.
std::string missing_closing_accounts(std::span<const account_balance_record> archive, const ClosingAccounts& acc) {
  std::string missing;
  for (uint32_t code : {acc.k371, acc.k378, acc.k607, acc.k4428}) {
    bool found = false;
    for (const account_balance_record& r : archive)
      if (r.account == code) found = true;
    if (found) continue;
    char sym[10];
    despachetez_cont(code, sym);
    std::string s = sym;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    missing += (missing.empty() ? "" : " ") + s;
  }
  return missing;
}

size_t KeptRecords::size() const {
  size_t n = 0;
  for (const auto& run : runs) n += run.size();
  return n;
}

// Goes through the journal once. Records numbered 0 and the earlier note of this account and rate
// drop out; the rest stay in their order.
JournalPass journal_pass(std::span<const journal_entry> journal, const ClosingAccounts& acc, unsigned rate) {
  JournalPass p;
  // The leads of 607 and 4428 (a symbol beginning with them), asked of
  // every line crediting the goods account without unpacking it.
  constexpr uint32_t k607 = symbol_lead("607", 3), k4428 = symbol_lead("4428", 4);
  const uint16_t own_note = closing_note(rate);
  size_t run = 0;  // where the run of records kept in hand begins
  for (size_t i = 0; i < journal.size(); ++i) {
    const journal_entry& j = journal[i];
    const uint16_t number = j.number;
    bool kept = number != 0;
    if (number >= 900 && j.kind == 10) {
      // Set by a closing note of any permitted rate, even one on another goods account.
      if (closing_rate_allowed(number - 900u)) p.closed_before = true;
      // The earlier note counts in credited but not in e, so closing again does not deduct its own
      // former result.
      if (number == own_note && j.credit == acc.k371) {
        p.credited += j.amount;
        p.earlier.push_back(j);
        kept = false;
      }
    }
    if (!kept) {
      // With 10 records and number 4 dropped, the runs are 0 to 3 and 5 to 9. Neighbouring dropped
      // records add no empty run.
      if (i > run) p.kept.runs.push_back(journal.subspan(run, i - run));
      run = i + 1;
      continue;
    }
    if (j.credit != acc.k371) continue;
    const double amount = j.amount;
    p.credited += amount;
    const uint32_t debit = j.debit;
    if (account_lead(debit, 3) == k607 || account_lead(debit, 4) == k4428) p.e += amount;
  }
  if (journal.size() > run) p.kept.runs.push_back(journal.subspan(run));
  return p;
}

// The month m indexes 13 amounts, so it must not exceed 12. With a = 1190, B = 200, D = 600, rate
// 19 and the other inputs 0: A = 1000, E = 400, F = 80, G = 120, H = 114, I = 480.
bool compute_closing(std::span<const account_balance_record> archive, const ClosingAccounts& acc,
                     double e_sum, int m, unsigned p, ClosingFigures& f) {
  double a = 0, c = 0, B = 0, J = 0, D = 0, DD = 0;
  for (const account_balance_record& r : archive) {
    double debit[13], credit[13];
    std::memcpy(debit, r.debit, sizeof debit);
    std::memcpy(credit, r.credit, sizeof credit);
    const uint32_t code = r.account;
    if (code == acc.k371) {
      // The goods account's credit and the debit of 378 stop at the month before, because a
      // closing already posted this month sits in exactly those turnovers.
      a += sum(debit, 0, m);
      c += sum(credit, 0, m - 1);
    } else if (code == acc.k378) {
      B += sum(credit, 0, m);
      J += sum(debit, 0, m - 1);
    } else if (code == acc.k707) {
      D += credit[m];
    } else if (code == acc.K707) {
      DD += credit[m];
    }
  }
  f = ClosingFigures{};
  f.e = round_half_away(e_sum);
  f.a = round_half_away(a);
  f.A = without_vat(f.a, p);
  // A is the divisor below. On false the figures are only partly filled and must not be used.
  if (f.A == 0) return false;
  f.B = round_half_away(B);
  f.J = round_half_away(J);
  f.c = round_half_away(c);
  // The percentage is held in thousandths: 200 over 1000 gives 20000, meaning 20.000. F below uses
  // the exact quotient, not this rounded one.
  f.k = std::floor(f.B * 100000 / f.A + 0.5);
  f.C = without_vat(f.c, p);
  f.D = round_half_away(D);
  f.DD = round_half_away(DD);
  f.E = f.A - f.C - f.D - f.DD;
  f.F = std::floor((f.E - f.e) * f.B / f.A);
  f.G = f.B - f.F - f.J;
  f.H = round_half_away(std::fabs(f.D) * 0.01 * p) * (f.D < 0 ? -1 : 1);
  f.I = f.D - f.G;
  return true;
}

// Takes each fourth year as a leap year, which holds from 1901 to 2099. The month must be at least
// 1.
uint8_t last_day(int month, int year) {
  static const uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0) return 29;
  return days[(month - 1) % 12];
}

// Gives at most three entries, all crediting the goods account. Kind 10 and the note number are
// what journal_pass recognises at the next closing, so they must change together.
std::vector<journal_entry> closing_entries(const ClosingFigures& f, const ClosingAccounts& acc, unsigned rate,
                                           int month, int year) {
  std::vector<journal_entry> out;
  const struct {
    uint32_t debit;
    double amount;
  } lines[] = {{acc.k378, f.G}, {acc.k607, f.I}, {acc.k4428, f.H}};
  for (const auto& l : lines) {
    if (l.amount == 0) continue;
    journal_entry j;
    // Clears the whole record first, since it goes to the file byte for byte.
    std::memset(&j, 0, sizeof j);
    j.kind = 10;
    j.explanation = 1;
    j.number = closing_note(rate);
    j.debit = l.debit;
    j.credit = acc.k371;
    j.amount = l.amount;
    j.day = last_day(month, year);
    j.month = static_cast<uint8_t>(month);
    j.year = static_cast<uint8_t>(year % 100);
    j.partner = 1;
    out.push_back(j);
  }
  return out;
}

std::vector<std::string> closing_listing(const ClosingFigures& f, const ClosingAccounts& acc, unsigned rate) {
  std::vector<std::string> rows;
  char line[160], amount[64], sym[6][10];
  const uint32_t codes[6] = {acc.k371, acc.k378, acc.k707, acc.K707};
  for (int i = 0; i < 4; ++i) despachetez_cont(codes[i], sym[i]);
  // The index s picks the symbol: 0 goods, 1 the 378 account, 2 and 3 the two 707 accounts.
  auto add_acc = [&](const char* fmt, int s, double v) {
    Scr2(v, amount, 2);
    std::snprintf(line, sizeof line, fmt, sym[s], amount);
    rows.push_back(line);
  };
  auto add = [&](const char* fmt, double v) {
    Scr2(v, amount, 2);
    std::snprintf(line, sizeof line, fmt, amount);
    rows.push_back(line);
  };
  add_acc("a.Sume finale cu   TVA   debit cont %-6.6s =%15.15s", 0, f.a);
  add_acc("A.Sume finale fara TVA   debit cont %-6.6s =%15.15s", 0, f.A);
  add_acc("c.Sume preced.cu   TVA  credit cont %-6.6s =%15.15s", 0, f.c);
  add_acc("C.Sume preced.fara TVA  credit cont %-6.6s =%15.15s", 0, f.C);
  add_acc("D.Rulaj creditor luna curenta  cont %-6.6s =%15.15s", 2, f.D);
  if (f.DD != 0) add_acc("D.Rulaj creditor luna curenta  cont %-6.6s =%15.15s", 3, f.DD);
  add_acc("B.Sume finale credit.......... cont %-6.6s =%15.15s", 1, f.B);
  add_acc("J.Sume precedente debit....... cont %-6.6s =%15.15s", 1, f.J);
  add_acc("E.Sold fara TVA ...............cont %-6.6s =%15.15s", 0, f.E);
  add_acc("e.Alte sume scazute din credit cont %-6.6s =%15.15s", 0, f.e);
  add("F...........................k x (E-e)      =%15.15s", f.F);
  add("G.......................B - F - H          =%15.15s", f.G);
  Scr2(f.H, amount, 2);
  std::snprintf(line, sizeof line, "H........................D x 0,%02u          =%15.15s", rate, amount);
  rows.push_back(line);
  add("I...........................D - G          =%15.15s", f.I);
  Scr3(f.k, amount, 3);
  std::snprintf(line, sizeof line, "k=%s %%", amount);
  rows.push_back(line);
  rows.push_back("");
  // The total equals the sum of the three entries, a zero one included. The doubled sign prints as
  // one '%'.
  add("%%              371     %15.15s", f.G + f.I + f.H);
  add("378                    %15.15s", f.G);
  add("607                    %15.15s", f.I);
  add("4428                   %15.15s", f.H);
  return rows;
}

namespace {

// Adds `amount` to the month's debit (or credit) turnover of the archive's
// record of `account`, in place.
void post(std::string& archive, uint32_t account, bool debit, int month, double amount) {
  // Only complete records after the header are visited, and the first match alone is changed. The
  // bytes are copied out and back because a position in the string need not be aligned for a
  // double.
  for (size_t at = kArchiveHeaderSize; at + kAccountRecordSize <= archive.size(); at += kAccountRecordSize) {
    account_balance_record r;
    std::memcpy(&r, archive.data() + at, sizeof r);
    if (r.account == 0 || r.account != account) continue;
    const size_t field = (debit ? offsetof(account_balance_record, debit) : offsetof(account_balance_record, credit)) +
                         static_cast<size_t>(month) * sizeof(double);
    double v;
    std::memcpy(&v, archive.data() + at + field, sizeof v);
    v += amount;
    std::memcpy(archive.data() + at + field, &v, sizeof v);
    return;
  }
}

double month_credit(const std::string& archive, uint32_t account, int month) {
  for (size_t at = kArchiveHeaderSize; at + kAccountRecordSize <= archive.size(); at += kAccountRecordSize) {
    account_balance_record r;
    std::memcpy(&r, archive.data() + at, sizeof r);
    if (r.account != 0 && r.account == account) return amounts_of(r).credit[month];
  }
  return 0;
}

}  // namespace

void carry_note_into_archive(std::string& archive, const JournalPass& pass, std::span<const journal_entry> note,
                             const ClosingAccounts& acc, int month) {
  double earlier = 0;
  for (const journal_entry& j : pass.earlier) earlier += j.amount;
  const double held = month_credit(archive, acc.k371, month);
  // Tells whether the archive ever received the earlier note. If the journal credits 1214, of
  // which 714 is that note, an archive holding 500 lacks it, and reversing it would subtract what
  // was never added.
  const bool never_taken = earlier != 0 && held != pass.credited && held == pass.credited - earlier;
  if (!never_taken)
    for (const journal_entry& j : pass.earlier) {
      post(archive, j.debit, true, month, -j.amount);
      post(archive, j.credit, false, month, -j.amount);
    }
  for (const journal_entry& j : note) {
    post(archive, j.debit, true, month, j.amount);
    post(archive, j.credit, false, month, j.amount);
  }
}

// Returns true once the new journal is in place; otherwise error holds the message for the user.
bool write_new_journal(const char* folder, const char* name, const char* written_as,
                       std::span<const journal_entry> journal, const KeptRecords& kept,
                       std::span<const journal_entry> note, bool keep_earlier_copy, std::string& error) {
  const std::string path = std::string(folder) + name;
  const std::string copy = std::string(name) + ".OLD";
  const std::string unchanged = std::string(". Jurnalul ") + name + " a ramas neschimbat.";
  if (plat::read_only_file(path.c_str())) {
    error = std::string("\nFisier ") + name + " protejat la scriere. Jurnalul a ramas neschimbat.";
    return false;
  }
  std::string message;
  const bool copy_there = plat::access_file((std::string(folder) + copy).c_str()) == 0;
  // The copy is the journal as read (the unit is held: it is the file).
  // Both files are written before either is synced, the disk started on
  // each as it goes, so that the two syncs overlap with the writing; the
  // copy still takes its name, synced, before the journal is replaced.
  std::optional<WholeFileWriter> copy_out;
  // With keep_earlier_copy an existing copy is left alone, so it goes on holding the older
  // journal.
  if (plat::access_file(path.c_str()) == 0 && !(keep_earlier_copy && copy_there)) {
    copy_out.emplace(folder, copy.c_str(), WriteBack::early);
    copy_out->write(journal.data(), journal.size_bytes());
    copy_out->start_write_back();
    if (copy_out->failed()) {
      copy_out->finish(message);
      error = "\nNu pot pastra copia " + copy + unchanged;
      return false;
    }
  }
  // The runs kept go out through one buffer, in writes of its size; a run
  // as large as the buffer goes out from where it lies.
  WholeFileWriter out(folder, written_as, WriteBack::early);
  std::vector<char> buffer;
  buffer.reserve(size_t{256} << 10);
  auto put = [&](std::span<const journal_entry> records) {
    const char* bytes = reinterpret_cast<const char*>(records.data());
    size_t n = records.size_bytes();
    // The buffer is emptied first, so that the large run does not overtake records still waiting
    // in it.
    if (n >= buffer.capacity()) {
      out.write(buffer.data(), buffer.size());
      buffer.clear();
      out.write(bytes, n);
      return;
    }
    while (n > 0) {
      // Never takes more than the room left, so the buffer stays within its reserved size.
      const size_t piece = std::min(n, buffer.capacity() - buffer.size());
      buffer.insert(buffer.end(), bytes, bytes + piece);
      bytes += piece;
      n -= piece;
      if (buffer.size() == buffer.capacity()) {
        out.write(buffer.data(), buffer.size());
        buffer.clear();
      }
    }
  };
  for (const auto& run : kept.runs) put(run);
  // The new note goes after all kept records.
  put(note);
  out.write(buffer.data(), buffer.size());
  out.start_write_back();
  // The journal's temporary is put back by `out` when the copy fails.
  if (copy_out && copy_out->finish(message) != WholeWrite::done) {
    error = "\nNu pot pastra copia " + copy + unchanged;
    return false;
  }
  switch (out.finish(message)) {
    case WholeWrite::done:
      return true;
    case WholeWrite::read_only:
      error = std::string("\nFisier ") + name + " protejat la scriere. Jurnalul a ramas neschimbat.";
      return false;
    case WholeWrite::not_created:
    case WholeWrite::not_written:
      error = std::string("\nNu pot scrie ") + name + plat::kOutputTempSuffix + unchanged;
      return false;
    case WholeWrite::not_replaced:
      break;
  }
  error = std::string("\nNu pot inlocui ") + name + ". Jurnalul a ramas neschimbat.";
  return false;
}

}  // namespace utilities
