// The end of the D406 file read back to its last landmark tag, and the
// check of every appending piece.
#include "auditfile/ledger/d406_state.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "auditfile/ledger/section_totals.h"
#include "platform/fileio.h"
#include "toolkit/console.h"
#include "toolkit/files.h"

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
    "\nFisierul %s nu este un fisier D406 scris de pasii de dinainte (%s):"
    "\nnu i se adauga nimic. Reluati de la pasul 1.";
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

namespace {

// Whether the file begins as the chain's first step writes it: the XML
// declaration, then the AuditFile root of the D406 namespace and its
// Header, within the first kilobytes. Reads those only.
bool d406_head(const char* path) {
  int16_t h = OPEN(path, kModeRead);
  char head[8192];
  const ssize_t n = ::pread(h, head, sizeof head, 0);
  CLOSE(h);
  if (n <= 0) return false;
  const std::string_view text(head, static_cast<size_t>(n));
  const size_t root = text.find("<AuditFile");
  return text.substr(0, 5) == "<?xml" && root != std::string_view::npos &&
         text.find("mfp:anaf:dgti:d406", root) != std::string_view::npos &&
         text.find("<Header>", root) != std::string_view::npos;
}

}  // namespace

bool d406_journal_open(const char* path) {
  const Landmark* l = last_landmark(path);
  return l && (l->tag == "<Journal>" || l->tag == "<Transaction>");
}

void check_d406_before_append(const char* path, D406Stage follows) {
  if (plat::access_file(path) != 0) return;
  const D406Stage stage = d406_stage(path);
  // In a chain, anything but a file its earlier pieces wrote (a text, an
  // empty file, a system file's copy) is refused as it is, whatever it ends
  // with. A piece run alone (by hand, or on a test's stand-in for the
  // earlier pieces) takes a file without any part of the chain, writing
  // its own part alone.
  if (plat::chain_piece() && (stage == D406Stage::unknown || !d406_head(path)))
    fail_fast(kNotOfTheChain, path, stage == D406Stage::unknown ? "fara niciuna din partile lui" : "alt inceput");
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
  if (stage == follows || stage == D406Stage::unknown) return;
  if (stage == D406Stage::finished) fail_fast(kFinished, path);
  fail_fast(kOutOfOrder, path, stage_said(stage), stage_said(follows));
}

}  // namespace ledger
