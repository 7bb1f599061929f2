#include "tools/sampleunit/lay_out.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp852.h"
#include "platform/fileio.h"
#include "platform/process.h"
#include "records/account_archive.h"
#include "records/d394_work.h"
#include "records/declaration.h"
#include "records/file_names.h"
#include "records/partner_files.h"
#include "records/payroll_staff.h"
#include "records/record_file.h"
#include "records/unit_header.h"
#include "records/vat_on_collection.h"
#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/partner_builders.h"
#include "builders/unit_chart_files.h"
#include "builders/unit_files.h"
#include "statements/annual/edition.h"
#include "statements/annual/record_head.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"
#include "toolkit/unit_replacement.h"
#include "tools/sampleunit/text_tables.h"

namespace sample {

namespace fs = std::filesystem;

namespace {

// The files of one laying, each staged whole beside its own
// ("<name>.new-<pid>", written and synced through the suite's file layer,
// made for the folder's group whatever the umask) and renamed into place
// only once all of them are: a stop or a failure while they are staged
// leaves the unit as it was (what was staged is removed, or cleared by the
// next run). From the first rename until every file is in place and every
// folder synced, the laying's journal stands in the unit's data folder,
// written whole and synced before the first rename, the signals that end
// a program held back meanwhile: a unit stopped there by force has files
// of two layings, and every program of the unit refuses it until it is
// laid again, which removes the journal.
class Laying {
 public:
  Laying(std::string data_folder, std::string unit) : data_(std::move(data_folder)), unit_(std::move(unit)) {}
  ~Laying() {
    for (size_t i = renamed_; i < lines_.size(); ++i)
      if (lines_[i].fresh != replacement::kNone) plat::unlink_file(lines_[i].fresh.c_str());
  }
  Laying(const Laying&) = delete;
  Laying& operator=(const Laying&) = delete;

  // The file `name` of `folder` (with its separator) staged with its
  // bytes, `head` first; a failure ends the laying naming the file.
  void stage(const std::string& folder, const char* name, const void* head, uint64_t head_size, const void* bytes,
             uint64_t size) {
    const std::string staged = replacement::staged_name(name);
    lines_.push_back({folder + name, folder + staged, replacement::kNone});
    WholeFileWriter w(folder.c_str(), staged.c_str());
    w.write(head, head_size);
    w.write(bytes, size);
    std::string message;
    if (w.finish(message) != WholeWrite::done)
      throw std::runtime_error(plat::cp852_to_utf8(message.substr(message.find_first_not_of('\n'))) +
                               " (nothing is laid)");
  }
  // A file an earlier laying left that this one does not lay, removed
  // with the renames.
  void remove(const std::string& folder, const char* name) {
    lines_.push_back({folder + name, replacement::kNone, replacement::kNone});
  }
  // Every file staged so far renamed into place and every removal done,
  // the journal written first.
  void rename_staged() {
    if (!held_) {
      held_.emplace();
      const std::string text = replacement::laying_journal_text(unit_);
      std::string message;
      if (try_write_file_whole(data_.c_str(), journal_name().c_str(), text.data(), text.size(), message) !=
          WholeWrite::done)
        throw std::runtime_error(plat::cp852_to_utf8(message.substr(message.find_first_not_of('\n'))) +
                                 " (nothing is laid)");
    }
    const size_t failed = replacement::rename_into_place(lines_, renamed_);
    if (failed < lines_.size()) {
      const std::string why = std::strerror(errno);
      renamed_ = failed;
      throw std::runtime_error(lines_[failed].path + ": " + why + stopped());
    }
    renamed_ = lines_.size();
  }
  // The journal removed once every folder of the laying is synced: the
  // unit is whole as laid.
  void finish() {
    std::string failed;
    if (!replacement::clear_kept(lines_, false, failed))
      throw std::runtime_error(failed + ": " + std::strerror(errno) + stopped());
    const std::string journal = data_ + journal_name();
    if (plat::unlink_file(journal.c_str()) != 0) throw std::runtime_error(journal + ": " + std::strerror(errno) + stopped());
    (void)plat::sync_folder_of(journal.c_str());
    held_.reset();
  }

