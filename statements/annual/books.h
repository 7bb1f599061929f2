// What the statements' imports take from the books and check in them,
// shared by the annual and the interim programs.
//
// The imports expect books closed into 121 at each month's end: revenue
// accounts are read through their closing (their debit turnover), expense
// accounts from their debit turnover, and the balance sheet from classes 1
// to 5, where 121 then holds the result. Balances still open on classes 6
// and 7 are left out of every form; the imports say so and how much.
//
// Rounding to whole lei: each account's balance is rounded once, and every
// row is the sum of the rounded accounts it takes, so two places that state
// the same accounts state the same amount. What the roundings leave on the
// balance sheet (the sum of the rounded balances less the rounded sum of
// the balances, a few lei) goes to the row of other equity items, so the
// sheet still balances.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "records/account_archive.h"
#include "statements/annual/import_lists.h"

namespace annual {

// ---- the closing notes into 121 ----

// The closing notes into 121 of a year's months 1 to `months`, in
// hundredths. The stock variation: debit 711 or 712 credit 121, and debit
// 121 credit 711 or 712 (their turnover holds these closings and the
// reversals both: the notes alone give the variation, with its sign). The
// other class 6 and 7 accounts: what the notes against 121 debit and credit
// each of them, by packed code, so that their turnover is read without the
// closing.
struct StockClosing {
  double to_121 = 0;
  double from_121 = 0;
  struct Closed {
    uint32_t code;  // packed account code
    double debit, credit;
  };
  std::vector<Closed> accounts;  // sorted by code
  unsigned months_read = 0;      // bit m: month m's journal was read
};

// Reads the journals aaDDuuuu.L01 to .Lmm of `year` in `folder` (a missing
// month is skipped) through one buffer of a fixed size, the accounts
// compared in their packed form; prints each journal's progress line. A
// journal whose length is not a multiple of 50 ends the program with the
// corruption message.
StockClosing stock_closing_of_year(const std::string& folder, int year, unsigned months);

// The net turnover of months 1 to `months` of a class 6 or 7 account, in
// hundredths, in the account's own direction (a revenue's credit, an
// expense's debit; 609's credit and 709's debit): its debits less its
// credits, the closing notes into 121 left out, so that a return or a
// storno posted in black or in red gives the same amount. A month whose
// journal is missing, and an account no closing note names, take the debit
// turnover (the closing of a revenue).
double net_turnover(uint32_t code, const AccountAmounts& m, unsigned months, const StockClosing& closing);

// Whether a packed account is of class 6 or 7, and whether it is one of
// the stock variation's (711, 712), which the closing notes give.
bool result_account(uint32_t code);
bool stock_variation_account(uint32_t code);

// Whether a class 6 or 7 account adds to the result (revenues, 609) or
// takes from it (expenses, 709).
bool adds_to_result(uint32_t code);

// What rounding each account leaves on the period's result, lei: the
// result of the rounded turnovers (and of the rounded stock variation), as
// the profit and loss account states it, less the rounded exact result.
struct ResultRounding {
  double rounded = 0;  // lei
  double exact = 0;    // hundredths
  // A class 6 or 7 account's net turnover, hundredths, as net_turnover
  // gives it (711 and 712 are left out: their closing notes give the
  // variation).
  void add_turnover(uint32_t code, double net);
  void add_variation(const StockClosing& c);
  double lei() const;
};


// ---- balances left on classes 6 and 7 ----

struct UnclosedBalances {
  unsigned accounts = 0;  // accounts of classes 6 and 7 with a balance at the period's end
  double revenue = 0;     // their credit balances less debit balances on class 7, lei
  double expenses = 0;    // their debit balances less credit balances on class 6, lei
};

// Adds an account of an archive to `u` when it is of class 6 or 7 and its
// balance at the end of month `months` is not 0 in whole lei.
void note_unclosed(UnclosedBalances& u, const Symbol& account, const AccountAmounts& m, unsigned months);

// When `u` holds accounts: says on the screen that the year's classes 6 and
// 7 are not closed into 121 and what the statements leave out, then waits
// for a key.
void report_unclosed(const UnclosedBalances& u, int year, unsigned months);

// ---- the balance list in whole lei ----

// The balance entry of an account of the archive: opening and closing
// balances (debit positive), each rounded once to lei, in the debit or the
// credit amount by its sign.
BalanceEntry balance_entry(const Symbol& account, const AccountAmounts& m, unsigned months);

// What rounding each account leaves on the balance sheet, for the opening
// (column 1) and the closing balances (column 2), lei: the sum of the
// rounded balances less the rounded sum of the exact ones.
struct RoundingDifference {
  double rounded[2] = {0, 0};  // lei
  double exact[2] = {0, 0};    // hundredths
  void add(const AccountAmounts& m, const BalanceEntry& e, unsigned months);
  double column(unsigned c) const;
};

// Places the result's rounding in 121, so that the balance sheet's result
// equals the profit and loss account's: its closing balance takes `r.lei()`
// more to the credit, and `d` (what the balance sheet's roundings leave)
// follows. Nothing changes when the list holds no 121.
void place_result_rounding(std::vector<BalanceEntry>& balances, RoundingDifference& d, const ResultRounding& r);

// ---- where each balance stands ----

// The chart accounts a firm's books hold, each account of its archive read
// as the chart's sub-account it is posted on (2813 for 2813, 28131,
// 2813.01 and 281.3), so that a synthetic account posted directly can
// stand where the one sub-account the books keep beside it stands.
class BookAccounts {
 public:
  void add(const Symbol& account);
  bool holds(unsigned sub_account) const { return held_[sub_account]; }  // four digits

