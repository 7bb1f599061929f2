// The D406 reader's tables looked up by name, and the rare parts of its
// loop: the prolog, the root's attributes, comments, PIs, references, a
// simple element's text cut by comments, and the judging of simple values.
#include "auditfile/readback/d406_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace readback::scan {

using namespace tables;

namespace {

constexpr std::string_view kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// Plain range tests rather than isalpha(), so the result does not depend on the locale. The colon
// is no name character here: callers split a prefix off first, and a second colon then makes the
// name fail.
bool ascii_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ascii_name_char(char c) {
  return ascii_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// An NCName of ASCII letters, digits, '_', '-', '.' (a name of other
// letters is not decided here).
bool ascii_ncname(std::string_view n) {
  if (n.empty() || !ascii_name_start(n[0])) return false;
  for (char c : n)
    if (!ascii_name_char(c)) return false;
  return true;
}

// Folds A to Z alone; other bytes must be equal as they stand. It serves the encoding's name and
// the reserved target "xml".
bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The code point of the UTF-8 sequence at `p` (< e), a Char of XML but
// '\r'; `p` moved past it. -1: not one.
long next_char(const char*& p, const char* e) {
  // Read as unsigned, since a plain char may be signed and bytes from 0x80 up would then be
  // negative in the comparisons below. The first byte is read without a check, so the caller must
  // make sure that p < e.
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  const size_t left = static_cast<size_t>(e - p);
  const unsigned c = u[0];
  long cp;
  size_t n;
  if (c < 0x80) {
    cp = c;
    n = 1;
    if (c < 0x20 && c != '\t' && c != '\n') return -1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    // The branch starts at 0xC2 because 0xC0 and 0xC1 could only begin an overlong form of an
    // ASCII character.
    if (left < 2 || (u[1] & 0xC0) != 0x80) return -1;
    cp = ((c & 0x1F) << 6) | (u[1] & 0x3F);
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || (u[1] & 0xC0) != 0x80 || (u[2] & 0xC0) != 0x80) return -1;
    cp = ((c & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
    // Refuses overlong forms (below 0x800), the surrogates, and U+FFFE and U+FFFF, which XML does
    // not allow. The bytes E2 82 AC give 0x2000 + 0x80 + 0x2C = 0x20AC and pass.
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0xFFFE) return -1;
    n = 3;
  } else if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || (u[1] & 0xC0) != 0x80 || (u[2] & 0xC0) != 0x80 || (u[3] & 0xC0) != 0x80) return -1;
    cp = ((c & 0x07) << 18) | ((u[1] & 0x3F) << 12) | ((u[2] & 0x3F) << 6) | (u[3] & 0x3F);
    // The first byte alone does not settle the range: F0 can still begin an overlong form and F4 a
    // value past 0x10FFFF.
    if (cp < 0x10000 || cp > 0x10FFFF) return -1;
    n = 4;
  } else {
    return -1;
  }
  // `p` moves on success alone, so after a -1 it still points at the offending byte.
  p += n;
  return cp;
}

