// The partner-section frame (first cut: the shared helpers; the steps are
// being filled in).
#include "auditfile/partners/frame.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "toolkit/files.h"
#include "toolkit/xml_writer.h"
#include "toolkit/shared.h"

namespace partners {

int document_month(DocumentMonth which, int iluna) {
  if (which == DocumentMonth::current) return iluna;
  if (iluna < 3 || iluna > 12 || iluna % 3 != 0) return 0;
  return which == DocumentMonth::quarter_second ? iluna - 1 : iluna - 2;
}

std::string digits_of(const char* text, size_t width) {
  std::string d;
  for (size_t i = 0; i < width && text[i]; ++i)
    if (text[i] >= '0' && text[i] <= '9') d += text[i];
  return d;
}

namespace {

// s with its parent component (the one before the last) replaced by `name`.
std::string replace_parent(const char* s, const char* name) {
  std::string p(s);
  size_t last = p.find_last_of('\\', p.size() >= 2 ? p.size() - 2 : 0);
  if (last == std::string::npos || last == 0) return p;
  size_t parent = p.find_last_of('\\', last - 1);
  if (parent == std::string::npos) return p;
  return p.substr(0, parent + 1) + name + p.substr(last);
}

}  // namespace

std::string ledger_folder(const char* pathd, const char* folder) { return replace_parent(pathd, folder); }

std::string register_folder(const char* pathp) { return replace_parent(pathp, "GLX70"); }

std::string d406_file(char drive, const std::string& digits, unsigned month, unsigned year) {
  char path[160];
  std::snprintf(path, sizeof path, "%c:\\xml\\%s\\%3u_%02u%02u.xml", drive, digits.c_str(), 406u, month, year % 100);
  return path;
}

template <class S>
const typename S::partner_record* Ledger<S>::partner(uint16_t code) const {
  const auditfile::rank_entry* e = auditfile::caut(partner_index, code);
  return e ? &partners.records[e->record] : nullptr;
}

template <class S>
const typename S::destination_record* Ledger<S>::destination(uint16_t code) const {
  const auditfile::destination_entry* e = auditfile::Caut_dest(destination_index, code);
  return e ? &destinations.records[e->record] : nullptr;
}

template <class S>
bool Ledger<S>::own_on_collection(int day, int month) const {
  return auditfile::on_collection(Tvai, day, month, start.IANUL);
}

[[noreturn]] void end_section() {
  if (xml_out.attached()) xml_out.close();
  plat::exit_program(0);
}

template struct Ledger<Suppliers>;
template struct Ledger<Customers>;

}  // namespace partners
