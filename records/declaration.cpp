// The declaration record in memory, its reader and its writer.
#include "records/declaration.h"

#include <cassert>

#include "records/record_file.h"

DeclarationRecord::DeclarationRecord(const DeclarationEdition& edition)
    : edition_(&edition), artdl_(edition.length(), 0) {}

declaration_identification& DeclarationRecord::id() { return *reinterpret_cast<declaration_identification*>(at(0)); }
const declaration_identification& DeclarationRecord::id() const {
  return *reinterpret_cast<const declaration_identification*>(at(0));
}

declaration_month_head& DeclarationRecord::head(unsigned m) {
  assert(m >= 1 && m <= 12);
  return *reinterpret_cast<declaration_month_head*>(at(edition_->month_offset(m)));
}
const declaration_month_head& DeclarationRecord::head(unsigned m) const {
  assert(m >= 1 && m <= 12);
  return *reinterpret_cast<const declaration_month_head*>(at(edition_->month_offset(m)));
}

vat_amounts& DeclarationRecord::row(unsigned m, unsigned r) {
  assert(m >= 1 && m <= 12 && r < edition_->tva_rows);
  return *reinterpret_cast<vat_amounts*>(at(edition_->month_offset(m) + kMonthHeadSize + 8 * r));
}
const vat_amounts& DeclarationRecord::row(unsigned m, unsigned r) const {
  assert(m >= 1 && m <= 12 && r < edition_->tva_rows);
  return *reinterpret_cast<const vat_amounts*>(at(edition_->month_offset(m) + kMonthHeadSize + 8 * r));
}

vat_return_tail& DeclarationRecord::tail(unsigned m) {
  assert(m >= 1 && m <= 12);
  return *reinterpret_cast<vat_return_tail*>(at(edition_->month_offset(m) + edition_->tail_offset()));
}
const vat_return_tail& DeclarationRecord::tail(unsigned m) const {
  assert(m >= 1 && m <= 12);
  return *reinterpret_cast<const vat_return_tail*>(at(edition_->month_offset(m) + edition_->tail_offset()));
}

const DeclarationEdition* declaration_edition_for(unsigned year, unsigned month) {
  const uint32_t at = year * 100 + month;
  for (const DeclarationEdition* e : kDeclarationEditions)
    if (e->from <= at && at <= e->to) return e;
  return nullptr;
}

const DeclarationEdition* declaration_edition_of_length(uint64_t length) {
  for (const DeclarationEdition* e : kDeclarationEditions)
    if (length == e->length()) return e;
  return nullptr;
}

DeclarationRecord read_declaration(const char* folder, const char* name, const DeclarationEdition& edition) {
  CheckedFile f = open_checked_records(folder, name, 1);
  const DeclarationEdition* other = declaration_edition_of_length(f.count);
  if (other && other != &edition)
    fail_fast(kOtherEdition, name, other->served, static_cast<unsigned long>(f.count), edition.served);
  if (f.count != edition.length()) refuse_damaged(name);
  DeclarationRecord r(edition);
  read_all(f.handle, r.data(), r.size());
  CLOSE(f.handle);
  return r;
}

declaration_identification read_declaration_identification(const char* folder, const char* name) {
  // The identification part as a header followed by any number of bytes:
  // the length check is then "at least 332".
  CheckedFile f = open_checked_records(folder, name, 1, RCSDLv);
  declaration_identification id;
  READ(f.handle, &id, sizeof id);
  CLOSE(f.handle);
  return id;
}

declaration_identification read_identification_any_edition(const char* folder, const char* name) {
  CheckedFile f = open_checked_records(folder, name, 1);
  uint32_t len = f.count;
  CLOSE(f.handle);
  if (!declaration_edition_of_length(len)) refuse_damaged(name);
  return read_declaration_identification(folder, name);
}

void write_declaration(const char* folder, const char* name, const DeclarationRecord& record) {
  write_record_file(folder, name, nullptr, 0, record.data(), record.size());
}