 private:
  std::bitset<10000> held_;
};

// The account of the chart a symbol is posted on, its digits written into
// `out` (NUL-terminated), their count returned: its leading digits up to
// the chart's own account (2813 for 28131 and 2813.01, 401 for 4011 and
// 401.01), the chart's dotted spelling of a sub-account (512.4) as that
// sub-account. 0 when the symbol begins with fewer than three digits.
int chart_account(const Symbol& account, char out[5]);

// The side a balance is looked up by: a debit or a credit balance, or any
// (a turnover, a fixed asset's row).
enum class Side : uint8_t { debit, credit, any };

// Where a form puts an account: `as`, the symbol whose entries take it
// (the account itself, what it is spelt for, or the sub-account it stands
// for); none when no entry takes it; ambiguous when it is a synthetic
// account posted directly whose sub-accounts stand in different rows and
// the books do not say which of them it is.
struct Placement {
  enum Status : uint8_t { placed, none, ambiguous } status;
  Symbol as;
};

// A balance or a turnover no row takes, or that a form cannot place: the
// account, the column (a balance: 1 the start of the year, 2 the end of
// the period; a turnover: 1 the previous year, 2 the current one), the
// signed debit balance (a turnover: the amount) in lei, and why.
struct UnplacedBalance {
  Symbol account;
  unsigned column;
  double balance;
  bool turnover = false;
  bool ambiguous = false;  // its sub-accounts stand in different rows
};

// Adds `u` to the accounts named, unless its account is named for that
// column already (two forms that cannot place it name it once).
void name_unplaced(std::vector<UnplacedBalance>& unplaced, const UnplacedBalance& u);

// The entries of one form of a formula table (the balance sheet F10, the
// profit and loss account F20, the informative data F30, the fixed assets
// F40), as the placement reads them: the digits an entry matches, its kind
// (1 a debit balance, 2 a credit balance, 3 the signed balance, negative
// subtracting; 4 and 5 turnovers) and its slot, grouped by the first three
// digits they concern.
//
// An account stands where the chart's hierarchy puts it, through one
// lookup for every form, on the side its balance has:
// - by the entries its own digits match (4011 and 40101 by 401's);
// - an analytic account written with a separator by the account before it
//   (401.01 as 401, 2813.01 as 2813, the chart's own 512.4 as 5124);
// - a synthetic account posted directly (281, 101, 519) where its
//   sub-accounts stand when they all stand alike in the form; where they
//   do not, where the sub-accounts the books hold beside it stand, when
//   those stand alike; else nowhere: the import names it and writes
//   nothing, as it does an account no entry takes in the balance sheet.
class AccountPlaces {
 public:
  template <class Cnt>
  AccountPlaces(const std::vector<Cnt>& cnt, int form, const BookAccounts& book) : book_(&book) {
    for (const Cnt& c : cnt)
      if (c.form == form) add(c.digits, c.digits_length, c.kind, c.slot);
    index();
  }

  Placement place(const Symbol& account, Side side) const;

  // What the entries matching a symbol add for a balance on `side` (any: a
  // turnover, each entry by its kind): each slot with the sign it takes
  // the debit balance by, in slot order. Two accounts of one signature
  // stand alike in the form.
  using Signature = std::vector<std::pair<uint16_t, int8_t>>;
  Signature signature(const Symbol& s, Side side) const;

