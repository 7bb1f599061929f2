// Section headers of the finished D406 file: read, recounted and
// rewritten in place.
#include "auditfile/ledger/section_totals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace ledger {

namespace {

constexpr size_t kChunk = size_t{1} << 20;

// Calls visit(offset, line) for each line from `from` on, the line without
// its CR LF, until visit returns false or the file ends. False when the
// file cannot be read.
template <class Visit>
bool each_line(int fd, uint64_t from, Visit visit) {
  std::vector<char> buf(kChunk);
  size_t have = 0;
  uint64_t base = from;  // the file offset of buf[0]
  for (;;) {
    ssize_t n = ::pread(fd, buf.data() + have, buf.size() - have, static_cast<off_t>(base + have));
    if (n < 0) return false;
    have += static_cast<size_t>(n);
    size_t pos = 0;
    for (;;) {
      const char* start = buf.data() + pos;
      const char* nl = static_cast<const char*>(std::memchr(start, '\n', have - pos));
      if (!nl && n > 0) break;
      size_t len = nl ? static_cast<size_t>(nl - start) : have - pos;
      if (!nl && len == 0) return true;
      std::string_view line(start, len);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!visit(base + pos, line)) return true;
      if (!nl) return true;
      pos += len + 1;
    }
    // A line longer than the buffer makes room for itself.
    if (pos == 0 && have == buf.size()) buf.resize(buf.size() * 2);
    std::memmove(buf.data(), buf.data() + pos, have - pos);
    base += pos;
    have -= pos;
  }
}

// The offset of the first (`last` false) or last occurrence of `needle`
// in the file; -1 when there is none or the file cannot be read.
int64_t find_in_file(int fd, std::string_view needle, bool last) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  const int64_t size = st.st_size;
  const int64_t step = static_cast<int64_t>(kChunk);
  const int64_t overlap = static_cast<int64_t>(needle.size()) - 1;
  std::vector<char> buf(kChunk + needle.size());
  for (int64_t begin = last ? std::max<int64_t>(0, size - step) : 0; begin >= 0 && begin < size;) {
    const int64_t end = std::min(size, begin + step + overlap);
    ssize_t n = ::pread(fd, buf.data(), static_cast<size_t>(end - begin), static_cast<off_t>(begin));
    if (n < 0) return -1;
    int64_t found = -1;
    for (const char* p = buf.data(); const void* hit = ::memmem(p, static_cast<size_t>(buf.data() + n - p),
                                                                 needle.data(), needle.size());) {
      found = begin + (static_cast<const char*>(hit) - buf.data());
      if (!last) return found;
      p = static_cast<const char*>(hit) + 1;
    }
    if (found >= 0) return found;
    if (last) {
      if (begin == 0) break;
      begin = std::max<int64_t>(0, begin - step);
    } else {
      begin += step;
    }
  }
  return -1;
}

std::string_view trim_indent(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  return i == std::string_view::npos ? std::string_view() : line.substr(i);
}

// The text between <tag> and </tag> of a trimmed line that starts with
// <tag>; false when the line is no such element.
bool element_value(std::string_view trimmed, std::string_view tag, std::string_view& value) {
  if (trimmed.size() < tag.size() + 2 || trimmed[0] != '<' || trimmed.substr(1, tag.size()) != tag ||
      trimmed[tag.size() + 1] != '>')
    return false;
  std::string_view rest = trimmed.substr(tag.size() + 2);
  size_t close = rest.find("</");
  if (close == std::string_view::npos) return false;
  value = rest.substr(0, close);
  return true;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Takes a header line of the three into `lines`; `seen` marks which.
bool take_totals_line(uint64_t at, std::string_view line, TotalsLines& lines, unsigned& seen) {
  std::string_view t = trim_indent(line), value;
  if (element_value(t, "NumberOfEntries", value)) {
    uint64_t count = 0;
    if (value.empty() || value.size() > 18) return false;
    for (char c : value) {
      if (c < '0' || c > '9') return false;
      count = count * 10 + static_cast<uint64_t>(c - '0');
    }
    lines.entries = {at, std::string(line)};
    lines.values.entries = count;
    seen |= 1;
    return true;
  }
  if (element_value(t, "TotalDebit", value)) {
    if (!parse_hundredths(value, lines.values.debit)) return false;
    lines.debit = {at, std::string(line)};
    seen |= 2;
    return true;
  }
  if (element_value(t, "TotalCredit", value)) {
    if (!parse_hundredths(value, lines.values.credit)) return false;
    lines.credit = {at, std::string(line)};
    seen |= 4;
    return true;
  }
  return false;
}

struct KindTags {
  std::string_view start, end, entry, amount_holder;
  const char* said;  // what the screen calls the section
};

const KindTags& tags_of(SectionKind kind) {
  static const KindTags kTags[] = {
      {"<SalesInvoices>", "</SalesInvoices>", "<Invoice>", "<InvoiceLineAmount>", "facturilor catre clienti"},
      {"<PurchaseInvoices>", "</PurchaseInvoices>", "<Invoice>", "<InvoiceLineAmount>", "facturilor de la furnizori"},
      {"<Payments>", "</Payments>", "<Payment>", "<PaymentLineAmount>", "incasarilor si platilor"},
  };
  return kTags[static_cast<int>(kind)];
}

}  // namespace