// The inverse of next_char() without its checks: the caller must have refused surrogates and
// values past 0x10FFFF. For 0xE9 it writes C3 A9.
void put_utf8(std::string& out, long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Characters [b, e) of a comment's or PI's body, none '\r'.
bool chars_only(const char* b, const char* e) {
  while (b < e)
    if (next_char(b, e) < 0) return false;
  return true;
}

// Takes '\r' too, as the prolog and the root's tag are scanned as raw bytes, where a line may end
// in CR LF; texts refuse it in next_char().
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A value of a type whose blanks collapse, without its leading and
// trailing blanks (a '\r' never reaches here).
std::string_view collapse_ends(std::string_view v) {
  while (!v.empty() && blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && blank(v.back())) v.remove_suffix(1);
  return v;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Sure decimals: [+-]?d+(.d+)? with raw digit counts within the facets;
// raw counts bound the significant ones, so a value within them is valid.
bool decimal_ok(std::string_view v, const SimpleRow& f) {
  // With a total of 5 and a fraction of 2, "007.50" passes with 3 + 2 raw digits, while "0007.50"
  // has 6 and is refused although its value is the same. Such a false means "not decided here",
  // not that the value is surely invalid.
  v = collapse_ends(v);
  size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  size_t whole = 0, frac = 0;
  while (i < v.size() && digit(v[i])) ++i, ++whole;
  // Digits are required on both sides of a point, so ".5" and "5." are left undecided.
  if (whole == 0) return false;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && digit(v[i])) ++i, ++frac;
    if (frac == 0) return false;
  }
  if (i != v.size()) return false;
  const size_t total = f.total ? f.total : 18;  // a plain decimal: no more than any validator surely holds
  return whole + frac <= total && (f.fraction == kAnyFraction || frac <= f.fraction);
}

// `sign_minus` is false for the non-negative type, so a "-0" is refused there rather than looked
// into.
bool integer_ok(std::string_view v, bool sign_minus) {
  v = collapse_ends(v);
  size_t i = 0;
  if (i < v.size() && (v[i] == '+' || (sign_minus && v[i] == '-'))) ++i;
  // Marks the place after the sign, so that the sign does not count towards the 18 digits and a
  // sign standing alone fails. Numbers of up to 18 digits fit a signed 64-bit integer.
  const size_t first = i;
  while (i < v.size() && digit(v[i])) ++i;
  return i == v.size() && i > first && i - first <= 18;
}

// Does not check its two characters; date_ok() and time_ok() test for digits before they call it.
int two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// YYYY-MM-DD, a day the calendar has, year 0001 to 9999, no time zone,
// no blank around it (a validator in use refuses a date between blanks).
bool date_ok(std::string_view v) {
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!digit(v[i])) return false;
  const int y = two(v.data()) * 100 + two(v.data() + 2), m = two(v.data() + 5), d = two(v.data() + 8);
  // The month is checked before it is used as an index into kDays below.
  if (y == 0 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February gets its 29th day by the Gregorian rule: 2024-02-29 and 2000-02-29 pass, 1900-02-29
  // does not.
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// hh:mm:ss, no fraction, no time zone, not 24:00:00, no blank around it.
bool time_ok(std::string_view v) {
  if (v.size() != 8 || v[2] != ':' || v[5] != ':') return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (!digit(v[i])) return false;
  // Seconds end at 59, so a leap second's 60 is refused.
  return two(v.data()) < 24 && two(v.data() + 3) < 60 && two(v.data() + 6) < 60;
}

// Empty, or an optional http:// or https:// and then letters, digits and
// . _ ~ / - only, no blank around them: a URI reference every validator
// takes.
bool uri_ok(std::string_view v) {
  for (std::string_view scheme : {"http://", "https://"})
    if (v.substr(0, scheme.size()) == scheme) {
      v.remove_prefix(scheme.size());
      if (v.empty() || v[0] == '/') return false;
      break;
    }
  // The colon is not among the characters taken, so another scheme, a port or a scheme in capitals
  // fails here.
  for (char c : v)
    if (!(ascii_name_char(c) || c == '~' || c == '/')) return false;
  return true;
}

}  // namespace

// ---- the tables ----

Name name_of(Decl d) { return d >= 1 && d <= kDeclCount ? kDecl[d].name : 0; }

Name name_id(std::string_view local) {
  // Looked up for every element the general reader meets: by hash.
  static const std::unordered_map<std::string_view, Name> numbers = [] {
    // The keys are views of the table's own texts, not copies. The map is filled once, inside the
    // initialisation of a local static, which C++ makes safe when several threads arrive at once;
    // afterwards it is only read.
    std::unordered_map<std::string_view, Name> m;
    for (Name n = 1; n <= kNameCount; ++n) m.emplace(kNameText[n], n);
    return m;
  }();
  const auto it = numbers.find(local);
  // Numbers start at 1, which leaves 0 free to say that the schema has no such name.
  return it == numbers.end() ? 0 : it->second;
}

