// Section headers of the finished D406 file: read, recounted and
// rewritten in place.
#include "auditfile/ledger/section_totals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"

namespace ledger {

namespace {

// The hundredths a text "-1234.56" of format_amount or fixed_two says,
// exactly.
HundredthsSum hundredths_of_text(std::string_view text) {
  HundredthsSum v = 0;
  return parse_hundredths(text, v) ? v : 0;
}

}  // namespace

size_t format_sum(HundredthsSum h, char* out) {
  const bool negative = h < 0;
  unsigned __int128 u = negative ? static_cast<unsigned __int128>(-(h + 1)) + 1 : static_cast<unsigned __int128>(h);
  char digits[kSumRoom];
  size_t n = 0;
  do digits[n++] = static_cast<char>('0' + static_cast<int>(u % 10)); while ((u /= 10) != 0);
  while (n < 3) digits[n++] = '0';
  char* p = out;
  if (negative) *p++ = '-';
  while (n > 2) *p++ = digits[--n];
  *p++ = '.';
  *p++ = digits[1];
  *p++ = digits[0];
  *p = '\0';
  return static_cast<size_t>(p - out);
}

HundredthsSum written_hundredths(double h) {
  if (plain_hundredths(h)) return static_cast<HundredthsSum>(static_cast<int64_t>(h));
  char text[kAmountRoom];
  return hundredths_of_text({text, format_amount(h, text)});
}

HundredthsSum written_lei(double lei) {
  // A quotient of whole hundredths is written as those hundredths' digits
  // (fixed_two through format_amount): they are what its text reads back.
  const double h = std::round(lei * 100);
  if (h / 100 == lei && plain_hundredths(h)) return static_cast<HundredthsSum>(static_cast<int64_t>(h));
  char text[kAmountRoom];
  return hundredths_of_text({text, fixed_two(lei, text)});
}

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

// A section's tags. The amount of an entry's line is the <Amount> right
// after its holder: the invoices' line amount (sales on the credit side,
// purchases on the debit one), a payment line's amount (on the side of its
// DebitCreditIndicator), a journal line's DebitAmount or CreditAmount.
struct KindTags {
  std::string_view start, end, entry, amount_holder, credit_holder;
  const char* said;  // what the screen calls the section
  const char* mark;  // the suffix of its mark
};

const KindTags& tags_of(SectionKind kind) {
  static const KindTags kTags[] = {
      {"<SalesInvoices>", "</SalesInvoices>", "<Invoice>", "<InvoiceLineAmount>", {}, "facturilor catre clienti",
       ".sales.part"},
      {"<PurchaseInvoices>", "</PurchaseInvoices>", "<Invoice>", "<InvoiceLineAmount>", {},
       "facturilor de la furnizori", ".purchases.part"},
      {"<Payments>", "</Payments>", "<Payment>", "<PaymentLineAmount>", {}, "incasarilor si platilor",
       ".payments.part"},
      {"<GeneralLedgerEntries>", "</GeneralLedgerEntries>", "<Transaction>", "<DebitAmount>", "<CreditAmount>",
       "notelor", ".entries.part"},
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

bool parse_hundredths(std::string_view text, HundredthsSum& out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  HundredthsSum v = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) v = v * 10 + (text[i] - '0');
  if (digits == 0 || digits > 36 || text.size() != i + 3 || text[i] != '.' || text[i + 1] < '0' || text[i + 1] > '9' ||
      text[i + 2] < '0' || text[i + 2] > '9')
    return false;
  v = v * 100 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
  out = negative ? -v : v;
  return true;
}

bool relay_line(std::string_view line, std::string_view tag, std::string_view value, std::string& out) {
  std::string_view t = trim_indent(line), old;
  if (!element_value(t, tag, old)) return false;
  // Appended piece by piece: a chain of + trips -Wrestrict in g++ 12's
  // Release build.
  std::string element;
  element.reserve(2 * tag.size() + value.size() + 5);
  element.append("<").append(tag).append(">").append(value).append("</").append(tag).append(">");
  if (element.size() > line.size()) return false;
  const size_t indent = std::min(line.size() - t.size(), line.size() - element.size());
  out.assign(line.substr(0, indent));
  out += element;
  out.resize(line.size(), ' ');
  return true;
}

bool relay_totals(const TotalsLines& lines, const SectionTotals& totals, TotalsPatch& patch) {
  char count[24], debit[kSumRoom], credit[kSumRoom];
  std::snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(totals.entries));
  const size_t nd = format_sum(totals.debit, debit);
  const size_t nc = format_sum(totals.credit, credit);
  const struct {
    const TotalsLines::Line& line;
    std::string_view tag, value;
  } wanted[] = {{lines.entries, "NumberOfEntries", count},
                {lines.debit, "TotalDebit", {debit, nd}},
                {lines.credit, "TotalCredit", {credit, nc}}};
  patch.lines.clear();
  for (const auto& w : wanted) {
    std::string text;
    if (!relay_line(w.line.text, w.tag, w.value, text)) return false;
    if (text != w.line.text) patch.lines.push_back({w.line.at, std::move(text)});
  }
  return true;
}

bool write_totals_patch(const char* path, const TotalsPatch& patch) {
  if (patch.lines.empty()) return true;
  // The file is final: it is claimed for the few bytes, as for any write.
  claim_for_writing(path);
  int16_t h = OPEN(path, kModeReadWrite);
  bool ok = true;
  for (const TotalsPatch::Line& l : patch.lines)
    ok = ::pwrite(h, l.text.data(), l.text.size(), static_cast<off_t>(l.at)) == static_cast<ssize_t>(l.text.size()) &&
         ok;
  // Synced before the caller removes the mark of the rewrite.
  ok = ::fsync(h) == 0 && ok;
  CLOSE(h);
  return ok;
}

Recount recount_section(const char* path, SectionKind kind) {
  const KindTags& tags = tags_of(kind);
  int16_t h = OPEN(path, kModeRead);
  Buffer buf;
  const int64_t start = find_in_file(h, tags.start, true, buf);
  TotalsLines lines;
  unsigned seen = 0;
  Recount r;
  SectionTotals& held = r.held;
  bool in_entries = false, expect_amount = false, debit_side = false, ended = false, bad = false;
  const bool payments = kind == SectionKind::payments, journal = kind == SectionKind::entries;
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
    if (journal) {
      if (letter == 'T' && starts_with(t, tags.entry)) {
        ++held.entries;
        in_entries = true;
      } else if ((letter == 'D' || letter == 'C') && (starts_with(t, tags.amount_holder) ||
                                                      starts_with(t, tags.credit_holder))) {
        expect_amount = true;
        debit_side = letter == 'D';
      }
    } else if (letter == entry_letter) {
      if (starts_with(t, tags.entry)) {
        ++held.entries;
        in_entries = true;
      } else if (starts_with(t, tags.amount_holder)) {
        expect_amount = true;
      }
    } else if (letter == 'D') {
      if (payments && starts_with(t, "<DebitCreditIndicator>")) debit_side = starts_with(t, "<DebitCreditIndicator>D<");
    }
    if (letter == 'A' && expect_amount && starts_with(t, "<Amount>")) {
      std::string_view value;
      HundredthsSum hundredths = 0;
      if (!element_value(t, "Amount", value) || !parse_hundredths(value, hundredths)) {
        bad = true;
        return false;
      }
      HundredthsSum& into = payments || journal ? (debit_side ? held.debit : held.credit)
                               : kind == SectionKind::sales_invoices ? held.credit : held.debit;
      into += hundredths;
      expect_amount = false;
    }
    return true;
  };
  bool read = start >= 0 && each_line(h, static_cast<uint64_t>(start), buf, count);
  CLOSE(h);
  SectionTotals nothing;
  if (!read || !ended || bad || (seen != 0 && seen != 7))
    r.result = Settled::not_corrected;
  else if (seen == 0)
    r.result = held == nothing ? Settled::unchanged : Settled::not_corrected;
  else if (held == lines.values)
    r.result = Settled::unchanged;
  else
    r.result = relay_totals(lines, held, r.patch) ? Settled::corrected : Settled::not_corrected;
  return r;
}