 private:
  std::string journal_name() const { return replacement::journal_name(unit_.c_str()); }
  std::string stopped() const {
    return " (" + data_ + journal_name() + " stands: the unit's programs refuse it until mksample lays it again)";
  }

  std::string data_, unit_;
  std::vector<replacement::JournalLine> lines_;
  size_t renamed_ = 0;
  std::optional<plat::HeldEndingSignals> held_;
};

struct Folder {
  std::string path;  // with its separator
  Laying& laying;
  Folder(const fs::path& p, Laying& l) : path(p.string() + "/"), laying(l) { make_folders(p); }
  const char* c_str() const { return path.c_str(); }
};

// Every file of the unit is laid as the programs read it, through the
// laying: staged whole first, in place only with all the others.
void put(const Folder& folder, const char* name, const void* head, uint64_t head_size, const void* bytes, uint64_t size) {
  folder.laying.stage(folder.path, name, head, head_size, bytes, size);
}

void put(const Folder& folder, const char* name, const void* bytes, uint64_t size) {
  put(folder, name, nullptr, 0, bytes, size);
}

class Names {
 public:
  explicit Names(const Firm& f) : unit_(f.code), year_(f.year) {}
  FileName operator()(const char* tmpl, int month = -1) const {
    // Month 13 is January of the next year.
    int year = month == 13 ? year_ + 1 : year_;
    return patch_name(tmpl, {.unit = unit_.c_str(), .year = year, .month = month == 13 ? 1 : month});
  }

