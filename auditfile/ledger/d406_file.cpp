// The D406 file's folder, creation, texts, prolog and header.
#include "auditfile/ledger/d406_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "auditfile/ledger/d406_state.h"
#include "auditfile/ledger/section_totals.h"
#include "auditfile/readback/d406_readback.h"
#include "reference/counties.h"
#include "platform/fileio.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/unit_replacement.h"

namespace ledger {

// The reference tables, named as the ledger code has always named them.
using namespace ::reference;

D406Path d406_path(char drive, double fiscal_code, unsigned month, unsigned year, const char* suffix) {
  D406Path p;
  std::snprintf(p.NUME, sizeof p.NUME, "%c:\\xml\\%.0f", drive, fiscal_code);
  std::snprintf(p.Nume, sizeof p.Nume, "%s\\%3u_%02u%02u%s.xml", p.NUME, 406u, month, year % 100, suffix);
  return p;
}

void make_d406_folder(const D406Path& p) {
  // "X:\xml" first, then the unit's folder inside it; the path's own case
  // is the one a new folder gets.
  char xml[8];
  std::snprintf(xml, sizeof xml, "%.6s", p.NUME);
  if (plat::access_file(xml) != 0) plat::make_dir(xml);
  if (plat::access_file(p.NUME) != 0) plat::make_dir(p.NUME);
  // A declaration and its PDF left half-replaced by a stopped run are
  // finished or undone before the D406 is written beside them: by the
  // launcher of a chain, or by a piece run on its own.
  if (!plat::chain_piece()) replacement::settle_declaration_folder(p.NUME);
}

void create_d406(const D406Path& p) {
  drop_marks(p.Nume);
  xml_out.attach(open_declaration(p.Nume, kModeCreate));
}

void append_d406(const D406Path& p, D406Stage follows, D406Period period) {
  append_d406(p.Nume, follows, period, nullptr);
}

namespace {

constexpr char kFinishedKept[] =
    "\nFisierul %s e terminat."
    "\nUn program pornit singur nu-l inlocuieste cu o parte din el:"
    "\nrefaceti-l cu lansatorul lunii (toate programele, in ordine)."
    "\nFisierul a ramas cel de dinainte.";
constexpr char kFullFileQuestion[] =
    "\nFisierul %s e terminat si are parteneri, facturi sau plati,"
    "\npe care fisierul complet din balanta nu le scrie."
    "\nIl inlocuiti cu fisierul complet (Da,Nu): ";
constexpr char kFullFileKept[] = "\nFisierul %s a ramas cel de dinainte.";

// Whether the file lists a partner, an invoice or a payment: read a block
// at a time up to the first such element (near the start of a chain's
// file, after the accounts).
bool holds_partners_or_documents(const char* path) {
  const int fd = plat::open_file(path, O_RDONLY);
  if (fd < 0) return false;
  static constexpr std::string_view kTags[] = {"<Customer>", "<Supplier>", "<Invoice>", "<Payment>"};
  constexpr size_t kKeep = 16;  // the longest tag, so that none is cut between blocks
  std::string block(size_t{1} << 20, '\0');
  size_t kept = 0;
  bool found = false;
  for (;;) {
    const size_t n = plat::read_fully(fd, block.data() + kept, block.size() - kept);
    const std::string_view text(block.data(), kept + n);
    for (std::string_view tag : kTags) found = found || text.find(tag) != std::string_view::npos;
    if (found || n == 0) break;
    kept = std::min(kKeep, text.size());
    std::memmove(block.data(), text.data() + text.size() - kept, kept);
  }
  ::close(fd);
  return found;
}

}  // namespace

// Whether another program writes the file now: its creation then refuses,
// naming that program.
static bool written_by_another(const char* path) {
  const int fd = plat::open_file(path, O_RDONLY);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

void guard_finished_d406(const D406Path& p, bool complete_file) {
  if (plat::chain_piece() || plat::access_file(p.Nume) != 0 || written_by_another(p.Nume) ||
      d406_stage(p.Nume) != D406Stage::finished)
    return;
  if (!complete_file) fail_fast(kFinishedKept, p.Nume);
  if (!holds_partners_or_documents(p.Nume)) return;
  cprintf(kFullFileQuestion, p.Nume);
  if (!read_da_nu()) fail_fast(kFullFileKept, p.Nume);
}

namespace {

// Whether append_d406 found the file a quarter's.
bool& quarter_file() {
  static bool quarter = false;
  return quarter;
}

// The line say_part_added shows; empty: none.
std::string& part_said() {
  static std::string said;
  return said;
}

}  // namespace

void say_when_added(const char* said, const char* path) {
  char line[512];
  std::snprintf(line, sizeof line, said, path);
  part_said() = line;
}

bool appending_to_quarter_file() { return quarter_file(); }

namespace {

constexpr char kReplacedWhileChecked[] =
    "\nFisierul %s a fost inlocuit cat timp era verificat:"
    "\nnu i se adauga nimic. Relansati programul.";

// The file a path names now (device and inode), through the file layer;
// {0, 0} when there is none.
std::pair<dev_t, ino_t> file_named(const char* path) {
  const int fd = plat::open_file(path, plat::kReadOnly);
  struct stat st {};
  const bool seen = fd >= 0 && ::fstat(fd, &st) == 0;
  if (fd >= 0) ::close(fd);
  return seen ? std::pair{st.st_dev, st.st_ino} : std::pair<dev_t, ino_t>{0, 0};
}

}  // namespace

void append_d406(const char* path, D406Stage follows, D406Period period, const char* said) {
  // A piece run on its own opens the declaration folder itself.
  if (!plat::chain_piece()) replacement::settle_declaration_folder(plat::split_sys_path(path).first);
  // What is checked is what is appended to: the file the checks read is
  // the one the output's handle holds, or nothing is added.
  const auto checked = file_named(path);
  check_d406_before_append(path, follows, period);
  quarter_file() = d406_quarterly(path);
  const int16_t h = open_declaration(path, kModeAppend);
  struct stat st {};
  if (::fstat(h, &st) != 0 || st.st_dev != checked.first || st.st_ino != checked.second) {
    plat::discard_output(h);
    fail_fast(kReplacedWhileChecked, path);
  }
  xml_out.attach(h);
  if (said) say_when_added(said, path);
}

void say_part_added() {
  if (part_said().empty()) return;
  cprintf("%s", part_said().c_str());
  part_said().clear();
}

int text_length(const char* field, int width) {
  return static_cast<int>(field_length(field, static_cast<size_t>(width)));
}

Escaped escape(const char* text, int n) {
  Escaped e;
  e.len = ghilimez(text, static_cast<uint8_t>(n), e.text);
  return e;
}

Escaped escape_field(const char* field, int width) {
  Escaped e;
  e.len = ghilimez_value(field, static_cast<uint8_t>(width), e.text);
  return e;
}

ManagerNameXml split_manager(const declaration_identification& id) {
  const ManagerName name = manager_name(id);
  const auto escaped = [](std::string_view t) { return t.empty() ? escape("", 0) : escape(t.data(), static_cast<int>(t.size())); };
  return {escaped(name.first_names), escaped(name.surname)};
}

Escaped county_code(const unit_header& antet, declaration_identification& id) {
  int row = caut_judet(antet.county);
  if (row >= 0) std::memcpy(id.county, DENJD[row].code, 2);
  return escape_field(id.county, 2);
}

void write_ron_amount(XmlWriter& o, std::string_view indent, std::string_view amount) {
  using namespace std::string_view_literals;
  o.joined(indent, "<Amount>"sv, amount, "</Amount>\r\n"sv, indent, "<CurrencyCode>RON</CurrencyCode>\r\n"sv, indent,
           "<CurrencyAmount>"sv, amount, "</CurrencyAmount>\r\n"sv, indent, "<ExchangeRate>1.0000</ExchangeRate>\r\n"sv);
}

void write_document_transaction_id(XmlWriter& o, std::string_view indent, std::string_view tag, uint16_t note,
                                   uint16_t partner, uint8_t type, uint64_t number, unsigned month) {
  // The ID laid out in a buffer: digits written backwards into a scratch.
  char id[64];
  size_t n = 0;
  auto put = [&](uint64_t v, int width) {
    char digits[24];
    int d = 0;
    do digits[d++] = static_cast<char>('0' + v % 10); while ((v /= 10) != 0);
    while (d < width) digits[d++] = '0';
    while (d > 0) id[n++] = digits[--d];
  };
  if (appending_to_quarter_file()) put(month % 100, 2), id[n++] = '-';
  const size_t note_at = n;
  put(note, 0), id[n++] = '_';
  const size_t after_note = n;
  put(partner, 0), id[n++] = '_', put(type, 0), id[n++] = '_', put(number, 0);
  std::string_view text(id, n);
  // A SystemID holds 18 characters at most: when the ID is longer (a quarter's
  // month before a large partner code or number) the note's number gives way
  // to a letter of its side (C the customers' documents, F the suppliers'),
  // which no other ID of the file holds; an ID still too long leaves the
  // element out (it is optional, and the TransactionID beside it names the
  // document).
  if (tag == "SystemID" && n > kSystemIdRoom) {
    if (n - (after_note - note_at) + 1 > kSystemIdRoom) return;
    o.raw(indent).raw('<').raw(tag).raw('>').raw(text.substr(0, note_at));
    o.raw(note == kCustomerDocumentsNote ? 'C' : 'F').raw(text.substr(after_note));
    o.raw("</").raw(tag).raw('>').eol();
    return;
  }
  o.raw(indent).raw('<').raw(tag).raw('>').raw(text).raw("</").raw(tag).raw('>').eol();
}

unsigned last_day(unsigned month, unsigned year) {
  static constexpr uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  if (month == 2 && year % 4 == 0) return 29;
  return days[month - 1];
}

FileStamp file_stamp(unsigned month, unsigned year) {
  FileStamp s;
  std::snprintf(s.date_created, sizeof s.date_created, "%04u-%02u-%02u", year % 10000, month % 100,
                last_day(month, year));
  std::snprintf(s.software_version, sizeof s.software_version, "%04u", year % 10000);
  return s;
}

const HeaderStyle kMonthlyHeader{
    .tabs = true,
    .date_indented = true,
    .quarter = false,
    .one_selection_line = false,
    .comment = 'L',
    .root_on_four_lines = false,
};
const HeaderStyle kQuarterlyHeader{
    .tabs = true,
    .date_indented = false,
    .quarter = true,
    .one_selection_line = false,
    .comment = 'T',
    .root_on_four_lines = false,
};
const HeaderStyle kCompleteMonthlyHeader{
    .tabs = false,
    .date_indented = false,
    .quarter = false,
    .one_selection_line = true,
    .comment = 'L',
    .root_on_four_lines = true,
};

void xml_line(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  xml_vline("", 0, fmt, ap);
  va_end(ap);
}

size_t line_prefix(const HeaderStyle& style, const char* prefix, char* out) {
  size_t n = 0;
  for (const char* p = prefix; *p && n < 64; ++p)
    if (*p != '\t' || style.tabs) out[n++] = *p;
  return n;
}

void put_line(const HeaderStyle& style, const char* prefix, const char* fmt, ...) {
  char kept[64];
  const size_t n = line_prefix(style, prefix, kept);
  va_list ap;
  va_start(ap, fmt);
  xml_vline(kept, n, fmt, ap);
  va_end(ap);
}

std::string d406_schema_location() { return std::string(kD406Namespace) + " " + readback::kD406SchemaFile; }

namespace {

constexpr char kXsi[] = "http://www.w3.org/2001/XMLSchema-instance";

// Prefixes of the header's lines: blanks for the depth, then tabs.
constexpr char L1[] = " \t";
constexpr char L2[] = "     \t";
constexpr char L3[] = "         \t";
constexpr char L4[] = "             \t";
constexpr char L5[] = "                 \t";
constexpr char L3x[] = "         \t\t";  // telephone and e-mail

void write_prolog(const HeaderStyle& st) {
  put_line(st, "", "<?xml version='1.0'?>");
  put_line(st, "", "<!-- Declaratie 406 obtinuta cu programul KIVO -->");
  if (st.root_on_four_lines) {
    put_line(st, "", "<AuditFile");
    put_line(st, "", " xmlns:xsi='%s'", kXsi);
    put_line(st, "", " xmlns='%s'", kD406Namespace);
    put_line(st, "", " xsi:schemaLocation='%s'>", d406_schema_location().c_str());
  } else {
    put_line(st, "", "<AuditFile xmlns:xsi='%s' xmlns='%s' xsi:schemaLocation='%s'>", kXsi, kD406Namespace,
             d406_schema_location().c_str());
  }
}

// An element of escaped text at its escaped length; no line for an empty
// text when `optional`.
void text_element(const HeaderStyle& st, const char* prefix, const char* tag, const Escaped& e, bool optional) {
  if (optional && e.len == 0) return;
  put_line(st, prefix, "<%s>%*.*s</%s>", tag, e.len, e.len, e.text, tag);
}

}  // namespace

void write_header(const HeaderStyle& st, const unit_header& antet, declaration_identification& id, unsigned month,
                  unsigned year, SelectedDays days) {
  write_prolog(st);
  Escaped county = county_code(antet, id);
  unsigned end_day = last_day(month, year);
  unsigned first_month = month;
  if (st.quarter) {
    first_month = month > 2 ? month - 2 : month;
    end_day = month == 3 || month == 12 ? 31 : 30;
  }

  put_line(st, L1, "<Header>");
  put_line(st, L2, "<AuditFileVersion>2.0</AuditFileVersion>");
  put_line(st, L2, "<AuditFileCountry>RO</AuditFileCountry>");
  // The unit's own county, the one its address gives.
  put_line(st, L2, "<AuditFileRegion>RO-%s</AuditFileRegion>", county.text);
  const FileStamp stamp = file_stamp(month, year);
  put_line(st, st.date_indented ? L3 : L2, "<AuditFileDateCreated>%s</AuditFileDateCreated>", stamp.date_created);
  put_line(st, L2, "<SoftwareCompanyName>TORVA SOFT</SoftwareCompanyName>");
  put_line(st, L2, "<SoftwareID>KIVO</SoftwareID>");
  put_line(st, L2, "<SoftwareVersion>%s</SoftwareVersion>", stamp.software_version);
  put_line(st, L2, "<Company>");
  put_line(st, L3, "<RegistrationNumber>%.0f</RegistrationNumber>", antet.fiscal_code);
  text_element(st, L3, "Name", escape_field(id.name, sizeof id.name), false);
  put_line(st, L3, "<Address>");
  text_element(st, L4, "StreetName", escape_field(id.street, sizeof id.street), true);
  text_element(st, L4, "Number", escape_field(id.street_number, sizeof id.street_number), true);
  put_line(st, L4, "<Building>-</Building>");
  // Written empty for a blank locality: the schema requires it.
  text_element(st, L4, "City", escape_field(id.locality, sizeof id.locality), false);
  put_line(st, L4, "<PostalCode>%06lu</PostalCode>", static_cast<unsigned long>(antet.postal_code));
  put_line(st, L4, "<Region>RO-%s</Region>", county.text);
  put_line(st, L4, "<Country>RO</Country>");
  put_line(st, L4, "<AddressType>StreetAddress</AddressType>");
  put_line(st, L3, "</Address>");
  put_line(st, L3, "<Contact>");
  put_line(st, L4, "<ContactPerson>");
  ManagerNameXml manager = split_manager(id);
  text_element(st, L5, "FirstName", manager.first, false);
  text_element(st, L5, "LastName", manager.last, false);
  put_line(st, L4, "</ContactPerson>");
  text_element(st, L3x, "Telephone", escape_field(id.telephone, 10), true);
  text_element(st, L3x, "Email", escape_field(id.email, sizeof id.email), true);
  put_line(st, L3, "</Contact>");
  put_line(st, L3, "<TaxRegistration><TaxRegistrationNumber>%.0f</TaxRegistrationNumber></TaxRegistration>",
           antet.fiscal_code);
  Escaped iban = escape_field(id.iban, sizeof id.iban);
  put_line(st, L3, "<BankAccount><BankAccountNumber>%s</BankAccountNumber></BankAccount>", iban.text);
  put_line(st, L2, "</Company>");
  put_line(st, L2, "<DefaultCurrencyCode>RON</DefaultCurrencyCode>");
  put_line(st, L2, "<SelectionCriteria>");
  const unsigned first_day = days.first, selected_end = days.last ? days.last : end_day;
  if (st.one_selection_line) {
    put_line(st, L3,
             "<SelectionStartDate>%02u-%02u-%02u</SelectionStartDate><SelectionEndDate>%02u-%02u-%02u</SelectionEndDate>",
             year, first_month, first_day, year, month, selected_end);
  } else {
    put_line(st, L3, "<SelectionStartDate>%02u-%02u-%02u</SelectionStartDate>", year, first_month, first_day);
    put_line(st, L3, "<SelectionEndDate>%02u-%02u-%02u</SelectionEndDate>", year, month, selected_end);
  }
  put_line(st, L2, "</SelectionCriteria>");
  put_line(st, L2, "<HeaderComment>%c</HeaderComment><SegmentIndex>1</SegmentIndex>", st.comment);
  put_line(st, L2, "<TotalSegmentsInsequence>1</TotalSegmentsInsequence><TaxAccountingBasis>A</TaxAccountingBasis>");
  put_line(st, L1, "</Header>");
}

}  // namespace ledger
