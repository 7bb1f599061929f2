// The D406 file as the chain's earlier pieces leave it for a piece, for a
// unit whose books hold nothing of the period: the lines they write, byte
// for byte (the first step's header for the unit, its period and its kind,
// then every earlier part empty), so that a test of one piece starts it on
// a file its check takes as the chain's. d406_prefix_test runs the earlier
// pieces themselves on such a unit and finds the same bytes.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace harness {

// The parts of the chain, in the order they are written; each names the
// part a piece follows.
enum class D406Part {
  accounts,          // the first step: header and GeneralLedgerAccounts
  customers,         // Customers
  suppliers,         // Suppliers
  journal,           // the journal step: the master files' end, the entries' totals
  entries,           // the partner journals: the entries' end
  sales,             // the sales invoices' start
  sales_closed,      // the sales invoices' end
  purchases,         // the quarter's purchase invoices' start
  purchases_closed,  // the purchase invoices
  payments,          // the quarter's payments' start
};

// The unit and period of the file; the texts are the header's, as the
// first step takes them from the declaration data and the unit header.
struct D406Unit {
  std::string fiscal_code = "12345674";
  int month = 1;
  int year = 2026;
  bool quarter = false;  // a quarterly filer's file, the quarter ending in `month`
  std::string region = "CJ";
  std::string name = "A SI B SRL";
  std::string street = "";
  std::string number = "";
  std::string city = "Cluj-Napoca";
  unsigned postal_code = 400001;
  std::string first_name = "Ion";
  std::string last_name = "Popescu";
  std::string telephone = "0264123456";
  std::string email = "";
  std::string bank_account = "RO49AAAA1B31007593840000";
};

// The lines, each without its CR LF, up to and with `upto`.
std::vector<std::string> d406_prefix_lines(const D406Unit& u, D406Part upto);
// The same as the file holds them (every line ended by CR LF).
std::string d406_prefix(const D406Unit& u, D406Part upto);

// The part the piece named follows, and whether it is a quarterly
// chain's (its file a quarter's); the frame's test probe follows the
// journal, as a partner journal does. Throws for any other name.
D406Part part_before(const std::string& piece);
bool quarterly_piece(const std::string& piece);

// Writes, at `file` (its folder made), the file as the earlier pieces
// leave it for `piece` on the unit's period (u.quarter taken from the
// piece); returns the text written.
std::string write_d406_before(const std::filesystem::path& file, const std::string& piece, D406Unit u);

}  // namespace harness