 private:
  std::string unit_;
  int year_;
};

// A file an earlier run laid that this one does not (a month past the
// unit's last, a month without VAT on collection, the earlier
// form's record of a year laid in its first form) is removed, so that no
// program takes it for this unit's.
void clear_stale(const Folder& folder, const char* name) { folder.laying.remove(folder.path, name); }

// The files of `templates` of the months after `last` to December removed.
void clear_months_after(const Folder& folder, const Names& name, int last, std::initializer_list<const char*> templates) {
  for (int m = last + 1; m <= 12; ++m)
    for (const char* t : templates) clear_stale(folder, name(t, m));
}

template <class R>
void write(const Folder& folder, const FileName& name, const std::vector<R>& records) {
  put(folder, name, records.data(), static_cast<uint64_t>(records.size()) * sizeof(R));
}

void write_bytes(const Folder& folder, const char* name, const std::string& bytes) {
  put(folder, name, bytes.data(), bytes.size());
}

std::string digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// 1-based ranks by the first 20 characters of the names, letters without
// regard to case, equal names in file order: what the ledgers' rank repair
// would write, so that it finds nothing to do.
template <class P>
std::vector<uint16_t> name_ranks(const std::vector<P>& partners) {
  auto key = [](const std::string& name) {
    std::string k = name.substr(0, 20);
    k.resize(20, ' ');
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
  };
  std::vector<std::string> keys;
  for (const P& p : partners) keys.push_back(key(p.name));
  std::vector<size_t> order(partners.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::memcmp(keys[a].data(), keys[b].data(), 20) < 0;
  });
  std::vector<uint16_t> rank(partners.size());
  for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<uint16_t>(i + 1);
  return rank;
}

int days_in(int month, int year) {
  static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : d[month - 1];
}

// Every real day from `from` to `to` that the register's bitmap covers.
std::vector<builders::Day> days_between(const Date& from, const Date& to) {
  std::vector<builders::Day> days;
  for (int y = std::max(from.year, kVatRegisterFirstYear); y <= std::min(to.year, 2030); ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= days_in(m, y); ++d) {
        int at = y * 10000 + m * 100 + d;
        if (at >= from.year * 10000 + from.month * 100 + from.day && at <= to.year * 10000 + to.month * 100 + to.day)
          days.push_back({d, m, y});
      }
  return days;
}

// Whether two register entries are one: the register, the side, the
// accounts, the amount, the day, the document and the partners.
bool same_entry(const cash_bank_entry& a, const cash_bank_entry& b) {
  return (a.register_kind & 3) == (b.register_kind & 3) && (a.side & 3) == (b.side & 3) &&
         std::memcmp(&a.debit_account, &b.debit_account, offsetof(cash_bank_entry, unread_27) - 2) == 0;
}

// A register of an earlier year (of the month an advance open on 1 January
// was received or paid in) holds that year's entries: the carried entries
// are added after what it holds, each once (laid again, the unit finds its
// own there), never laid over it. A register that cannot be read, or is
// not whole entries, is refused before anything is laid.
std::vector<cash_bank_entry> with_carried(const Folder& folder, const char* name,
                                          const std::vector<cash_bank_entry>& carried) {
  const std::string path = folder.path + name;
  std::string bytes;
  errno = 0;
  if (!try_read_file_whole(path.c_str(), bytes) && errno != ENOENT)
    throw std::runtime_error(path + ": " + std::strerror(errno) + " (the entries it holds are kept: nothing is laid)");
  if (bytes.size() % sizeof(cash_bank_entry) != 0)
    throw std::runtime_error(path + ": its length is not whole register entries (" +
                             std::to_string(sizeof(cash_bank_entry)) + " bytes each): it is kept, nothing is laid");
  std::vector<cash_bank_entry> held(bytes.size() / sizeof(cash_bank_entry));
  if (!bytes.empty()) std::memcpy(held.data(), bytes.data(), bytes.size());
  for (const cash_bank_entry& e : carried)
    if (std::none_of(held.begin(), held.end(), [&](const cash_bank_entry& h) { return same_entry(h, e); }))
      held.push_back(e);
  return held;
}

void lay_general_ledger(const Unit& u, const Books& b, const Folder& gl, const Names& name) {
  const Firm& f = u.firm;
  // The earlier years' registers with the carried entries, read first.
  std::vector<std::pair<FileName, std::vector<cash_bank_entry>>> earlier;
  for (const auto& [when, entries] : b.earlier_registers) {
    const FileName register_name = patch_name(nume_CB, {.unit = f.code.c_str(), .year = when / 100, .month = when % 100});
    earlier.emplace_back(register_name, with_carried(gl, register_name, entries));
  }
  std::string first = f.manager.substr(0, f.manager.find(' '));
  std::string second = f.manager.find(' ') == std::string::npos ? "" : f.manager.substr(f.manager.find(' ') + 1);
  builders::UnitHeaderValues h;
  h.name = f.name;
  h.trade_register = f.trade_register;
  h.fiscal_prefix = f.fiscal_code.rfind("RO", 0) == 0 ? "RO" : "";
  h.fiscal_code = std::stod(digits(f.fiscal_code));
  h.street = f.street;
  h.street_number = f.number;
  h.locality = f.locality;
  h.county = f.county;
  h.manager_first = first;
  h.manager_second = second;
  h.manager_function = "ADMINISTRATOR";
  h.postal_code = f.postal_code;
  h.ledger_generations = 0x55;  // both ledgers in their own folders
  h.balance_variant = 2;        // micro entity
  const unit_header header = builders::make_unit_header(h);
  put(gl, name(nume_ant), &header, sizeof header);

  builders::DeclarationValues dv;
  dv.fiscal_code = f.fiscal_code;
  dv.name = f.name;
  dv.county = f.county;
  dv.locality = f.locality;
  dv.street = f.street;
  dv.street_number = f.number;
  dv.postal_code = f.postal_code;
  dv.sector = 0;
  dv.manager = f.manager;
  dv.manager_function = "ADMINISTRATOR";
  dv.telephone = f.telephone;
  dv.bank = f.bank;
  dv.iban = f.iban;
  dv.email = f.email;
  dv.vat_period = f.vat_period;
  dv.payroll_period = 1;
  dv.vat_on_collection = f.vat_on_collection;
  dv.caen = f.caen;
  // The year's record is of the edition that serves the unit's last month,
  // so that the editor and the hub of that period open it. In a year of
  // two forms laid past the first (2025 to August or later), the earlier
  // form's months stand in that form's record beside it, as its editor
  // keeps them: each record holds the returns of its own form's months.
  const DeclarationEdition* edition = declaration_edition_for(static_cast<unsigned>(f.year), static_cast<unsigned>(f.months));
  if (!edition)
    throw InputError("unit.ini: no edition of the declaration record serves " + std::to_string(f.months) + "/" +
                     std::to_string(f.year) + " (the editions serve 2024 on)");
  auto record_of = [&](const DeclarationEdition& e) {
    builders::DeclarationValues values = dv;
    for (int m = 1; m <= f.months; ++m) {
      if (declaration_edition_for(static_cast<unsigned>(f.year), static_cast<unsigned>(m)) != &e) continue;
      builders::DeclarationMonth month;
      month.month = m;
      for (const VatRowSums& r : b.vat_rows[m - 1])
        month.vat_rows.push_back({r.code, static_cast<int32_t>(r.base), static_cast<int32_t>(r.vat)});
      values.months.push_back(month);
    }
    return builders::make_declaration(e, values);
  };
  const DeclarationRecord declaration = record_of(*edition);
  put(gl, name(nume_decl), declaration.data(), declaration.size());
  if (const DeclarationEdition* earlier = earlier_form_of_year(*edition)) {
    const DeclarationRecord first = record_of(*earlier);
    put(gl, earlier_form_name(name(nume_decl)), first.data(), first.size());
  } else {
    clear_stale(gl, earlier_form_name(name(nume_decl)));
  }

  // The D394's VAT on collection of each period with any, in the period's
  // work file, as its data entry keeps it ("TV").
  for (int m = 1; m <= 12; ++m) {
    const bool none = m > f.months || std::all_of(b.on_collection[m - 1].begin(), b.on_collection[m - 1].end(),
                                                  [](const auto& rate) {
                                                    return std::all_of(rate.begin(), rate.end(),
                                                                       [](Money v) { return v == 0; });
                                                  });
    if (none) {
      clear_stale(gl, name(nume_now, m));
      continue;
    }
    const auto& held = b.on_collection[m - 1];
    auto tv = d394::blank<d394_collection_record>(d394::kOnCollection);
    for (size_t k = 0; k < held.size(); ++k)
      for (size_t c = 0; c < held[k].size(); ++c) tv.vat[k][c] = static_cast<double>(held[k][c]);
    const d394_work_record record = d394::record_of(tv);
    put(gl, name(nume_now, m), &record, RCS_now);
  }

  const std::vector<char> archive_head(kArchiveHeaderSize, 0);
  put(gl, name(nume_arh), archive_head.data(), archive_head.size(), b.archive.data(),
      static_cast<uint64_t>(b.archive.size()) * sizeof b.archive[0]);
  // The unit's own chart (code 00, the header's): every account of the
  // chart table under the longest other account that begins it.
  std::vector<std::string> symbols;
  for (const ChartAccount& a : u.chart) symbols.push_back(a.symbol);
  write(gl, patch_name(reference::nume_cont, {.year = f.year, .chart = 0}),
        builders::unit_chart_records(builders::chart_of(symbols)));
  for (int m = 1; m <= f.months; ++m) {
    write(gl, name(nume_doc, m), b.journal[m - 1]);
    write(gl, name(nume_CB, m), b.cash_bank[m - 1]);
  }
  for (const auto& [register_name, entries] : earlier) write(gl, register_name, entries);
  clear_months_after(gl, name, f.months, {nume_doc, nume_CB});
}

// A month's payments of one side as the ledger's records, the documents
// each pays in its slots (none when it names none).
std::vector<builders::Paid> paid_records(const std::vector<PartnerPayment>& payments) {
  std::vector<builders::Paid> paid;
  paid.reserve(payments.size());
  for (const PartnerPayment& p : payments) paid.push_back({p.code, static_cast<double>(p.amount), p.documents});
  return paid;
}

// The slots a month's records carry: as many as the record that names the
// most documents, at least one.
uint16_t slots_of(const std::vector<PartnerPayment>& payments) {
  size_t n = 1;
  for (const PartnerPayment& p : payments) n = std::max(n, p.documents.size());
  return static_cast<uint16_t>(n);
}

void lay_suppliers(const Unit& u, const Books& b, const Folder& sp, const Names& name) {
  const Firm& f = u.firm;
  write_bytes(sp, name(nume_ANTE_furnizori),
              builders::bytes_of(builders::make(builders::SupplierHeaderValues{
                  .unit_name = f.name,
                  .fiscal_code = f.fiscal_code,
                  .currencies_used = f.currencies_used,
                  .no_register = ' ',
                  .pairing_flags_a = f.pairing,
                  .standard_vat_rate = f.standard_vat_rate,
                  .pairing_flags_b = 0})));
  std::vector<uint16_t> rank = name_ranks(u.suppliers);
  std::vector<supplier_record> fr;
  for (size_t i = 0; i < u.suppliers.size(); ++i) {
    const Supplier& s = u.suppliers[i];
    fr.push_back(builders::make(builders::SupplierValues{s.code, s.name, s.locality, s.fiscal_code, s.category, rank[i],
                                                       s.account}));
  }
  write(sp, name(nume_FR), fr);
  std::vector<expense_destination> ds;
  for (const Destination& d : u.destinations)
    if (!d.customer_side)
      ds.push_back(builders::make(builders::ExpenseDestinationValues{d.code, d.text, d.account, d.retail_markup, d.services}));
  write(sp, name(nume_DS_furnizori), ds);
  for (int m = 1; m <= f.months; ++m) {
    write(sp, name(nume_FF, m), b.purchases[m - 1]);
    write_bytes(sp, name(nume_FY, m), builders::supplier_payments_file(slots_of(b.supplier_payments[m - 1]), paid_records(b.supplier_payments[m - 1])));
  }
  for (int m = 1; m <= f.months + 1; ++m) write(sp, name(nume_FS, m), b.supplier_items[m - 1]);
  clear_months_after(sp, name, f.months, {nume_FF, nume_FY});
  clear_months_after(sp, name, f.months + 1, {nume_FS});
}

void lay_customers(const Unit& u, const Books& b, const Folder& cs, const Names& name) {
  const Firm& f = u.firm;
  // The customer programs take the unit's code from the digits of the
  // header's first ten places: "RO" and nine digits would lose the last one,
  // so the code goes in without its prefix.
  write_bytes(cs, name(nume_ANTE_clienti),
              builders::bytes_of(builders::make(
                  builders::CustomerHeaderValues{.fiscal_code = digits(f.fiscal_code), .currencies_used = f.currencies_used})));
  std::vector<uint16_t> rank = name_ranks(u.customers);
  std::vector<customer_record> cl;
  for (size_t i = 0; i < u.customers.size(); ++i) {
    const Customer& c = u.customers[i];
    cl.push_back(builders::make(builders::CustomerValues{c.code, c.name, c.county, c.locality, c.street, c.number,
                                                       c.fiscal_code, c.category, rank[i], c.account}));
  }
  write(cs, name(nume_CL), cl);
  std::vector<revenue_destination> ds;
  for (const Destination& d : u.destinations)
    if (d.customer_side)
      ds.push_back(builders::make(
          builders::RevenueDestinationValues{static_cast<uint8_t>(d.code), d.text, d.account, d.foreign_tax}));
  write(cs, name(nume_DS_clienti), ds);
  for (int m = 1; m <= f.months; ++m) {
    write(cs, name(nume_CF, m), b.invoices[m - 1]);
    write(cs, name(nume_CG, m), b.receipt_invoices[m - 1]);
    write_bytes(cs, name(nume_CY, m), builders::customer_receipts_file(slots_of(b.customer_receipts[m - 1]), paid_records(b.customer_receipts[m - 1])));
  }
  for (int m = 1; m <= f.months + 1; ++m) write(cs, name(nume_CS, m), b.customer_items[m - 1]);
  clear_months_after(cs, name, f.months, {nume_CF, nume_CG, nume_CY});
  clear_months_after(cs, name, f.months + 1, {nume_CS});
}

void lay_payroll(const Unit& u, const Folder& pay, const Names& name) {
  const payroll_unit_record unit =
      builders::make_payroll_unit({.fiscal_code = digits(u.firm.fiscal_code), .token_type = 0, .token_password = ""});
  put(pay, name(nume_antety), &unit, sizeof unit);
  std::vector<payroll_staff_record> staff;
  for (const Employee& e : u.staff)
    staff.push_back(builders::make_contract(
        {.start_date = e.start_date, .end_date = e.end_date, .norm = e.norm, .hours_tenths = e.hours_tenths, .kind = e.kind}));
  const std::vector<uint8_t> staff_file = payroll_staff_bytes(staff);
  for (int m = 1; m <= u.firm.months; ++m) put(pay, name(nume_per, m), staff_file.data(), staff_file.size());
  clear_months_after(pay, name, u.firm.months, {nume_per});
}

// The annual statements record of the micro entity (the unit header's
// variant) as its program creates it on the first start, with the preparer
// (type 4, a natural person) and the personal code the unit header has no
// field for; the program keeps using a record it finds.
void lay_statements(const Unit& u, const Folder& gl, const Names& name) {
  if (u.firm.preparer_code.empty()) return;
  const annual::AnnualEdition& e = u.firm.year <= 2024 ? annual::kFsmy2024 : annual::kFsmy2025;
  std::snprintf(start.unit_code, sizeof start.unit_code, "%.4s", u.firm.code.c_str());
  std::snprintf(start.year_chars, sizeof start.year_chars, "%02u", static_cast<unsigned>(u.firm.year) % 100u);
  BalanceSheetRecord art(*e.layout);
  annual::make_annual_record(art, read_unit_header(gl.c_str(), name(nume_ant)), gl.path, e.declaration_length,
                             u.firm.year);
  std::memcpy(art.preparer_fiscal_code(), u.firm.preparer_code.data(), kPreparerFiscalCodeSize);
  put(gl, name(nume_bil), art.data(), art.size());
}

}  // namespace

