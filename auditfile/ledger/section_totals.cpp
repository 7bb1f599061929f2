// Section headers of the finished D406 file: read, recounted and
// rewritten in place.
#include "auditfile/ledger/section_totals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/fileio.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace ledger {

namespace {

constexpr size_t kChunk = size_t{1} << 20;

// The reading buffer of one recount, not zero-filled: both walks below
// share it.
struct Buffer {
  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kChunk);
  size_t size = kChunk;
  void grow(size_t keep) {
    auto more = std::make_unique_for_overwrite<char[]>(size * 2);
    std::memcpy(more.get(), bytes.get(), keep);
    bytes = std::move(more);
    size *= 2;
  }
};

// Calls visit(offset, line, text) for each line from `from` on: `line`
// without its CR LF, `text` the same without its indentation. Stops when
// visit returns false or the file ends. False when the file cannot be
// read. The lines are short: each is walked byte by byte, once.
template <class Visit>
bool each_line(int fd, uint64_t from, Buffer& buf, Visit visit) {
  size_t have = 0;
  uint64_t base = from;  // the file offset of buf.bytes[0]
  for (;;) {
    ssize_t n = ::pread(fd, buf.bytes.get() + have, buf.size - have, static_cast<off_t>(base + have));
    if (n < 0) return false;
    have += static_cast<size_t>(n);
    const char* const data = buf.bytes.get();
    const char* const end = data + have;
    const char* p = data;
    while (p < end) {
      const char* line = p;
      while (p < end && (*p == ' ' || *p == '\t')) ++p;
      const char* text = p;
      while (p < end && *p != '\n') ++p;
      if (p == end && n > 0) {
        p = line;  // an unfinished line waits for the next read
        break;
      }
      const char* stop = p > text && p[-1] == '\r' ? p - 1 : p;
      if (!visit(base + static_cast<uint64_t>(line - data), std::string_view(line, static_cast<size_t>(stop - line)),
                 std::string_view(text, static_cast<size_t>(stop - text))))
        return true;
      if (p == end) return true;
      ++p;
    }
    if (n == 0) return true;
    const size_t pos = static_cast<size_t>(p - data);
    // A line longer than the buffer makes room for itself.
    if (pos == 0 && have == buf.size) buf.grow(have);
    std::memmove(buf.bytes.get(), buf.bytes.get() + pos, have - pos);
    base += pos;
    have -= pos;
  }
}

// The offset of the first (`last` false) or last occurrence of `needle`
// in the file; -1 when there is none or the file cannot be read.
int64_t find_in_file(int fd, std::string_view needle, bool last, Buffer& buf) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  const int64_t size = st.st_size;
  const int64_t overlap = static_cast<int64_t>(needle.size()) - 1;
  const int64_t step = static_cast<int64_t>(buf.size) - overlap;
  char* const data = buf.bytes.get();
  for (int64_t begin = last ? std::max<int64_t>(0, size - step) : 0; begin >= 0 && begin < size;) {
    const int64_t end = std::min(size, begin + step + overlap);
    ssize_t n = ::pread(fd, data, static_cast<size_t>(end - begin), static_cast<off_t>(begin));
    if (n < 0) return -1;
    int64_t found = -1;
    for (const char* p = data;
         const void* hit = ::memmem(p, static_cast<size_t>(data + n - p), needle.data(), needle.size());) {
      found = begin + (static_cast<const char*>(hit) - data);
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

// Takes a header line of the three (`t` the line without its indentation)
// into `lines`; `seen` marks which.
bool take_totals_line(uint64_t at, std::string_view line, std::string_view t, TotalsLines& lines, unsigned& seen) {
  std::string_view value;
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
  const char* mark;  // the suffix of its mark
};

const KindTags& tags_of(SectionKind kind) {
  static const KindTags kTags[] = {
      {"<SalesInvoices>", "</SalesInvoices>", "<Invoice>", "<InvoiceLineAmount>", "facturilor catre clienti",
       ".sales.part"},
      {"<PurchaseInvoices>", "</PurchaseInvoices>", "<Invoice>", "<InvoiceLineAmount>", "facturilor de la furnizori",
       ".purchases.part"},
      {"<Payments>", "</Payments>", "<Payment>", "<PaymentLineAmount>", "incasarilor si platilor", ".payments.part"},
  };
  return kTags[static_cast<int>(kind)];
}

}  // namespace

bool read_totals_lines(int handle, std::string_view start, TotalsLines& lines) {
  Buffer buf;
  const int64_t at = find_in_file(handle, start, false, buf);
  unsigned seen = 0;
  bool first = true;
  auto take = [&](uint64_t offset, std::string_view line, std::string_view t) {
    if (first) {
      first = false;
      return true;
    }
    return take_totals_line(offset, line, t, lines, seen) && seen != 7;
  };
  bool read = at >= 0 && each_line(handle, static_cast<uint64_t>(at), buf, take);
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
  Buffer buf;
  const int64_t start = find_in_file(h, tags.start, true, buf);
  TotalsLines lines;
  unsigned seen = 0;
  SectionTotals held;
  bool in_entries = false, expect_amount = false, debit_side = false, ended = false, bad = false;
  const bool payments = kind == SectionKind::payments;
  // Only a few tags count; the first letter after '<' passes over the
  // rest of the lines at once.
  const char entry_letter = tags.entry[1];
  auto count = [&](uint64_t at, std::string_view line, std::string_view t) {
    if (t.size() < 2 || t[0] != '<') return true;
    const char letter = t[1];
    if (letter == '/') {
      if (!starts_with(t, tags.end)) return true;
      ended = true;
      return false;
    }
    if (!in_entries && (letter == 'N' || letter == 'T') && take_totals_line(at, line, t, lines, seen)) return true;
    if (letter == entry_letter) {
      if (starts_with(t, tags.entry)) {
        ++held.entries;
        in_entries = true;
      } else if (starts_with(t, tags.amount_holder)) {
        expect_amount = true;
      }
    } else if (letter == 'D') {
      if (payments && starts_with(t, "<DebitCreditIndicator>")) debit_side = starts_with(t, "<DebitCreditIndicator>D<");
    } else if (letter == 'A' && expect_amount && starts_with(t, "<Amount>")) {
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
  };
  bool read = start >= 0 && each_line(h, static_cast<uint64_t>(start), buf, count);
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

void mark_section_partial(const char* path, SectionKind kind) {
  const std::string mark = std::string(path) + tags_of(kind).mark;
  int fd = plat::open_file(mark.c_str(), plat::kWriteOnly | plat::kCreate);
  // Without its mark the section is recounted by no piece: said, so that
  // its header is not taken on trust.
  if (fd < 0) {
    cprintf("\nNu pot crea %s: nr. si totalurile %s nu vor fi verificate.", mark.c_str(), tags_of(kind).said);
    return;
  }
  ::close(fd);
}

void settle_marked_section(const char* path, SectionKind kind) {
  const std::string mark = std::string(path) + tags_of(kind).mark;
  if (plat::access_file(mark.c_str()) != 0) return;
  settle_section_and_say(path, kind);
  plat::unlink_file(mark.c_str());
}

}  // namespace ledger