Settled settle_section_totals(const char* path, SectionKind kind, SectionTotals* held_out) {
  Recount r = recount_section(path, kind);
  if (r.result == Settled::corrected && !write_totals_patch(path, r.patch)) r.result = Settled::not_corrected;
  if (held_out) *held_out = r.held;
  return r.result;
}

namespace {

// ---- the marks ----
// A mark says only that a section's header must be made what the section
// holds: whatever the mark holds (it is written empty) is never read, and
// the header is always recounted from the file. Every mark is set, found
// and removed here.

std::string mark_of(const char* path, SectionKind kind) { return std::string(path) + tags_of(kind).mark; }

constexpr SectionKind kMarkedKinds[] = {SectionKind::entries, SectionKind::sales_invoices,
                                        SectionKind::purchase_invoices, SectionKind::payments};

// Whatever stands at the mark's name (a file of any content, a link, even a
// dangling one, a folder) is a mark.
bool mark_present(const std::string& mark) {
  struct stat st;
  return ::lstat(plat::local_path(mark).c_str(), &st) == 0;
}

// A mark that stays would make a later piece recount again, or refuse:
// one that cannot be removed stops the program, named with what to do.
constexpr char kMarkNotRemoved[] =
    "\nMarcajul %s nu poate fi sters (%s).\nStergeti-l si reluati de la pasul 1.";

void remove_mark(const std::string& mark) {
  if (!mark_present(mark)) return;
  if (::unlink(plat::local_path(mark).c_str()) != 0) fail_fast(kMarkNotRemoved, mark.c_str(), std::strerror(errno));
}

// Creates an empty mark; false when it cannot be created.
bool set_mark(const std::string& mark) {
  if (mark_present(mark)) return true;
  int fd = plat::open_file(mark.c_str(), plat::kWriteOnly | plat::kCreate);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A header rewritten in place: the mark set before the first line is
// written and removed once every line is written and synced, so that a
// rewrite cut short always leaves it. A mark that stood before stays: the
// header it marks still waits for its recount. False when the mark cannot
// be set or a line not written (the mark then stays when it was set).
bool rewrite_with_mark(const char* path, SectionKind kind, const TotalsPatch& patch) {
  if (patch.lines.empty()) return true;
  const std::string mark = mark_of(path, kind);
  const bool waiting = mark_present(mark);
  if (!set_mark(mark) || !write_totals_patch(path, patch)) return false;
  if (!waiting) remove_mark(mark);
  return true;
}

constexpr char kCorrected[] = "\nNr. si totalurile %s: corectate (%llu scrise).";
constexpr char kNotCorrected[] = "\nNr. si totalurile %s: necorectate (%llu scrise).\nRulati din nou cu aceleasi intervale.";
constexpr char kNotRewritten[] = "\nNr. si totalurile %s: nerescrise in fisierul %s.";

}  // namespace

bool section_marked(const char* path, SectionKind kind) { return mark_present(mark_of(path, kind)); }

void drop_marks(const char* path) {
  for (SectionKind kind : kMarkedKinds) remove_mark(mark_of(path, kind));
}

void settle_marked_section(const char* path, SectionKind kind) {
  Recount r = recount_section(path, kind);
  const auto held = static_cast<unsigned long long>(r.held.entries);
  if (r.result == Settled::not_corrected) fail_fast(kNotCorrected, tags_of(kind).said, held);
  if (r.result == Settled::corrected) {
    if (!write_totals_patch(path, r.patch)) fail_fast(kNotRewritten, tags_of(kind).said, path);
    cprintf(kCorrected, tags_of(kind).said, held);
  }
  remove_mark(mark_of(path, kind));
}

bool write_lowering(const char* path, const EntryLowering& l) {
  return rewrite_with_mark(path, SectionKind::entries, l.patch);
}

void SectionEnd::prepare(const char* path, SectionKind kind, bool narrowed, bool opens, bool closes) {
  path_ = path;
  kind_ = kind;
  mark_ = narrowed && !opens;
  settle_ = closes && !opens && (mark_ || mark_present(mark_of(path, kind)));
  if (!settle_) return;
  xml_out.flush();
  recount_ = recount_section(path, kind);
  if (recount_.result == Settled::not_corrected)
    fail_fast(kNotCorrected, tags_of(kind).said, static_cast<unsigned long long>(recount_.held.entries));
}

void SectionEnd::finish() {
  const std::string mark = mark_of(path_.c_str(), kind_);
  // Without its mark no piece would recount the section, nor finish a
  // rewrite cut short: the program stops, so that a chain keeps the file
  // it had.
  const bool rewrite = settle_ && recount_.result == Settled::corrected;
  if (((mark_ && !settle_) || rewrite) && !set_mark(mark))
    fail_after_part("\nNu pot crea %s: nr. si totalurile %s nu pot fi verificate.", mark.c_str(),
                    tags_of(kind_).said);
  if (!settle_) return;
  if (rewrite) {
    if (!write_totals_patch(path_.c_str(), recount_.patch))
      fail_after_part(kNotRewritten, tags_of(kind_).said, path_.c_str());
    cprintf(kCorrected, tags_of(kind_).said, static_cast<unsigned long long>(recount_.held.entries));
  }
  remove_mark(mark);
}

void write_totals_lines(std::string_view indent, uint64_t entries, HundredthsSum debit, HundredthsSum credit,
                        bool room) {
  // Wide enough for any count and any total of amounts the writers can
  // write (a million amounts of 16 integer digits).
  constexpr size_t kRoom = 24;
  char count[24], debit_text[kSumRoom], credit_text[kSumRoom];
  const std::pair<std::string_view, std::string_view> lines[] = {
      {"NumberOfEntries", {count, format_uint(entries, count)}},
      {"TotalDebit", {debit_text, format_sum(debit, debit_text)}},
      {"TotalCredit", {credit_text, format_sum(credit, credit_text)}}};
  XmlWriter& o = xml_out;
  for (const auto& [tag, value] : lines) {
    o.raw(indent).raw('<').raw(tag).raw('>').raw(value).raw("</").raw(tag).raw('>');
    if (room && value.size() < kRoom) o.raw(std::string(kRoom - value.size(), ' '));
    o.eol();
  }
}

void mark_section_partial(const char* path, SectionKind kind) {
  SectionEnd end;
  end.prepare(path, kind, true, false, false);
  end.finish();
}

}  // namespace ledger