std::string_view name_text(Name n) { return n <= kNameCount ? kNameText[n] : std::string_view(); }

Decl root() { return 1; }

// Looks through all states of the parent's type, so it tells whether the name can occur somewhere
// in that parent, not whether it may come next. It gives 0 for a parent out of range, of simple
// content, or without such a child.
Decl child(Decl parent, Name name) {
  if (parent < 1 || parent > kDeclCount || kDecl[parent].complex == 0) return 0;
  const TypeRow& t = kType[kDecl[parent].complex];
  for (uint16_t st = t.first; st < t.end; ++st)
    for (uint16_t i = kState[st].first; i < kState[st].end; ++i)
      if (kDecl[kTrans[i].decl].name == name) return kTrans[i].decl;
  return 0;
}

size_t decl_count() { return kDeclCount; }

// ---- the validator ----

Validator::Validator(std::string_view doc, std::string_view ns) : s_(new State) {
  s_->doc = doc;
  s_->ns = std::string(ns);
  // One entry more than there are declarations, so that a Decl, which counts from 1, is the index
  // itself.
  s_->stops.assign(kDeclCount + 1, 0);
}

Validator::~Validator() { delete s_; }

// The object moved from holds a null state: it can be destroyed or assigned to, but its other
// methods would dereference null.
Validator::Validator(Validator&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }

Validator& Validator::operator=(Validator&& other) noexcept {
  // The old state passes to `other` and is freed with it; assigning an object to itself changes
  // nothing.
  std::swap(s_, other.s_);
  return *this;
}

// Puts the position, depth and fault back to the start but leaves the stops as set, so they carry
// over from one run to the next until clear_stops().
void Validator::start_document() {
  State& s = *s_;
  s.pos = 0;
  s.phase = State::kProlog;
  s.depth = s.base = 0;
  s.sibling = 0;
  s.stopped_at = SIZE_MAX;
  s.why.clear();
}

// Begins in the middle of the document: `open` is the chain of elements around position `at`,
// outermost first, and `child_decl` the element whose run starts there. The prolog and the root's
// tag are still read from the front, since the prefixes used further on are declared there; then
// the position jumps to `at`.
void Validator::start_siblings(std::span<const Decl> open, Decl child_decl, size_t at) {
  State& s = *s_;
  start_document();
  // The innermost open element must have exactly this declaration as its child, and `at` must lie
  // inside the document; start_document() has run by now, so the fault below is not wiped.
  if (open.empty() || open.size() >= State::kMaxDepth || child(open.back(), name_of(child_decl)) != child_decl ||
      at >= s.doc.size()) {
    // fail() only writes the words, so the phase is set separately; the min() keeps the reported
    // place within the document when `at` is past it.
    s.fail("a run of elements asked for where the schema has none", s.doc.data() + std::min(at, s.doc.size()));
    s.phase = State::kFaulted;
    return;
  }
  // The root's namespace declarations, from its start tag.
  if (!s.prolog()) {
    s.phase = State::kFaulted;
    return;
  }
  // prolog() leaves the position on the root's '<'; one step further the name begins, and
  // root_attributes() expects to start right behind that name.
  const char* p = s.doc.data() + s.pos + 1;
  const char* e = s.doc.data() + s.doc.size();
  while (p < e && !detail::ends_name(*p)) ++p;
  bool empty = false;
  if (!s.root_attributes(p, empty)) {
    s.phase = State::kFaulted;
    return;
  }
  // The ancestors' start tags are not read in this run, so there is no written name to record for
  // them; position and length are set to 0.
  for (size_t i = 0; i < open.size(); ++i) {
    s.decl[i] = open[i];
    s.state[i] = 0;
    s.qname_at[i] = 0;
    s.qname_len[i] = 0;
  }
  s.depth = s.base = static_cast<int>(open.size());
  s.sibling = child_decl;
  s.pos = at;
  s.phase = State::kBody;
}

