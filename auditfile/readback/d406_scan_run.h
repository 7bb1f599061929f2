// The D406 reader's state and its loop, run(), a template so the handler's
// calls are inlined; included at the end of d406_scan.h. The loop reads one
// token after another: a start tag is matched against the names the open
// element's automaton state allows, a simple element's text is read and
// judged at once up to its end tag, blanks between elements are skipped.
// Everything rarer (the prolog, the root's attributes, comments, PIs,
// references, a text cut by a comment) goes to the out-of-line helpers of
// d406_scan.cpp.
#pragma once
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

#include "auditfile/readback/d406_scan.h"
#include "auditfile/readback/d406_schema_tables.inc"

namespace readback::scan {

struct Validator::State {
  static constexpr int kMaxDepth = 48;  // the schema nests 12 deep
  static constexpr int kMaxPrefixes = 8;
  enum Phase : uint8_t { kProlog, kBody, kEpilog, kEnded, kFaulted };

  std::string_view doc;
  std::string ns;
  size_t pos = 0;
  Phase phase = kProlog;

  // The open elements: declaration, automaton state, the qualified name of
  // the start tag (offset and length) its end tag must repeat. Frames below
  // `base` are the open path start_siblings() was given: no state.
  Decl decl[kMaxDepth] = {};
  uint16_t state[kMaxDepth] = {};
  uint32_t qname_len[kMaxDepth] = {};
  size_t qname_at[kMaxDepth] = {};
  int depth = 0;
  int base = 0;
  Decl sibling = 0;  // siblings mode: the element of the run; 0: sequential

  // The root's namespace declarations: whether an unprefixed name is in
  // `ns`, and the prefixes declared (those bound to `ns` marked).
  bool default_in_ns = false;
  struct Prefix {
    std::string_view name;
    bool in_ns;
  };
  Prefix prefixes[kMaxPrefixes] = {};
  int prefix_count = 0;

  std::vector<uint8_t> stops;
  bool any_stop = false;
  size_t stopped_at = SIZE_MAX;  // where run() last stopped: not again there

  std::string text;   // a text with references resolved, or cut by comments
  std::string piece;  // one run of such a text
  std::string why;

  // ---- out of line (d406_scan.cpp) ----
  bool fail(const char* what, const char* at);
  bool fail_name(const char* what, const char* name, size_t len, const char* at);
  // The prolog up to the root's '<': pos moved there.
  bool prolog();
  // The root's attributes from `p` (after its name) to its '>' or "/>":
  // the namespaces taken; `p` moved past the tag, `empty` set for "/>".
  bool root_attributes(const char*& p, bool& empty);
  // A comment or PI at `p` ('<'): `p` moved past it.
  bool comment(const char*& p);
  bool pi(const char*& p);
  // A text run [b, e) checked for characters and references, resolved
  // into `out` (appended).
  bool resolve(const char* b, const char* e, std::string& out);
  // A simple element's text from `p` to its end tag cut by comments or PIs
  // or holding references: gathered in `text`, `p` moved to the "</".
  bool gather(const char*& p);
  bool simple_value(Decl d, std::string_view v, const char* at);
  bool element_prefix(const char* q, size_t len, const char* at);

  // Whether the start tag's prefix [q, q+len) names `ns`.
  bool in_ns(const char* q, size_t len) const {
    if (len == 0) return default_in_ns;
    for (int i = 0; i < prefix_count; ++i)
      if (prefixes[i].name.size() == len && std::memcmp(prefixes[i].name.data(), q, len) == 0) return prefixes[i].in_ns;
    return false;
  }
};

namespace detail {

inline bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
inline bool ends_name(char c) { return c == '>' || c == '/' || is_blank(c); }

// Whether `n` bytes at `a` and `b` are the same: names are short, and a call
// of the library's comparison costs more than comparing them in words.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  uint64_t x, y;
  if (n >= 8) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return x == y;
  }
  if (n >= 4) {
    uint32_t u, v;
    std::memcpy(&u, a, 4);
    std::memcpy(&v, b, 4);
    if (u != v) return false;
    std::memcpy(&u, a + n - 4, 4);
    std::memcpy(&v, b + n - 4, 4);
    return u == v;
  }
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The first byte at or after `p` that is no blank, or `e`.
inline const char* skip_blanks(const char* p, const char* e) {
#if defined(__SSE2__)
  const __m128i sp = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  while (e - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sp), _mm_cmpeq_epi8(v, tab)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
    if (other) return p + __builtin_ctz(other);
    p += 16;
  }
#endif
  while (p < e && is_blank(*p)) ++p;
  return p;
}

