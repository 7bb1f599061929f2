// The end of the D406 file read back to its last landmark tag, and the
// check of every appending piece.
#include "auditfile/ledger/d406_state.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <cstring>
#include <string_view>
#include <vector>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/ledger/section_totals.h"
#include "platform/fileio.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"
#include "toolkit/large_blocks.h"

namespace ledger {

namespace {

struct Landmark {
  std::string_view tag;
  D406Stage stage;
};

// The tags that tell how far the chain has written; the last one in the
// file gives its stage. Texts are escaped, so '<' begins a tag only.
constexpr Landmark kLandmarks[] = {
    {"</AuditFile>", D406Stage::finished},
    {"<Payment>", D406Stage::payments},
    {"<Payments>", D406Stage::payments},
    {"</PurchaseInvoices>", D406Stage::purchases_closed},
    {"<SupplierInfo>", D406Stage::purchases},
    {"<PurchaseInvoices>", D406Stage::purchases},
    {"</SalesInvoices>", D406Stage::sales_closed},
    {"<CustomerInfo>", D406Stage::sales},
    {"<SalesInvoices>", D406Stage::sales},
    {"</GeneralLedgerEntries>", D406Stage::entries},
    {"<Transaction>", D406Stage::journal},
    {"<Journal>", D406Stage::journal},
    {"<GeneralLedgerEntries>", D406Stage::journal},
    {"</Suppliers>", D406Stage::suppliers},
    {"</Customers>", D406Stage::customers},
    {"</GeneralLedgerAccounts>", D406Stage::accounts},
};
constexpr size_t kLongestTag = 24;

// How the screen names what a file ends with.
const char* stage_said(D406Stage s) {
  switch (s) {
    case D406Stage::accounts: return "</GeneralLedgerAccounts>";
    case D406Stage::customers: return "</Customers>";
    case D406Stage::suppliers: return "</Suppliers>";
    case D406Stage::journal: return "<GeneralLedgerEntries> deschis";
    case D406Stage::entries: return "</GeneralLedgerEntries>";
    case D406Stage::sales: return "<SalesInvoices> deschis";
    case D406Stage::sales_closed: return "</SalesInvoices>";
    case D406Stage::purchases: return "<PurchaseInvoices> deschis";
    case D406Stage::purchases_closed: return "</PurchaseInvoices>";
    case D406Stage::payments: return "<Payments> deschis";
    case D406Stage::finished: return "</AuditFile>";
    case D406Stage::unknown: break;
  }
  return "alt text";
}

constexpr char kFinished[] =
    "\nFisierul %s este incheiat (</AuditFile>): nu i se mai adauga nimic."
    "\nPentru un fisier nou reluati de la pasul 1.";
constexpr char kNotOfTheChain[] =
    "\nFisierul %s nu este un fisier D406 scris de pasii de dinainte:"
    "\nlipseste %s;\nnu i se adauga nimic. Reluati de la pasul 1.";
constexpr char kCopyElsewhere[] =
    "\nSUITE_CHAIN_COPY numeste %s, care nu este copia lantului pentru fisierul %s:"
    "\nnu se adauga nimic nicaieri.";
constexpr char kOutOfOrder[] =
    "\nFisierul %s se termina cu %s, nu cu %s:"
    "\nprogramele s-au rulat in alta ordine. Reluati de la pasul 1.";
}  // namespace

namespace {

// The last landmark of the file; nullptr when it has none.
const Landmark* last_landmark(const char* path) {
  int16_t h = OPEN(path, kModeRead);
  const int64_t size = file_length(h);
  constexpr int64_t kChunk = 64 * 1024;
  std::vector<char> buf(static_cast<size_t>(kChunk) + kLongestTag);
  const Landmark* found = nullptr;
  // Every '<' below `unseen` is yet to be looked at; the bytes after it
  // that a tag may need are read with the chunk.
  for (int64_t unseen = size; unseen > 0 && !found;) {
    const int64_t begin = std::max<int64_t>(0, unseen - kChunk);
    const int64_t end = std::min<int64_t>(size, unseen + static_cast<int64_t>(kLongestTag));
    const ssize_t n = ::pread(h, buf.data(), static_cast<size_t>(end - begin), static_cast<off_t>(begin));
    if (n != end - begin) break;
    const char* const data = buf.data();
    size_t limit = static_cast<size_t>(unseen - begin);
    while (!found) {
      const void* hit = ::memrchr(data, '<', limit);
      if (!hit) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - data);
      const std::string_view rest(data + at, static_cast<size_t>(n) - at);
      for (const Landmark& l : kLandmarks)
        if (rest.substr(0, l.tag.size()) == l.tag) {
          found = &l;
          break;
        }
      limit = at;
    }
    unseen = begin;
  }
  CLOSE(h);
  return found;
}

}  // namespace