// A number outside the table, such as the 0 that child() gives for no match, is ignored and sets
// no stop.
void Validator::stop_before(Decl d) {
  if (d >= 1 && d <= kDeclCount) {
    s_->stops[d] = 1;
    s_->any_stop = true;
  }
}

void Validator::clear_stops() {
  std::fill(s_->stops.begin(), s_->stops.end(), 0);
  s_->any_stop = false;
}

// Steps over a run of `child_decl` elements from the current position up to `to` without reading
// them; the caller answers for their content and for there being at least one. On false nothing
// has changed. It is refused outside the body, in a run begun by start_siblings(), with no element
// open, or when `to` is not ahead.
bool Validator::take_siblings(Decl child_decl, size_t to) {
  State& s = *s_;
  if (s.phase != State::kBody || s.sibling || s.depth == 0 || to <= s.pos || to > s.doc.size()) return false;
  const uint16_t st = s.state[s.depth - 1];
  // The state reached from `from` by one such child, or -1 where the schema does not allow it
  // there.
  auto step = [&](uint16_t from) -> int {
    for (uint16_t i = kState[from].first; i < kState[from].end; ++i)
      if (kTrans[i].decl == child_decl) return kTrans[i].next;
    return -1;
  };
  const int once = step(st);
  // The second step must stay in the state the first one reached, as the number of elements
  // skipped is not known. If the child leads from state 4 to 7 and from 7 to 7 again, one element
  // or a thousand end in 7; if the second led elsewhere or nowhere, the count would matter.
  if (once < 0 || step(static_cast<uint16_t>(once)) != once) return false;
  s.state[s.depth - 1] = static_cast<uint16_t>(once);
  s.pos = to;
  return true;
}

const std::string& Validator::fault() const { return s_->why; }

// ---- the rare parts ----

bool Validator::State::fail(const char* what, const char* at) { return fail_name(what, nullptr, 0, at); }

// Returns false in all cases, so that callers can write `return fail(...)`. `at` must point into
// the document, as the byte offset is taken from its start.
bool Validator::State::fail_name(const char* what, const char* name, size_t len, const char* at) {
  char where[48];
  std::snprintf(where, sizeof where, " at byte %zu", static_cast<size_t>(at - doc.data()));
  why.assign(what);
  // The name may come straight from the document, so at most 64 bytes of it go into the message.
  if (name) why.append(1, ' ').append(name, std::min<size_t>(len, 64));
  why.append(where);
  return false;
}

// Chooses the words alone and returns false on each path: a prefix found among the declared ones
// means another namespace, one not found is undeclared, and an empty one is an element written
// without a prefix.
bool Validator::State::element_prefix(const char* q, size_t len, const char* at) {
  for (int i = 0; i < prefix_count; ++i)
    if (prefixes[i].name == std::string_view(q, len)) return fail("an element of another namespace", at);
  return fail(len ? "an element of an undeclared prefix" : "an element of no namespace or another one", at);
}

