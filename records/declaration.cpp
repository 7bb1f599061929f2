// The declaration record in memory, its reader and its writer.
#include "records/declaration.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "records/record_file.h"
#include "toolkit/editions.h"

// Keeps one year's declaration as a single byte buffer and reaches its parts by offsets computed
// from the edition, so one set of accessors serves layouts that differ in row count. Reading first
// settles which file holds the wanted edition, then checks its length against the known editions
// before a byte reaches the buffer; a mismatch ends the program. Writing sends the same buffer out
// in one piece. The edition is held by pointer and must outlive the record.
DeclarationRecord::DeclarationRecord(const DeclarationEdition& edition)
    : edition_(&edition), artdl_(edition.length(), 0) {}

// The cast relies on the byte-packed structs, which may start at any offset; the reference points
// into the buffer and lasts only as long as it does.
declaration_identification& DeclarationRecord::id() { return *reinterpret_cast<declaration_identification*>(at(0)); }
const declaration_identification& DeclarationRecord::id() const {
  return *reinterpret_cast<const declaration_identification*>(at(0));
}

declaration_month_head& DeclarationRecord::head(unsigned m) {
  // Month 0 would wrap the unsigned m - 1 in month_offset and point far outside the buffer.
  assert(m >= 1 && m <= 12);
  return *reinterpret_cast<declaration_month_head*>(at(edition_->month_offset(m)));
}
const declaration_month_head& DeclarationRecord::head(unsigned m) const {
  assert(m >= 1 && m <= 12);
  return *reinterpret_cast<const declaration_month_head*>(at(edition_->month_offset(m)));
}

// Rows count from 0: in the 2026 edition, month 2, row 3 lies at 332 + 1862 + 1377 + 24 = 3595.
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
  // August 2025 becomes 202508. The month must be 1..12, since nothing here checks it: 202500
  // would still fall inside 202401..202507.
  const uint32_t at = year * 100 + month;
  for (const DeclarationEdition* e : kDeclarationEditions)
    if (e->from <= at && at <= e->to) return e;
  return nullptr;
}

// Works as identification because the three lengths, 22740, 23700 and 22836, all differ.
const DeclarationEdition* declaration_edition_of_length(uint64_t length) {
  for (const DeclarationEdition* e : kDeclarationEditions)
    if (length == e->length()) return e;
  return nullptr;
}

const DeclarationEdition* later_form_of_year(const DeclarationEdition& e) {
  if (e.to % 100 == 12) return nullptr;
  const DeclarationEdition* later = declaration_edition_for(e.to / 100, e.to % 100 + 1);
  return later != &e ? later : nullptr;
}

const DeclarationEdition* earlier_form_of_year(const DeclarationEdition& e) {
  if (e.from % 100 == 1) return nullptr;
  const DeclarationEdition* earlier = declaration_edition_for(e.from / 100, e.from % 100 - 1);
  // The pairing must hold both ways: 202508 steps back to July, whose edition ends at 202507 and
  // leads forward to this one again.
  return earlier && later_form_of_year(*earlier) == &e ? earlier : nullptr;
}

FileName earlier_form_name(const char* name) {
  FileName earlier{};
  std::snprintf(earlier.text, sizeof earlier.text, "%s", name);
  assert(std::strlen(name) > 4 && earlier.text[2] == 'X' && earlier.text[3] == 'X');
  earlier.text[3] = nume_decl_earlier[3];
  return earlier;
}

// The length of the file, or -1 where there is none.
static int64_t length_of(const char* folder, const char* name) {
  // -1 equals no edition's length, so an absent file never counts as being in the later form.
  if (!record_file_exists(folder, name)) return -1;
  CheckedFile f = open_checked_records(folder, name, 1);
  CLOSE(f.handle);
  return f.count;
}

FileName declaration_file(const char* folder, const char* name, const DeclarationEdition& edition) {
  FileName file{};
  std::snprintf(file.text, sizeof file.text, "%s", name);
  const DeclarationEdition* later = later_form_of_year(edition);
  // Only the length of the year's record tells whether it was carried over: at 23700 bytes, the
  // edition ending in July 2025 is sent to the XI file.
  if (later && length_of(folder, name) == later->length()) return earlier_form_name(name);
  return file;
}

DeclarationRecord read_declaration(const char* folder, const char* year_record, const DeclarationEdition& edition) {
  const FileName file = declaration_file(folder, year_record, edition);
  const char* name = file.c_str();
  // The names differ only when declaration_file found a later form, so later_form_of_year below
  // cannot be null.
  if (std::strcmp(name, year_record) != 0 && !record_file_exists(folder, name)) {
    const editions::Job& editors = *editions::job_of("identc26");
    const char* editor = editions::program_for(editors, edition.to / 100, edition.to % 100);
    fail_fast(kEarlierFormAbsent, year_record, later_form_of_year(edition)->served, edition.served, name,
              editor ? editor : "editorul declaratiei");
  }
  CheckedFile f = open_checked_records(folder, name, 1);
  const DeclarationEdition* other = declaration_edition_of_length(f.count);
  // Must precede the general mismatch test, which would otherwise catch this case and give the
  // message without the editor's name.
  if (other && other == earlier_form_of_year(edition)) {
    // Not carried into this form yet: the editor of this form does it.
    const char* editor = editions::program_for(*editions::job_of("identc26"), edition.from / 100, edition.from % 100);
    fail_fast(kNotCarriedYet, name, other->served, static_cast<unsigned long>(f.count), edition.served,
              editor ? editor : "editorul declaratiei");
  }
  if (other && other != &edition)
    fail_fast(kOtherEdition, name, other->served, static_cast<unsigned long>(f.count), edition.served);
  // Lengths of other editions have already ended the program, so this refuses those that match
  // none.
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

// The returned views point into id.manager, so id must outlive them; don't pass a temporary and
// keep the result.
ManagerName manager_name(const declaration_identification& id) {
  std::string_view name(id.manager, sizeof id.manager);
  if (const size_t nul = name.find('\0'); nul != std::string_view::npos) name = name.substr(0, nul);
  const auto trim = [](std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
  };
  // Trimming comes before the search for the last blank; otherwise the field's padding would be
  // found and the surname come out empty.
  name = trim(name);
  const size_t last_blank = name.rfind(' ');
  if (last_blank == std::string_view::npos) return {{}, name};
  // "Ana Maria Pop" splits at blank 9 into "Ana Maria" and "Pop"; the second trim drops extra
  // blanks before the surname.
  return {trim(name.substr(0, last_blank)), name.substr(last_blank + 1)};
}

// The name is used as given, without the redirection read_declaration applies, so for an earlier
// form the caller must pass the name declaration_file returns.
void write_declaration(const char* folder, const char* name, const DeclarationRecord& record) {
  write_record_file(folder, name, nullptr, 0, record.data(), record.size());
}
