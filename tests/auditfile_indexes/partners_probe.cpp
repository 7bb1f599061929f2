// Reads one partner-ledger file through its reader, the way the audit-file
// programs do, for the end-to-end tests of the length checks (a failure
// ends the process). Usage: partners_probe <kind> <folder>, the file's name
// in the environment variable PROBE; prints the record count on row 20.
#include <cstdlib>
#include <string>

#include "records/partner_files.h"
#include "auditfile/indexes/ledger_indexes.h"
#include "auditfile/indexes/vat_register.h"
#include "records/cash_bank.h"
#include "toolkit/console.h"

namespace {

template <class R>
uint32_t count(const char* folder, const std::string& name) {
  return read_partner_file<R>(folder, name.c_str()).size();
}

template <class R>
uint32_t single(const char* folder, const std::string& name) {
  read_ledger_header<R>(folder, name.c_str());
  return 1;
}

struct Kind {
  const char* kind;
  uint32_t (*read)(const char* folder, const std::string& name);
};

const Kind kinds[] = {
    {"supplier_header", single<supplier_ledger_header>},
    {"customer_header", single<customer_ledger_header>},
    {"supplier", count<supplier_record>},
    {"supplier_document", count<supplier_document>},
    {"supplier_open_item", count<supplier_open_item>},
    {"expense_destination", count<expense_destination>},
    {"vehicle", count<vehicle_record>},
    {"currency", count<currency_record>},
    {"exchange_rate", count<exchange_rate_record>},
    {"customer", count<customer_record>},
    {"customer_invoice", count<customer_invoice>},
    {"customer_open_item", count<customer_open_item>},
    {"revenue_destination", count<revenue_destination>},
    {"agent", count<agent_record>},
    {"cash_bank", count<cash_bank_entry>},
    {"supplier_payment",
     [](const char* folder, const std::string& name) {
       return read_counted_file<supplier_payment>(folder, name.c_str()).size();
     }},
    {"customer_receipt",
     [](const char* folder, const std::string& name) {
       return read_counted_file<customer_receipt>(folder, name.c_str()).size();
     }},
    // PROBE holds the fiscal code to look up; 1 when found.
    {"vat_register",
     [](const char* folder, const std::string& code) {
       auditfile::VatRegister reg;
       reg.open(folder);
       return static_cast<uint32_t>(reg.cauta(static_cast<uint32_t>(std::stoul(code))) == 0);
     }},
    {"supplier_index",
     [](const char* folder, const std::string& name) {
       return static_cast<uint32_t>(auditfile::partner_index(read_partner_file<supplier_record>(folder, name.c_str())).size());
     }},
};

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("PROBE");
  std::string name = env ? env : "";
  if (argc == 3) {
    for (const Kind& k : kinds) {
      if (std::string(argv[1]) != k.kind) continue;
      uint32_t n = k.read(argv[2], name);
      gotoxy(1, 20);
      cprintf("records=%u", n);
      return 0;
    }
  }
  cprintf("unknown kind");
  return 1;
}