// Reads up to the root's '<' and leaves `pos` on it, where start_siblings() picks up. A byte order
// mark, if there is one, may stand only at the very front.
bool Validator::State::prolog() {
  const char* b = doc.data();
  const char* e = b + doc.size();
  const char* p = b;
  if (e - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  // The blank after "xml" tells the declaration from a processing instruction whose target merely
  // begins so, such as xml-stylesheet, which goes to pi() below.
  if (e - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && blank(p[5])) {
    // version, then encoding and standalone if given, in that order.
    p += 5;
    // Moves `p` only when the whole name, '=' and quoted value match, so a missing optional part
    // leaves the place unchanged for the next attempt.
    auto pseudo = [&](std::string_view name, std::string_view& value) -> bool {
      const char* q = p;
      if (q == e || !blank(*q)) return false;
      while (q < e && blank(*q)) ++q;
      if (static_cast<size_t>(e - q) < name.size() || std::string_view(q, name.size()) != name) return false;
      q += name.size();
      while (q < e && blank(*q)) ++q;
      if (q == e || *q != '=') return false;
      ++q;
      while (q < e && blank(*q)) ++q;
      if (q == e || (*q != '"' && *q != '\'')) return false;
      const char quote = *q++;
      const char* v = q;
      while (q < e && *q != quote && *q != '<' && *q != '>') ++q;
      if (q == e || *q != quote) return false;
      value = std::string_view(v, static_cast<size_t>(q - v));
      p = q + 1;
      return true;
    };
    std::string_view v;
    if (!pseudo("version", v) || v != "1.0") return fail("an XML declaration not of version 1.0", p);
    // The order of the calls enforces the order of the parts: with standalone first, this attempt
    // fails quietly, standalone is taken, and the encoding left over then fails the test for the
    // closing mark.
    if (pseudo("encoding", v) && !equal_nocase(v, "UTF-8")) return fail("an encoding other than UTF-8", p);
    if (pseudo("standalone", v) && v != "yes" && v != "no") return fail("a bad XML declaration", p);
    while (p < e && blank(*p)) ++p;
    if (e - p < 2 || p[0] != '?' || p[1] != '>') return fail("a bad XML declaration", p);
    p += 2;
  }
  for (;;) {
    while (p < e && blank(*p)) ++p;
    if (p == e) return fail("no root element", p);
    if (*p != '<') return fail("text before the root", p);
    if (e - p >= 2 && p[1] == '?') {
      if (!pi(p)) return false;
    } else if (e - p >= 2 && p[1] == '!') {
      // comment() also refuses a DOCTYPE, so no entities can be declared before the root is
      // reached.
      if (!comment(p)) return false;
    } else {
      pos = static_cast<size_t>(p - b);
      return true;
    }
  }
}

// Takes `p` behind the root's name and leaves it behind the tag. All attributes are collected
// before their prefixes are looked up, because a declaration may stand after the attribute that
// uses it.
bool Validator::State::root_attributes(const char*& p, bool& empty) {
  const char* e = doc.data() + doc.size();
  default_in_ns = false;
  prefix_count = 0;
  struct Attr {
    std::string_view prefix, local, value;
  };
  Attr attrs[16];
  int n = 0;
  for (;;) {
    const char* q = p;
    while (p < e && blank(*p)) ++p;
    if (p == e) return fail("the file ends inside the root's tag", p);
    if (*p == '>') {
      ++p;
      empty = false;
      break;
    }
    if (*p == '/') {
      if (e - p < 2 || p[1] != '>') return fail("a bad root tag", p);
      p += 2;
      empty = true;
      break;
    }
    // No blank was passed since the last attribute or the name, as in a="1"b="2", which XML does
    // not allow.
    if (q == p) return fail("a bad root tag", p);
    const char* name = p;
    while (p < e && *p != '=' && !blank(*p) && *p != '>' && *p != '/') ++p;
    const std::string_view qname(name, static_cast<size_t>(p - name));
    while (p < e && blank(*p)) ++p;
    if (p == e || *p != '=') return fail("a bad attribute of the root", name);
    ++p;
    while (p < e && blank(*p)) ++p;
    if (p == e || (*p != '"' && *p != '\'')) return fail("a bad attribute of the root", name);
    const char quote = *p++;
    const char* v = p;
    while (p < e && *p != quote) {
      // No reference, no '<', no blank but the space: a value as written.
      if (*p == '<' || *p == '&' || *p == '\t' || *p == '\n' || *p == '\r')
        return fail("an attribute value of the root not decided here", p);
      ++p;
    }
    if (p == e) return fail("the file ends inside the root's tag", p);
    const std::string_view value(v, static_cast<size_t>(p - v));
    ++p;
    if (!chars_only(value.data(), value.data() + value.size())) return fail("bad characters in an attribute", v);
    // Tested before the store below, which keeps the index within the 16 places of `attrs`.
    if (n == 16) return fail("too many attributes on the root", name);
    const size_t colon = qname.find(':');
    Attr a{colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon),
           colon == std::string_view::npos ? qname : qname.substr(colon + 1), value};
    // With a colon the part before it must be a name too, so ":a" fails; a second colon stays in
    // the local part and fails there.
    if ((colon != std::string_view::npos && !ascii_ncname(a.prefix)) || !ascii_ncname(a.local))
      return fail("an attribute name not decided here", name);
    // Compares the names as written; the same attribute under two different prefixes is caught
    // further down, once the bindings are known.
    for (int i = 0; i < n; ++i)
      if (attrs[i].prefix == a.prefix && attrs[i].local == a.local) return fail("an attribute given twice", name);
    attrs[n++] = a;
  }
  // Namespace declarations first, then the schema-instance attributes.
  for (int i = 0; i < n; ++i) {
    const Attr& a = attrs[i];
    if (a.prefix.empty() && a.local == "xmlns") {
      default_in_ns = a.value == ns;
    } else if (a.prefix == "xmlns") {
      // A prefix cannot be bound to an empty name by the rules of XML namespaces, and the names
      // reserved for xml and xmlns are left undecided altogether.
      if (a.value.empty() || a.local == "xml" || a.local == "xmlns" || a.value == "http://www.w3.org/XML/1998/namespace" ||
          a.value == "http://www.w3.org/2000/xmlns/")
        return fail("a reserved namespace declaration", p);
      if (prefix_count == kMaxPrefixes) return fail("too many namespace declarations", p);
      // Just the comparison with the expected namespace is kept, not the URI; element_prefix()
      // needs no more than the name to word its fault.
      prefixes[prefix_count++] = Prefix{a.local, a.value == ns};
    }
  }
  for (int i = 0; i < n; ++i) {
    const Attr& a = attrs[i];
    if ((a.prefix.empty() && a.local == "xmlns") || a.prefix == "xmlns") continue;
    if (a.prefix.empty()) return fail("an attribute of the root not decided here", p);
    const Attr* bound = nullptr;
    // At most one declaration can match, as an attribute given twice was refused above.
    for (int j = 0; j < n; ++j)
      if (attrs[j].prefix == "xmlns" && attrs[j].local == a.prefix) bound = &attrs[j];
    if (!bound || bound->value != kXsi) return fail("an attribute of the root not decided here", p);
    // Schema locations: a list of URIs of plain characters, in pairs.
    size_t words = 0;
    bool in_word = false;
    for (char c : a.value) {
      if (c == ' ') {
        in_word = false;
        continue;
      }
      // The cast matters where char is signed: bytes from 0x80 up would otherwise count as below
      // the space.
      if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F || c == '"' || c == '\'' ||
          c == '<' || c == '>' || c == '\\' || c == '{' || c == '}' || c == '|' || c == '^' || c == '`')
        return fail("a schema location not decided here", p);
      // A word is counted at its first character, so several spaces in a row separate two words
      // just as one does.
      if (!in_word) ++words;
      in_word = true;
    }
    // Two prefixes may both be bound to the schema-instance namespace; the same local name under
    // each is then one attribute given twice, though the texts differ.
    for (int j = 0; j < n; ++j)
      if (&attrs[j] != &a && attrs[j].local == a.local && attrs[j].prefix != "xmlns" && !attrs[j].prefix.empty()) {
        for (int k = 0; k < n; ++k)
          if (attrs[k].prefix == "xmlns" && attrs[k].local == attrs[j].prefix && attrs[k].value == kXsi)
            return fail("an attribute given twice", p);
      }
    // schemaLocation needs pairs, so 2 or 4 words pass and 0 or 3 do not;
    // noNamespaceSchemaLocation needs exactly one. Other attributes of that namespace, xsi:type
    // among them, are not decided here.
    if (a.local == "schemaLocation" ? (words == 0 || words % 2 != 0)
                                    : (a.local != "noNamespaceSchemaLocation" || words != 1))
      return fail("an attribute of the root not decided here", p);
  }
  return true;
}