// A short text at `p` of printable ASCII but '&' and ']' up to a '<' within
// 16 bytes (`e` 16 bytes away at least): that '<'; nullptr otherwise.
inline const char* short_plain_text(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned lt = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
  if (!lt) return nullptr;
  // Signed compare: bytes from 0x80 up count below 0x20 too.
  const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))));
  if (static_cast<unsigned>(_mm_movemask_epi8(odd)) & ((lt & (0u - lt)) - 1)) return nullptr;
  return p + __builtin_ctz(lt);
#else
  (void)p;
  return nullptr;
#endif
}

// A plain text: printable ASCII but '&' and ']', or well-formed UTF-8 of
// a Char; counts its characters. False where it needs the full check
// (references, "]]>", controls, a bad sequence).
inline bool plain_text(const char* b, const char* e, uint32_t& chars) {
  uint32_t n = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(b);
  const unsigned char* end = reinterpret_cast<const unsigned char*>(e);
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      if (c < 0x20 || c == '&' || c == ']') {
        if (c != '\t' && c != '\n' && !(c == ']' && (end - p < 3 || p[1] != ']' || p[2] != '>'))) return false;
      }
      ++p;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (end - p < 2 || (p[1] & 0xC0) != 0x80) return false;
      p += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
      const unsigned cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0xFFFE) return false;
      p += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (end - p < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return false;
      const unsigned cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      if (cp < 0x10000 || cp > 0x10FFFF) return false;
      p += 4;
    } else {
      return false;
    }
    ++n;
  }
  chars = n;
  return true;
}

}  // namespace detail

inline size_t Validator::position() const { return s_->pos; }
inline std::span<const Decl> Validator::open() const {
  return std::span<const Decl>(s_->decl, static_cast<size_t>(s_->depth));
}