bool read_totals_lines(int handle, std::string_view start, TotalsLines& lines) {
  const int64_t at = find_in_file(handle, start, false);
  unsigned seen = 0;
  bool first = true;
  bool read = at >= 0 && each_line(handle, static_cast<uint64_t>(at), [&](uint64_t offset, std::string_view line) {
    if (first) {
      first = false;
      return true;
    }
    return take_totals_line(offset, line, lines, seen) && seen != 7;
  });
  return read && seen == 7;
}

bool parse_hundredths(std::string_view text, int64_t& out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  int64_t v = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) v = v * 10 + (text[i] - '0');
  if (digits == 0 || digits > 15 || text.size() != i + 3 || text[i] != '.' || text[i + 1] < '0' || text[i + 1] > '9' ||
      text[i + 2] < '0' || text[i + 2] > '9')
    return false;
  v = v * 100 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
  out = negative ? -v : v;
  return true;
}

bool relay_line(std::string_view line, std::string_view tag, std::string_view value, std::string& out) {
  std::string_view t = trim_indent(line), old;
  if (!element_value(t, tag, old)) return false;
  std::string element = "<" + std::string(tag) + ">" + std::string(value) + "</" + std::string(tag) + ">";
  if (element.size() > line.size()) return false;
  const size_t indent = std::min(line.size() - t.size(), line.size() - element.size());
  out.assign(line.substr(0, indent));
  out += element;
  out.resize(line.size(), ' ');
  return true;
}

bool rewrite_totals(int handle, const TotalsLines& lines, const SectionTotals& totals) {
  char count[24], debit[kAmountRoom], credit[kAmountRoom];
  std::snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(totals.entries));
  const size_t nd = format_amount(static_cast<double>(totals.debit), debit);
  const size_t nc = format_amount(static_cast<double>(totals.credit), credit);
  struct Patch {
    const TotalsLines::Line* line;
    std::string_view tag, value;
    std::string text;
  } patches[] = {{&lines.entries, "NumberOfEntries", count, {}},
                 {&lines.debit, "TotalDebit", {debit, nd}, {}},
                 {&lines.credit, "TotalCredit", {credit, nc}, {}}};
  for (Patch& p : patches)
    if (!relay_line(p.line->text, p.tag, p.value, p.text)) return false;
  bool ok = true;
  for (const Patch& p : patches)
    if (p.text != p.line->text)
      ok = ::pwrite(handle, p.text.data(), p.text.size(), static_cast<off_t>(p.line->at)) ==
               static_cast<ssize_t>(p.text.size()) && ok;
  return ok;
}

Settled settle_section_totals(const char* path, SectionKind kind, SectionTotals* held_out) {
  const KindTags& tags = tags_of(kind);
  int16_t h = OPEN(path, kModeReadWrite);
  const int64_t start = find_in_file(h, tags.start, true);
  TotalsLines lines;
  unsigned seen = 0;
  SectionTotals held;
  bool in_entries = false, expect_amount = false, debit_side = false, ended = false, bad = false;
  const bool payments = kind == SectionKind::payments;
  bool read = start >= 0 && each_line(h, static_cast<uint64_t>(start), [&](uint64_t at, std::string_view line) {
    std::string_view t = trim_indent(line);
    if (t.empty() || t[0] != '<') return true;
    if (starts_with(t, tags.end)) {
      ended = true;
      return false;
    }
    if (!in_entries && take_totals_line(at, line, lines, seen)) return true;
    if (starts_with(t, tags.entry)) {
      ++held.entries;
      in_entries = true;
    } else if (starts_with(t, tags.amount_holder)) {
      expect_amount = true;
    } else if (payments && starts_with(t, "<DebitCreditIndicator>")) {
      debit_side = starts_with(t, "<DebitCreditIndicator>D<");
    } else if (expect_amount && starts_with(t, "<Amount>")) {
      std::string_view value;
      int64_t hundredths = 0;
      if (!element_value(t, "Amount", value) || !parse_hundredths(value, hundredths)) {
        bad = true;
        return false;
      }
      int64_t& into = payments ? (debit_side ? held.debit : held.credit)
                               : kind == SectionKind::sales_invoices ? held.credit : held.debit;
      into += hundredths;
      expect_amount = false;
    }
    return true;
  });
  Settled result = Settled::unchanged;
  SectionTotals nothing;
  if (!read || !ended || bad || (seen != 0 && seen != 7))
    result = Settled::not_corrected;
  else if (seen == 0)
    result = held == nothing ? Settled::unchanged : Settled::not_corrected;
  else if (!(held == lines.values))
    result = rewrite_totals(h, lines, held) ? Settled::corrected : Settled::not_corrected;
  CLOSE(h);
  if (held_out) *held_out = held;
  return result;
}

void settle_section_and_say(const char* path, SectionKind kind) {
  SectionTotals held;
  switch (settle_section_totals(path, kind, &held)) {
    case Settled::unchanged:
      return;
    case Settled::corrected:
      cprintf("\nNr. si totalurile %s: corectate (%llu scrise).", tags_of(kind).said,
              static_cast<unsigned long long>(held.entries));
      return;
    case Settled::not_corrected:
      cprintf("\nNr. si totalurile %s: necorectate (%llu scrise).\nRulati din nou cu aceleasi intervale.",
              tags_of(kind).said, static_cast<unsigned long long>(held.entries));
      return;
  }
}

}  // namespace ledger