bool Validator::State::comment(const char*& p) {
  const char* e = doc.data() + doc.size();
  // Serves as the gate for whatever begins with '<' and '!': only a comment gets through.
  if (e - p < 4 || std::memcmp(p, "<!--", 4) != 0)
    return fail("a DOCTYPE, CDATA or other markup not decided here", p);
  const char* body = p + 4;
  const char* q = body;
  for (;;) {
    q = static_cast<const char*>(std::memchr(q, '-', static_cast<size_t>(e - q)));
    if (!q || e - q < 2) return fail("the file ends inside a comment", p);
    if (q[1] == '-') break;
    ++q;
  }
  // The first double hyphen must be the one that closes the comment, so a comment ending in three
  // hyphens is refused as well, as XML has it.
  if (e - q < 3 || q[2] != '>') return fail("\"--\" inside a comment", q);
  if (!chars_only(body, q)) return fail("bad characters in a comment", body);
  p = q + 3;
  return true;
}

bool Validator::State::pi(const char*& p) {
  const char* e = doc.data() + doc.size();
  const char* t = p + 2;
  const char* q = t;
  while (q < e && !blank(*q) && *q != '?') ++q;
  const std::string_view target(t, static_cast<size_t>(q - t));
  // The target "xml" is reserved in any mix of case, so an XML declaration that does not stand at
  // the front is refused here.
  if (!ascii_ncname(target) || equal_nocase(target, "xml"))
    return fail("a processing instruction not decided here", p);
  const char* body = q;
  if (q < e && *q != '?') {
    if (!blank(*q)) return fail("a bad processing instruction", p);
  }
  for (;;) {
    q = static_cast<const char*>(std::memchr(q, '?', static_cast<size_t>(e - q)));
    if (!q || e - q < 2) return fail("the file ends inside a processing instruction", p);
    if (q[1] == '>') break;
    ++q;
  }
  // Catches a target followed directly by a '?' that does not close the instruction: with target a
  // and then "?b?>", the body begins at the first '?', which is no blank.
  if (body < q && !blank(*body)) return fail("a bad processing instruction", p);
  if (!chars_only(body, q)) return fail("bad characters in a processing instruction", body);
  p = q + 2;
  return true;
}