template <class H>
Status Validator::run(H& h, size_t limit) {
  using namespace tables;
  State& s = *s_;
  if (s.phase == State::kFaulted) return Status::kFault;
  if (s.phase == State::kEnded) return Status::kDone;
  if (s.phase == State::kProlog) {
    if (!s.prolog()) {
      s.phase = State::kFaulted;
      return Status::kFault;
    }
    s.phase = State::kBody;
  }
  const char* const b = s.doc.data();
  const char* const e = b + s.doc.size();
  const char* p = b + s.pos;
  int depth = s.depth;
  const int base = s.base;

// Ends the run with kFault; `record` words the fault (false: a helper
// already has).
#define D406_FAULT(record)                  \
  do {                                      \
    (void)(record);                         \
    s.depth = depth;                        \
    s.pos = static_cast<size_t>(p - b);     \
    s.phase = State::kFaulted;              \
    return Status::kFault;                  \
  } while (0)

  // An end tag at `p` ("</") of the element open innermost: `p` moved past it.
  auto end_tag = [&](const char*& q) -> bool {
    const size_t len = s.qname_len[depth - 1];
    const char* name = q + 2;
    if (static_cast<size_t>(e - name) <= len || !detail::same_bytes(name, b + s.qname_at[depth - 1], len)) return false;
    const char* r = name + len;
    while (r < e && detail::is_blank(*r)) ++r;
    if (r == e || *r != '>') return false;
    q = r + 1;
    return true;
  };

  for (;;) {
    // A reader of siblings stops for the limit only between them, never
    // with one of them half read.
    if (static_cast<size_t>(p - b) >= limit && (!s.sibling || depth == base)) {
      s.depth = depth;
      s.pos = static_cast<size_t>(p - b);
      return Status::kLimit;
    }
    if (p == e) {
      if (s.phase == State::kEpilog) {
        s.pos = static_cast<size_t>(p - b);
        s.phase = State::kEnded;
        return Status::kDone;
      }
      D406_FAULT(s.fail("the file ends inside an element", p));
    }
    if (*p != '<') {
      // Between elements: blanks only.
      p = detail::skip_blanks(p, e);
      if (p < e && *p != '<') D406_FAULT(s.fail("text where only elements may stand", p));
      continue;
    }
    if (e - p < 2) D406_FAULT(s.fail("the file ends inside a tag", p));
    const char c = p[1];
    if (c == '/') {
      if (depth == base) {
        if (s.sibling) {
          s.depth = depth;
          s.pos = static_cast<size_t>(p - b);
          return Status::kStopped;
        }
        D406_FAULT(s.fail("an end tag after the root", p));
      }
      if (!end_tag(p)) D406_FAULT(s.fail("an end tag that does not match its start tag", p));
      const Decl d = s.decl[depth - 1];
      if (!kState[s.state[depth - 1]].accepting)
        D406_FAULT(s.fail_name("an element missing from the end of", kNameText[kDecl[d].name].data(),
                             kNameText[kDecl[d].name].size(), p));
      h.end(d);
      if (--depth == 0) s.phase = State::kEpilog;
      continue;
    }
    if (c == '!') {
      s.depth = depth;
      if (!s.comment(p)) D406_FAULT(false);
      continue;
    }
    if (c == '?') {
      s.depth = depth;
      if (!s.pi(p)) D406_FAULT(false);
      continue;
    }

    const char* const tag = p;
    Decl d = 0;
    uint16_t next = 0;
    bool empty = false;
    const char* q;
    size_t qlen;
    if (depth > base && s.default_in_ns && kDecl[s.decl[depth - 1]].complex) {
      // An unprefixed name the open element's state allows, matched at once.
      const StateRow& st = kState[s.state[depth - 1]];
      const size_t room = static_cast<size_t>(e - (p + 1));
      for (uint16_t t = st.first; t < st.end; ++t) {
        const std::string_view n = kNameText[kTrans[t].name];
        if (n.size() < room && p[1] == n[0] && detail::same_bytes(p + 1, n.data(), n.size()) &&
            detail::ends_name(p[1 + n.size()])) {
          d = kTrans[t].decl;
          next = kTrans[t].next;
          qlen = n.size();
          q = p + 1 + qlen;
          break;
        }
      }
    }
    if (d == 0) {
      // Any other start tag: its qualified name, prefix and local part.
      q = p + 1;
      while (q < e && !detail::ends_name(*q)) ++q;
      if (q == e) D406_FAULT(s.fail("the file ends inside a tag", p));
      qlen = static_cast<size_t>(q - (p + 1));
      const char* colon = static_cast<const char*>(std::memchr(p + 1, ':', qlen));
      const char* local = colon ? colon + 1 : p + 1;
      const size_t llen = static_cast<size_t>(q - local);
      const size_t plen = colon ? static_cast<size_t>(colon - (p + 1)) : 0;
      // A colon first or last, or a second one, makes no qualified name.
      if (colon && (plen == 0 || llen == 0 || std::memchr(local, ':', llen)))
        D406_FAULT(s.fail("a name with an empty prefix or local part", p));

      if (depth == base) {
        if (s.sibling) {
          const std::string_view want = kNameText[kDecl[s.sibling].name];
          if (llen != want.size() || !detail::same_bytes(local, want.data(), llen) || !s.in_ns(p + 1, plen)) {
            s.depth = depth;
            s.pos = static_cast<size_t>(p - b);
            return Status::kStopped;
          }
          d = s.sibling;
        } else {
          if (s.phase != State::kBody) D406_FAULT(s.fail("a second root element", p));
          if (std::string_view(local, llen) != kNameText[kDecl[1].name])
            D406_FAULT(s.fail_name("an unknown root element", local, llen, p));
          d = 1;
          p = q;
          if (!s.root_attributes(p, empty)) D406_FAULT(false);
          if (!s.in_ns(tag + 1, plen)) D406_FAULT(s.fail("the root element not in the file's namespace", tag));
          q = nullptr;
        }
      } else {
        const Decl parent = s.decl[depth - 1];
        if (kDecl[parent].complex == 0)
          D406_FAULT(s.fail_name("an element inside the text of", kNameText[kDecl[parent].name].data(),
                               kNameText[kDecl[parent].name].size(), p));
        const StateRow& st = kState[s.state[depth - 1]];
        for (uint16_t t = st.first; t < st.end; ++t) {
          const std::string_view n = kNameText[kTrans[t].name];
          if (n.size() == llen && n[0] == local[0] && detail::same_bytes(n.data(), local, llen)) {
            d = kTrans[t].decl;
            next = kTrans[t].next;
            break;
          }
        }
        if (d == 0) D406_FAULT(s.fail_name("an element not expected here", local, llen, p));
        if (plen != 0 || !s.default_in_ns) {
          if (!s.in_ns(p + 1, plen)) D406_FAULT(s.element_prefix(p + 1, plen, p));
        }
      }
    }
    if (s.any_stop && s.stops[d] && static_cast<size_t>(tag - b) != s.stopped_at) {
      s.depth = depth;
      s.pos = s.stopped_at = static_cast<size_t>(tag - b);
      return Status::kStopped;
    }
    if (q) {
      // Below the root: no attribute.
      while (q < e && detail::is_blank(*q)) ++q;
      if (q < e && *q == '>') {
        p = q + 1;
      } else if (e - q >= 2 && q[0] == '/' && q[1] == '>') {
        p = q + 2;
        empty = true;
      } else {
        D406_FAULT(s.fail("an attribute below the root, or a tag not closed", q));
      }
    }
    if (depth >= State::kMaxDepth) D406_FAULT(s.fail("elements nested too deep", tag));
    if (depth > base) s.state[depth - 1] = next;
    s.decl[depth] = d;
    s.qname_at[depth] = static_cast<size_t>(tag + 1 - b);
    s.qname_len[depth] = static_cast<uint32_t>(qlen);
    const DeclRow& row = kDecl[d];
    s.state[depth] = row.complex ? kType[row.complex].first : 0;
    ++depth;
    h.start(d);
    if (row.complex) {
      if (empty) {
        if (!kState[s.state[depth - 1]].accepting)
          D406_FAULT(s.fail_name("an element missing from", kNameText[row.name].data(), kNameText[row.name].size(), tag));
        h.end(d);
        if (--depth == 0) s.phase = State::kEpilog;
      }
      continue;
    }

    // A simple element: its text up to the end tag, judged.
    std::string_view value;
    if (empty) {
      value = std::string_view();
    } else {
      const char* lt = e - p > 16 ? detail::short_plain_text(p) : nullptr;
      uint32_t chars = 0;
      if (lt && lt[1] == '/') {
        value = std::string_view(p, static_cast<size_t>(lt - p));
        p = lt;
      } else if (lt = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(e - p))); !lt || e - lt < 2) {
        D406_FAULT(s.fail("the file ends inside an element", p));
      } else if (lt[1] == '/' && detail::plain_text(p, lt, chars)) {
        value = std::string_view(p, static_cast<size_t>(lt - p));
        p = lt;
      } else {
        s.depth = depth;
        if (!s.gather(p)) D406_FAULT(false);
        value = s.text;
      }
      if (!end_tag(p)) D406_FAULT(s.fail("an end tag that does not match its start tag", p));
    }
    if (!s.simple_value(d, value, tag)) D406_FAULT(false);
    h.text(d, value);
    h.end(d);
    --depth;
  }
#undef D406_FAULT
}

}  // namespace readback::scan