void make_folders(const fs::path& p) {
  std::error_code ec;
  if (p.empty() || fs::exists(fs::symlink_status(p, ec))) return;
  if (p.has_parent_path() && p.parent_path() != p) make_folders(p.parent_path());
  if (plat::make_dir(p.string().c_str()) != 0 && errno != EEXIST)
    throw std::runtime_error(p.string() + ": " + std::strerror(errno));
}

fs::path general_ledger_folder(const Unit& u, const fs::path& root) { return root / "GLX70" / u.firm.folder; }

std::vector<std::string> clear_stopped_run(const Unit& u, const fs::path& root) {
  std::vector<std::string> cleared;
  auto clear = [&](const fs::path& folder, const plat::LeftoverFilter& take) {
    const std::string f = folder.string() + "/";
    for (const plat::Leftover& l : plat::clear_leftovers(f.c_str(), take, true)) cleared.push_back(f + l.name);
  };
  const auto every = [](const std::string&, plat::LeftoverKind) { return true; };
  for (const char* ledger : {"GLX70", "SPL5", "CST5", "PAY9"}) clear(root / ledger / u.firm.folder, every);
  std::string vat_register = nume_TVAI;
  for (char& c : vat_register) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  clear(root / "GLX70", [&](const std::string& file, plat::LeftoverKind) { return file == vat_register; });
  return cleared;
}

void lay_out(const Unit& u, const Books& b, const fs::path& root) {
  Names name(u.firm);
  Laying laying(general_ledger_folder(u, root).string() + "/", u.firm.code);
  Folder gl(general_ledger_folder(u, root), laying);
  lay_general_ledger(u, b, gl, name);
  lay_suppliers(u, b, Folder(root / "SPL5" / u.firm.folder, laying), name);
  lay_customers(u, b, Folder(root / "CST5" / u.firm.folder, laying), name);
  lay_payroll(u, Folder(root / "PAY9" / u.firm.folder, laying), name);

  std::vector<builders::RegisterFirm> firms;
  for (const OnCollection& o : u.register_firms) firms.push_back({o.fiscal_code, o.name, days_between(o.from, o.to)});
  write_bytes(Folder(root / "GLX70", laying), nume_TVAI, builders::vat_register_file(firms));
  laying.rename_staged();
  // The statements record is made from the unit header and the declaration
  // record as the programs read them, in place: laid after them, under the
  // same journal.
  lay_statements(u, gl, name);
  laying.rename_staged();
  laying.finish();
}

}  // namespace sample