// Appends the text of [b, e) to `out` with its references replaced, and does not clear `out`, so
// gather() can join several pieces. On false `out` may hold part of the text.
bool Validator::State::resolve(const char* b, const char* e, std::string& out) {
  const char* p = b;
  while (p < e) {
    if (*p == '&') {
      // The search for ';' covers 12 bytes from the '&', just enough for the longest form taken:
      // '&', "#x", eight digits and ';'.
      const char* semi = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(std::min<ptrdiff_t>(e - p, 12))));
      if (!semi) return fail("a '&' that is no reference", p);
      const std::string_view ref(p + 1, static_cast<size_t>(semi - p - 1));
      if (ref == "lt") out += '<';
      else if (ref == "gt") out += '>';
      else if (ref == "amp") out += '&';
      else if (ref == "quot") out += '"';
      else if (ref == "apos") out += '\'';
      else if (ref.size() >= 2 && ref[0] == '#') {
        long cp = 0;
        const bool hex = ref[1] == 'x';
        const size_t first = hex ? 2 : 1;
        // Refuses a reference without digits, such as "&#x;", and one of more than eight.
        if (first == ref.size() || ref.size() - first > 8) return fail("a bad character reference", p);
        for (size_t i = first; i < ref.size(); ++i) {
          const char c = ref[i];
          int v;
          if (digit(c)) v = c - '0';
          else if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
          else if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
          else return fail("a bad character reference", p);
          // For "&#x41;" this gives 4 * 16 + 1 = 65, the letter A.
          cp = cp * (hex ? 16 : 10) + v;
        }
        // The same set next_char() takes, so a carriage return is refused whether written as a
        // byte or as a reference.
        const bool legal = cp == 0x9 || cp == 0xA || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
                           (cp >= 0x10000 && cp <= 0x10FFFF);
        if (!legal) return fail("a character reference to no legal character", p);
        put_utf8(out, cp);
      } else {
        return fail("an entity reference not decided here", p);
      }
      p = semi + 1;
      continue;
    }
    // Tested on the bytes as written, not on the result, so a "]]" followed by "&gt;" is fine, as
    // XML allows.
    if (*p == ']' && e - p >= 3 && p[1] == ']' && p[2] == '>') return fail("\"]]>\" in a text", p);
    // next_char() moves `p`, so the start is kept both to copy the bytes unchanged and to report
    // the place of a bad one.
    const char* c = p;
    if (next_char(p, e) < 0) return fail(*c == '\r' ? "a carriage return in a text" : "a bad character in a text", c);
    out.append(c, static_cast<size_t>(p - c));
  }
  return true;
}