D406Stage d406_stage(const char* path) {
  const Landmark* l = last_landmark(path);
  return l ? l->stage : D406Stage::unknown;
}

bool d406_quarterly(const char* path) {
  if (plat::access_file(path) != 0) return false;
  // The header comes first and is short: its comment lies in the first
  // few kilobytes, whatever the unit's texts.
  int16_t h = OPEN(path, kModeRead);
  char head[8192];
  const ssize_t n = ::pread(h, head, sizeof head, 0);
  CLOSE(h);
  constexpr std::string_view kQuarterComment = "<HeaderComment>T</HeaderComment>";
  return n > 0 && std::string_view(head, static_cast<size_t>(n)).find(kQuarterComment) != std::string_view::npos;
}

bool d406_journal_open(const char* path) {
  const Landmark* l = last_landmark(path);
  return l && (l->tag == "<Journal>" || l->tag == "<Transaction>");
}

namespace {

// ---- the file's elements, by their tags ----

enum class TagKind : uint8_t { open, close, empty, other };
struct Tag {
  TagKind kind;
  std::string_view name;
  std::string_view text;  // the whole tag, '<' to '>'
  size_t end;             // where the tag ends in its buffer
};

// The tags of `text` from `at` on, one at a time; a tag cut by the end of
// the text ends them. Texts are escaped, so '<' begins a tag only; a
// comment or declaration is one tag of kind other.
struct Tags {
  std::string_view text;
  size_t at = 0;
  bool next(Tag& t) {
    const size_t lt = text.find('<', at);
    if (lt == std::string_view::npos) return false;
    const bool comment = text.substr(lt, 4) == "<!--";
    const size_t gt = comment ? text.find("-->", lt) : text.find('>', lt);
    if (gt == std::string_view::npos) return false;
    t.end = gt + (comment ? 3 : 1);
    t.text = text.substr(lt, t.end - lt);
    at = t.end;
    if (t.text.size() < 3 || t.text[1] == '?' || t.text[1] == '!') {
      t.kind = TagKind::other;
      t.name = {};
      return true;
    }
    const bool closing = t.text[1] == '/';
    t.kind = closing ? TagKind::close : t.text[t.text.size() - 2] == '/' ? TagKind::empty : TagKind::open;
    const size_t from = closing ? 2 : 1;
    size_t n = from;
    while (n < t.text.size() && t.text[n] != '>' && t.text[n] != '/' && t.text[n] != ' ' && t.text[n] != '\t' &&
           t.text[n] != '\r' && t.text[n] != '\n')
      ++n;
    t.name = t.text.substr(from, n - from);
    return true;
  }
};

// The text between a tag's end and the next tag, without blanks around it.
std::string_view text_after(std::string_view text, size_t at) {
  size_t end = text.find('<', at);
  if (end == std::string_view::npos) end = text.size();
  while (at < end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  while (end > at && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(at, end - at);
}

// ---- the file's beginning ----

constexpr size_t kHeadRoom = 64 * 1024;   // the Header lies in the first kilobytes
constexpr size_t kTailRoom = 256 * 1024;  // the tail read for the last part

// What the head of the file lacks for a file of the period and of the unit
// whose folder holds it (`unit`: the folder's name, its fiscal code); empty
// when nothing.
std::string head_fault(std::string_view head, D406Period period, std::string_view unit) {
  Tags tags{head};
  Tag t{};
  if (head.substr(0, 5) != "<?xml" || !tags.next(t)) return "declaratia <?xml ...?> de la inceput";
  while (tags.next(t) && t.kind == TagKind::other) {
  }
  if (t.kind != TagKind::open || t.name != "AuditFile" || t.text.find(kD406Namespace) == std::string_view::npos)
    return "radacina <AuditFile> a declaratiei D406 (" + std::string(kD406Namespace) + ")";
  if (!tags.next(t) || t.kind != TagKind::open || t.name != "Header") return "<Header> dupa <AuditFile>";
  std::string_view registration, first_day, last_day_seen, comment;
  int depth = 1;
  while (depth > 0 && tags.next(t)) {
    if (t.kind == TagKind::open) {
      ++depth;
      const std::string_view value = text_after(head, t.end);
      if (t.name == "RegistrationNumber" && registration.empty()) registration = value;
      if (t.name == "SelectionStartDate") first_day = value;
      if (t.name == "SelectionEndDate") last_day_seen = value;
      if (t.name == "HeaderComment") comment = value;
    } else if (t.kind == TagKind::close) {
      --depth;
    }
  }
  if (depth > 0) return "</Header>";
  const bool quarter = period == D406Period::quarter;
  if (comment != (quarter ? "T" : "L"))
    return quarter ? "<HeaderComment>T</HeaderComment> (fisierul nu este al unei declaratii trimestriale)"
                   : "<HeaderComment>L</HeaderComment> (fisierul nu este al unei declaratii lunare)";
  const unsigned month = start.ILUNA, year = start.IANUL;
  char want_first[16], want_last[16];
  std::snprintf(want_first, sizeof want_first, "%04u-%02u-01", year, quarter ? month - 2 : month);
  std::snprintf(want_last, sizeof want_last, "%04u-%02u-%02u", year, month, last_day(month, year));
  if (first_day != want_first || last_day_seen != want_last)
    return std::string("perioada ") + want_first + " - " + want_last + " in <SelectionCriteria>";
  if (registration != unit) return "<RegistrationNumber>" + std::string(unit) + "</RegistrationNumber> al unitatii";
  if (!tags.next(t) || t.kind != TagKind::open || t.name != "MasterFiles") return "<MasterFiles> dupa </Header>";
  if (!tags.next(t) || t.kind != TagKind::open || t.name != "GeneralLedgerAccounts")
    return "<GeneralLedgerAccounts> dupa <MasterFiles>";
  return {};
}

// The name of the folder that holds the file: the unit's fiscal code.
std::string_view unit_folder(std::string_view path) {
  const size_t file = path.find_last_of("\\/");
  if (file == std::string_view::npos) return {};
  const size_t folder = path.find_last_of("\\/", file - 1);
  return folder == std::string_view::npos ? path.substr(0, file) : path.substr(folder + 1, file - folder - 1);
}

// ---- the file's end ----

// How the pieces leave the file at each stage: the elements still open,
// outermost first, and the elements their last part may end with (closed
// last, or, where `may_end_opened`, the innermost open one just opened: a
// section's start without totals).
struct TailShape {
  D406Stage stage;
  std::string_view open[3];
  std::string_view last[2];
  bool may_end_opened;
};
constexpr TailShape kTailShapes[] = {
    {D406Stage::accounts, {"AuditFile", "MasterFiles"}, {"GeneralLedgerAccounts"}, false},
    {D406Stage::customers, {"AuditFile", "MasterFiles"}, {"Customers"}, false},
    {D406Stage::suppliers, {"AuditFile", "MasterFiles"}, {"Suppliers"}, false},
    {D406Stage::journal, {"AuditFile", "GeneralLedgerEntries"}, {"TotalCredit"}, false},
    {D406Stage::journal, {"AuditFile", "GeneralLedgerEntries", "Journal"}, {"Type", "Transaction"}, false},
    {D406Stage::entries, {"AuditFile"}, {"GeneralLedgerEntries"}, false},
    {D406Stage::sales, {"AuditFile", "SourceDocuments", "SalesInvoices"}, {"TotalCredit", "Invoice"}, true},
    {D406Stage::sales_closed, {"AuditFile", "SourceDocuments"}, {"SalesInvoices"}, false},
    {D406Stage::purchases, {"AuditFile", "SourceDocuments", "PurchaseInvoices"}, {"TotalCredit", "Invoice"}, true},
    {D406Stage::purchases_closed, {"AuditFile", "SourceDocuments"}, {"PurchaseInvoices"}, false},
    {D406Stage::payments, {"AuditFile", "SourceDocuments", "Payments"}, {"TotalCredit", "Payment"}, true},
};

size_t open_count(const TailShape& s) {
  size_t n = 0;
  while (n < std::size(s.open) && !s.open[n].empty()) ++n;
  return n;
}

// A tail's tags taken in one pass from its start, every element closed
// in the tail matched with the one open before it: the last tag, the
// elements left open (outermost first), and whether a closing tag met
// another element open, or one opened before the tail.
struct TailNesting {
  bool any = false;  // a tag at all
  Tag last{};
  std::vector<std::string_view> open;
  bool crossed = false;
  bool closes_earlier = false;
};

TailNesting nesting_of(std::string_view tail) {
  TailNesting n;
  Tags scan{tail};
  for (Tag t{}; scan.next(t);) {
    n.any = true;
    n.last = t;
    if (t.kind == TagKind::open) {
      n.open.push_back(t.name);
    } else if (t.kind == TagKind::close) {
      if (n.open.empty())
        n.closes_earlier = true;
      else if (n.open.back() != t.name)
        n.crossed = true;
      else
        n.open.pop_back();
    }
  }
  return n;
}

// Whether the tail ends as `s` says: every element closed in it opens
// where it should, and the elements left open are the shape's innermost
// ones (all of them, and nothing closed that the tail did not open, when
// the tail is the whole file).
bool tail_fits(const TailNesting& n, bool whole, const TailShape& s) {
  if (!n.any || n.crossed) return false;
  const size_t open = open_count(s);
  const Tag& last = n.last;
  const bool ends_closed = last.kind == TagKind::close && (last.name == s.last[0] || last.name == s.last[1]);
  const bool ends_opened = s.may_end_opened && last.kind == TagKind::open && last.name == s.open[open - 1];
  if (!ends_closed && !ends_opened) return false;
  const size_t left = n.open.size();
  if (left > open) return false;
  for (size_t i = 0; i < left; ++i)
    if (n.open[i] != s.open[open - left + i]) return false;
  return !whole || (left == open && !n.closes_earlier);
}

std::string said_shape(D406Stage follows) {
  std::string ends;
  for (const TailShape& s : kTailShapes) {
    if (s.stage != follows) continue;
    for (std::string_view l : s.last) {
      if (l.empty()) continue;
      if (!ends.empty()) ends += ", ";
      ends += "</" + std::string(l) + ">";
    }
    if (s.may_end_opened) ends += ", <" + std::string(s.open[open_count(s) - 1]) + ">";
  }
  return ends;
}

}  // namespace

std::string d406_tail_fault(std::string_view tail, bool whole, D406Stage follows) {
  // The tags are not kept: a tail holds tens of thousands of them.
  const TailNesting nesting = nesting_of(tail);
  // Nothing but blanks after the last tag.
  const size_t after = nesting.any ? nesting.last.end : 0;
  bool blanks = true;
  for (size_t i = after; i < tail.size(); ++i) blanks = blanks && std::isspace(static_cast<unsigned char>(tail[i]));
  if (blanks)
    for (const TailShape& s : kTailShapes)
      if (s.stage == follows && tail_fits(nesting, whole, s)) return {};
  return "partea scrisa de pasul dinainte, intreaga, la sfarsit (" + said_shape(follows) +
         " in elementele deschise cum le lasa lantul)";
}

namespace {

// `bytes` of the open file `h` from `at`: those of `view` where it has them,
// else read into `copy` (as many as the file gives).
std::string_view bytes_at(int16_t h, int64_t at, size_t bytes, const FileView& view, std::string& copy) {
  if (view.data()) return {static_cast<const char*>(view.data()), bytes};
  copy.assign(bytes, '\0');
  const ssize_t got = ::pread(h, copy.data(), bytes, static_cast<off_t>(at));
  copy.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return copy;
}

}  // namespace

void check_d406_before_append(const char* path, D406Stage follows, D406Period period) {
  if (plat::chain_copy_elsewhere(path)) fail_fast(kCopyElsewhere, std::getenv("SUITE_CHAIN_COPY"), path);
  if (plat::access_file(path) != 0) return;
  const D406Stage stage = d406_stage(path);
  int16_t h = OPEN(path, kModeRead);
  const int64_t size = file_length(h);
  // The head and the tail looked at where the file cache holds them (read
  // where the system gives no view): copied, they would be written into
  // memory the program never touched, a fault every few kilobytes. What
  // they lack is found before the file is changed below, and told in order.
  const size_t head_room = static_cast<size_t>(std::min<int64_t>(size, kHeadRoom));
  const int64_t tail_from = std::max<int64_t>(0, size - static_cast<int64_t>(kTailRoom));
  const size_t tail_room = static_cast<size_t>(size - tail_from);
  std::string head_lacks, tail_lacks;
  {
    const FileView head_view(h, 0, head_room), tail_view(h, static_cast<uint64_t>(tail_from), tail_room);
    std::string head_copy, tail_copy;
    const std::string_view head = bytes_at(h, 0, head_room, head_view, head_copy);
    const std::string_view tail = bytes_at(h, tail_from, tail_room, tail_view, tail_copy);
    head_lacks = head_fault(head, period, unit_folder(path));
    tail_lacks = d406_tail_fault(tail, tail_from == 0, follows);
  }
  CLOSE(h);
  // A text, an empty file, a system file's copy: none of the chain's parts.
  if (stage == D406Stage::unknown)
    fail_fast(kNotOfTheChain, path, ("partea scrisa de pasul dinainte (" + std::string(stage_said(follows)) + ")").c_str());
  if (!head_lacks.empty()) fail_fast(kNotOfTheChain, path, head_lacks.c_str());
  // A marked section (a header rewrite cut short, or a header counted
  // over a narrower range) that the file holds closed is recounted now; a
  // piece that still has to close it recounts it itself.
  const struct {
    SectionKind kind;
    D406Stage closed_from;
  } sections[] = {{SectionKind::entries, D406Stage::entries},
                  {SectionKind::sales_invoices, D406Stage::sales_closed},
                  {SectionKind::purchase_invoices, D406Stage::purchases_closed},
                  {SectionKind::payments, D406Stage::finished}};
  for (const auto& s : sections)
    if (stage >= s.closed_from && section_marked(path, s.kind)) settle_marked_section(path, s.kind);
  if (stage == D406Stage::finished) fail_fast(kFinished, path);
  if (stage != follows) fail_fast(kOutOfOrder, path, stage_said(stage), stage_said(follows));
  if (!tail_lacks.empty()) fail_fast(kNotOfTheChain, path, tail_lacks.c_str());
}

}  // namespace ledger