  // The symbol an archive account is read as by its balance at the end of
  // month `months` (itself when no entry takes it, as a form that does not
  // list every account); one the form cannot place is named in `unplaced`
  // (column 2, its closing balance) and read as nothing.
  Symbol closing_read_as(const Symbol& account, const AccountAmounts& m, unsigned months,
                         std::vector<UnplacedBalance>& unplaced) const;
  // The symbol a revenue's or an expense's turnover `net` (lei) of the
  // year of column `column` is read as, in the same way.
  Symbol turnover_read_as(const Symbol& account, double net, unsigned column,
                          std::vector<UnplacedBalance>& unplaced) const;

  // Calls f(slot, kind) for each entry that matches the symbol.
  template <class F>
  void each(const Symbol& s, F f) const {
    const int k = first_three(s.text);
    if (k < 0) return;
    for (uint32_t i = start_[k]; i < start_[k + 1]; ++i) {
      const Entry& e = entries_[order_[i]];
      if (std::memcmp(s.text, e.digits, e.length) == 0) f(e.slot, e.kind);
    }
  }

 private:
  struct Entry {
    char digits[8];
    uint8_t length;
    int8_t kind;
    uint16_t slot;
  };
  void add(const char* digits, uint8_t length, int8_t kind, uint16_t slot);
  void index();
  static int first_three(const char* t);

  const BookAccounts* book_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> start_;  // by three-digit key, where its entries begin in order_
  std::vector<uint32_t> order_;
};

// Adds each entry's opening (column 1) and closing (column 2) balance to
// the balance sheet through `add(slot, column, amount)`, each where
// `places` puts it; returns the balances it has no place for.
std::vector<UnplacedBalance> place_balances(const AccountPlaces& places, std::span<const BalanceEntry> balances,
                                            const std::function<void(unsigned slot, unsigned column, double)>& add);

// Each turnover's account of the year of `column` as the profit and loss
// account `places` reads it; those it cannot place are added to
// `unplaced` and read as nothing.
void place_turnovers(const AccountPlaces& places, std::vector<TurnoverEntry>& turnovers, unsigned column,
                     std::vector<UnplacedBalance>& unplaced);

// The balances no row takes, named with their side and amount, and the
// program ends (exit 1) before anything is written. Returns when there are
// none.
void refuse_unplaced(const std::vector<UnplacedBalance>& unplaced);
inline constexpr char kFormsNotWritten[] = "\nFormularele nu s-au scris.";

// ---- the equalities the forms keep ----

// A message line cut into lines of the screen's width at its ", " (the
// rest indented two blanks), so that no figure is cut at the screen's edge.
std::string screen_lines(const std::string& line);

// A cell term of an equality: +1 or -1, the form (F10, F20, F30) and slot.
struct FormTerm {
  int8_t sign;
  uint8_t form;
  uint16_t slot;
};

// Left terms = right terms (a term of sign 0 ends a side), in column 2
// (the end of the period, the current year) and, for the balance sheet,
// column 1 too.
struct FormEquality {
  std::array<FormTerm, 7> left;
  std::array<FormTerm, 2> right;
  bool both_columns;
  // The balance sheet's own balance: a sheet that breaks it is never
  // written, whatever the answer (sound books always keep it).
  bool binding = false;
};

// A cell by form, slot and column (from 1); the printed row of a slot.
using CellValue = std::function<double(int form, unsigned slot, unsigned column)>;
using PrintedRow = std::function<unsigned(int form, unsigned slot)>;

// The lines naming each equality that does not hold: the form and column,
// the rows of each side with their amounts, and the difference, each
// figure whole (a line longer than the screen goes on in the next one);
// `binding_broken`, when given, tells whether a binding one is among them.
std::vector<std::string> broken_equalities(std::span<const FormEquality> equalities, const CellValue& cell,
                                           const PrintedRow& row, bool* binding_broken = nullptr);

// Before a declaration is written: when an equality does not hold, names
// the rows and the differences on the screen and asks whether to write it
// as it stands; true only for a typed "Da" (Enter, Esc and "Nu" stop, and
// the screen says the declaration was not written). A sheet that does not
// balance is refused without the question.
bool confirm_equalities(std::span<const FormEquality> equalities, const CellValue& cell, const PrintedRow& row);
inline constexpr char kWriteAnyway[] = "\nScrieti declaratia asa? (Da,Nu):";
inline constexpr char kNotWritten[] = "\nDeclaratia nu s-a scris.";
inline constexpr char kUnbalanced[] =
    "\nBilantul nu este in echilibru: nu se depune asa."
    "\nCorectati contabilitatea si preluati din nou, sau corectati formularele.";

}  // namespace annual