// Collects a simple element's whole text into `text`, across comments and processing instructions:
// "12", a comment and "34" give "1234". `p` ends on the '<' of the end tag, which the caller still
// has to match.
bool Validator::State::gather(const char*& p) {
  const char* e = doc.data() + doc.size();
  text.clear();
  for (;;) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(e - p)));
    if (!lt || e - lt < 2) return fail("the file ends inside an element", p);
    if (!resolve(p, lt, text)) return false;
    p = lt;
    if (lt[1] == '/') return true;
    if (lt[1] == '!') {
      if (!comment(p)) return false;
    } else if (lt[1] == '?') {
      if (!pi(p)) return false;
    } else {
      // The innermost open element is the one whose text is being read, so there must be one open
      // (depth at least 1) when gather() is called.
      const Decl d = decl[depth - 1];
      return fail_name("an element inside the text of", kNameText[kDecl[d].name].data(), kNameText[kDecl[d].name].size(),
                       lt);
    }
  }
}

// Judges a finished value by the row of its declared type. `v` must already be resolved and
// well-formed UTF-8; `at` serves the message alone. False covers both a wrong value and one not
// decided here.
bool Validator::State::simple_value(Decl d, std::string_view v, const char* at) {
  const SimpleRow& f = kSimple[kDecl[d].simple];
  bool ok;
  switch (f.kind) {
    case kString: {
      // An enumerated type is settled by an exact match, blanks included, and its length limits
      // are not looked at.
      if (f.enum_first != f.enum_end) {
        ok = false;
        for (uint16_t i = f.enum_first; i < f.enum_end; ++i) ok = ok || kEnum[i] == v;
        break;
      }
      uint32_t chars = 0;
      // Counts the bytes that do not continue a UTF-8 sequence, which gives characters rather than
      // bytes: an accented letter stored in two bytes counts once, as the schema's length limits
      // require.
      for (char c : v) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      ok = (f.min_len == kNoLimit || chars >= f.min_len) && (f.max_len == kNoLimit || chars <= f.max_len);
      break;
    }
    case kDecimal: ok = decimal_ok(v, f); break;
    case kDate: ok = date_ok(v); break;
    case kTime: ok = time_ok(v); break;
    case kNonNegativeInteger: ok = integer_ok(v, false); break;
    case kInteger: ok = integer_ok(v, true); break;
    case kAnyUri: ok = uri_ok(v); break;
    // A kind without a check of its own is refused, so a new one in the tables fails until it is
    // handled here.
    default: ok = false;
  }
  if (ok) return true;
  const std::string_view n = kNameText[kDecl[d].name];
  return fail_name("a value the schema does not take (or not decided here) in", n.data(), n.size(), at);
}

}  // namespace readback::scan
