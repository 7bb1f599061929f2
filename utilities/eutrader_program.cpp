/*
 * Keeps a unit's register of EU operators, each tied to a supplier code, a customer code or both.
 * run_eutrader loads the partner files, picks out the EU partners, claims and reads the register,
 * then loops on a one-letter menu. Adding and changing work on one record, State::cur, which
 * edit_fields fills field by field; the register takes it only when the form is finished, and save
 * then writes the whole file. draw repaints the screen from State before each question, so a
 * refused entry gives way to the stored value.
 */
#include "utilities/eutrader_program.h"

#include <algorithm>
#include <memory>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <span>
#include <vector>

#include "platform/fileio.h"
#include "records/customer_ledger.h"
#include "records/file_names.h"
#include "records/partner_files.h"
#include "records/record_file.h"
#include "records/supplier_ledger.h"
#include "records/unit_header.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"
#include "toolkit/yes_no.h"
#include "utilities/eu_vat.h"
#include "utilities/operators.h"

namespace utilities {

namespace {

constexpr int kUp = 72;

// Why the operators' form refuses a value or a key.
constexpr char kNoSuchCountry[] = "Tara %.2s nu e in tabelul statelor UE: tastati codul de 2 litere (ex. DE).";
constexpr char kVatNumberLead[] = "Codul operator UE se scrie de la primul caracter, fara spatii.";
constexpr char kVatNumberForm[] = "Cod operator UE gresit pentru %s.";
constexpr char kNameEmpty[] = "Camp obligatoriu: Denumire (de la primul caracter).";
constexpr char kPartnerTooLarge[] = "Codul %lu nu exista: codurile de partener merg pana la 65535.";
constexpr char kFieldKeys[] = "Tastati valoarea si Enter; sageti sus/jos, Esc iese.";
constexpr char kCodeKeys[] = "Tastati codul operatorului si Enter; Esc sau sageata sus iese.";
constexpr char kNothingToList[] = "Registrul nu are nici un operator: nu este ce lista (A adauga).";
constexpr char kCodeZero[] = "Codul operator 0 nu se foloseste: tastati de la 1.";

// `eu_partner_entry`: code, alphabetical ordinal, record index.
struct EuPartner {
  // The record index points into State::suppliers or State::customers, so those vectors must stay
  // as loaded while the lists are in use.
  uint16_t code;
  uint16_t ordinal;
  uint32_t record;
};

struct State {
  std::string register_name;
  OperatorRegister reg{{}};
  RecordVector<supplier_record> suppliers;
  RecordVector<customer_record> customers;
  std::vector<EuPartner> qf, qc;  // EU suppliers and customers, in name order
  char menu = ' ';
  // Code 0 here means that no operator is shown: draw then stops after the frame and the menu
  // letter.
  operator_record cur = blank_operator();
};

// Scans from the start because the list is in name order, not code order.
const EuPartner* find_partner(const std::vector<EuPartner>& list, uint16_t code) {
  for (const EuPartner& e : list)
    if (e.code == code) return &e;
  return nullptr;
}

void draw(State& s) {
  textattr(0x3F);
  static const char* labels[] = {"        A,M,S,E,T:", "", "Cod operator KIVO:", "Tara.............:",
                                 "Cod operator UE..:", "Denumire.........:", "", "", "Cod in  furnizori:",
                                 "     Cu denumirea:", "Cod in    clienti:", "     Cu denumirea:"};
  char row[81];
  for (int y = 1; y <= 24; ++y) {
    std::memset(row, ' ', 80);
    row[80] = 0;
    const bool edge = y == 1 || y == 3 || y == 24;
    if (edge) {
      std::memset(row, 0xC4, 80);
      row[0] = static_cast<char>(y == 1 ? 0xDA : y == 3 ? 0xC3 : 0xC0);
      row[79] = static_cast<char>(y == 1 ? 0xBF : y == 3 ? 0xB4 : 0xD9);
    } else {
      row[0] = row[79] = static_cast<char>(0xB3);
      // Screen row 2 takes labels[0] and row 13 takes labels[11]. The bound keeps rows 14 to 23,
      // which have no label, from reading past the table.
      if (y - 2 < 12 && labels[y - 2][0]) std::memcpy(row + 1, labels[y - 2], std::strlen(labels[y - 2]));
    }
    gotoxy(1, y);
    cprintf("%s", row);
  }
  gotoxy(20, 2);
  cprintf("%c", s.menu);
  const operator_record& r = s.cur;
  if (r.code == 0) return;
  gotoxy(20, 4);
  cprintf("%-4u", r.code);
  gotoxy(20, 5);
  cprintf("%.2s", r.country);
  const int row_of = country_row(r.country);
  gotoxy(23, 5);
  cprintf("%-50.50s", row_of >= 0 ? texte[row_of] : "");
  gotoxy(20, 6);
  cprintf("%.12s", r.vat_number);
  // The 180-character name is blank-padded, not terminated, so the precision of 60 bounds each
  // read as it fills rows 7 to 9.
  for (int i = 0; i < 3; ++i) {
    gotoxy(20, 7 + i);
    cprintf("%.60s", r.name + 60 * i);
  }
  if (r.supplier) {
    gotoxy(20, 10);
    cprintf("%-5u", r.supplier);
    // A partner code that is not in the EU list is still shown, but without a name.
    if (const EuPartner* p = find_partner(s.qf, r.supplier)) {
      gotoxy(20, 11);
      cprintf("%.30s", s.suppliers[p->record].name);
    }
  }
  if (r.customer) {
    gotoxy(20, 12);
    cprintf("%-5u", r.customer);
    if (const EuPartner* p = find_partner(s.qc, r.customer)) {
      gotoxy(20, 13);
      cprintf("%.40s", s.customers[p->record].name);
    }
  }
}

// A numeric field: 0 accepted (value set), 13 kept, else the key.
int number_field(int x, int y, uint8_t digits, unsigned long& value) {
  char buf[16];
  gotoxy(x, y);
  int rc = citire_numar(digits, 0, 0, buf);
  // The value changes only on 0. On 13 or another key the caller's number stands, which is how
  // Enter alone keeps what is shown.
  if (rc == 0) value = std::strtoul(buf, nullptr, 10);
  return rc;
}

// Runs after each addition, change or deletion, so the file on disk keeps up with the register in
// memory.
void save(State& s) {
  // The register written whole: it takes the change, or stays as it was.
  const auto& records = s.reg.records();
  write_file_whole(start.pathd, s.register_name.c_str(), records.data(),
                   static_cast<uint64_t>(records.size()) * kOperatorRecordSize);
}

// Fields 2 to 6 of the working record; false when the user went back to
// the code field.
bool edit_fields(State& s, bool adding) {
  // Edits the working record in place, so after a false return it may hold some of the new values;
  // the register itself is untouched until the caller adds or changes it.
  operator_record& r = s.cur;
  int field = 2;
  // The direction of the last move, needed when a partner field is skipped: with no EU suppliers,
  // going down from field 4 lands on 6, and going up from 6 lands on 4.
  int dir = 1;
  StatusLine note;
  char why[96];
  // A value refused: the beep and why; the field is asked again.
  auto refuse = [&](const char* fmt, auto... args) {
    std::snprintf(why, sizeof why, fmt, args...);
    note.refuse(why);
  };
  while (field >= 2 && field <= 6) {
    draw(s);
    int rc = 0;
    if (field == 2) {
      char buf[4];
      gotoxy(20, 5);
      rc = cit_text(2, buf);
      // A kept value (13) passes the same checks as a typed one (0), so Enter does not carry an
      // unknown country forward.
      if (rc == 0 || rc == 13) {
        if (rc == 0) buf[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[0]))),
                     buf[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[1])));
        else std::memcpy(buf, r.country, 2);
        if (country_row(buf) < 0) { refuse(kNoSuchCountry, buf); continue; }
        std::memcpy(r.country, buf, 2);
      }
    } else if (field == 3) {
      char buf[16];
      gotoxy(20, 6);
      rc = cit_text(12, buf);
      if (rc == 0 || rc == 13) {
        char number[12];
        if (rc == 0) {
          size_t n = std::strlen(buf);
          std::memset(number, ' ', 12);
          std::memcpy(number, buf, std::min<size_t>(n, 12));
        } else {
          std::memcpy(number, r.vat_number, 12);
        }
        std::string verdict = check_vat_number(s.reg, r.country, number, adding ? 0 : r.code);
        // The word "beep" stands for a form refusal, whose reason is worked out here. Other
        // non-empty text is itself the message, and an empty verdict accepts the number.
        if (verdict == "beep") {
          const int row = country_row(r.country);
          if (row < 0)
            refuse(kNoSuchCountry, r.country);
          else if (number[0] == ' ')
            refuse("%s", kVatNumberLead);
          else
            refuse(kVatNumberForm, texte[row]);
          continue;
        }
        if (!verdict.empty()) { eroare(verdict.c_str()); continue; }
        // A new record starts as a copy of an earlier operator. Once its VAT number differs, the
        // inherited name is blanked so that it must be typed again. The comparison has to come
        // before the new number is copied in.
        if (adding && std::memcmp(number, r.vat_number, 12) != 0) std::memset(r.name, ' ', 180);
        std::memcpy(r.vat_number, number, 12);
      }
    } else if (field == 4) {
      char name[181];
      std::memcpy(name, r.name, 180);
      name[180] = 0;
      rc = cit_txt(20, 7, 60, 180, name);
      if (rc == 0 || rc == 13) {
        size_t n = std::strlen(name);
        if (n < 180) std::memset(name + n, ' ', 180 - n);
        // Tested after the padding, so an empty name and one that starts with a blank are both
        // caught by the first character.
        if (name[0] == ' ') { refuse("%s", kNameEmpty); continue; }
        std::memcpy(r.name, name, 180);
      }
    } else {
      const bool sup = field == 5;
      const std::vector<EuPartner>& list = sup ? s.qf : s.qc;
      // With no partners of this kind the code is set to 0 and the field skipped. run_eutrader
      // stops when both lists are empty, so at least one of the two fields is asked.
      if (list.empty()) {
        (sup ? r.supplier : r.customer) = 0;
        field += dir;
        continue;
      }
      unsigned long v = sup ? r.supplier : r.customer;
      rc = number_field(20, sup ? 10 : 12, 5, v);
      if (rc == 0 || rc == 13) {
        // Five digits allow up to 99999, and the 16-bit cast below would turn 65537 into 1, so the
        // range is tested first.
        if (v > 65535) { refuse(kPartnerTooLarge, v); continue; }
        const uint16_t code = static_cast<uint16_t>(v);
        if (code == 0) {
          // An operator needs a partner on one side. A supplier code of 0 is taken only if a
          // customer can still be given, and a customer code of 0 only if a supplier code is set.
          if (sup && s.qc.empty()) { eroare("Nu sunt clienti. Trebuie cod furnizor."); continue; }
          if (!sup && r.supplier == 0) { eroare("N-are nici cod furnizor !"); continue; }
        } else {
          char msg[80];
          if (!find_partner(list, code)) {
            eroare(sup ? "Furnizor tip 2 inexistent." : "CLIENT tip 2 inexistent.");
            continue;
          }
          // A nonzero holder is the code of the operator that already has this partner, and the
          // message names it.
          uint16_t holder = sup ? s.reg.supplier_holder(code, adding ? 0 : r.code)
                                : s.reg.customer_holder(code, adding ? 0 : r.code);
          if (holder) {
            std::snprintf(msg, sizeof msg, sup ? "Codul furnizor %u mai exista la cod kivo:%u."
                                               : "Codul client %u mai exista la cod kivo:%u.", code, holder);
            eroare(msg);
            continue;
          }
        }
        (sup ? r.supplier : r.customer) = code;
      }
    }
    if (rc == kUp) { dir = -1; --field; continue; }
    if (rc == 79) return false;
    // 80 moves on like Enter but leaves the stored value as it was. 79 has already left the form.
    if (rc != 0 && rc != 13 && rc != 80) { refuse("%s", kFieldKeys); continue; }
    note.clear();
    dir = 1;
    ++field;
  }
  // Field 7 means the form was finished; field 1 means the user went up from the country.
  return field > 6;
}

void adding(State& s) {
  s.cur = blank_operator();
  // The last operator in the index serves as a template, so its country and other fields can be
  // kept with Enter.
  if (!s.reg.index().empty()) s.cur = s.reg.records()[s.reg.index().back().record];
  s.cur.code = s.reg.next_code();
  StatusLine note;
  for (;;) {
    draw(s);
    unsigned long v = s.cur.code;
    int rc = number_field(20, 4, 4, v);
    if (rc == 79 || rc == kUp) return;
    if (rc != 0 && rc != 13) { note.refuse(kCodeKeys); continue; }
    if (v == 0) { note.refuse(kCodeZero); continue; }
    note.clear();
    s.cur.code = static_cast<uint16_t>(v);
    // Checked before the form opens, so that nobody fills in five fields for a code already taken.
    if (s.reg.find(s.cur.code)) { eroare("Operator existent."); continue; }
    if (!edit_fields(s, true)) continue;
    s.reg.add(s.cur);
    save(s);
    // Proposes the following code; the record just added stays in the other fields as the next
    // template.
    s.cur.code = static_cast<uint16_t>(s.cur.code + 1);
  }
}

// Changing (M) and deleting (S) share the code field.
void changing(State& s, bool deleting) {
  if (!s.reg.has_live()) return;
  s.cur = s.reg.records()[s.reg.index().back().record];
  StatusLine code_note;
  for (;;) {
    draw(s);
    unsigned long v = s.cur.code;
    int rc = number_field(20, 4, 4, v);
    if (rc == 79 || rc == kUp) return;
    if (rc != 0 && rc != 13) { code_note.refuse(kCodeKeys); continue; }
    code_note.clear();
    const operator_record* found = s.reg.find(static_cast<uint16_t>(v));
    if (!found) { eroare("Operator inexistent."); continue; }
    // A fresh copy from the register each time a code is taken, which drops changes left over from
    // a form abandoned earlier.
    s.cur = *found;
    if (!deleting) {
      if (edit_fields(s, false)) {
        s.reg.change(s.cur);
        save(s);
      }
      continue;
    }
    draw(s);
    gotoxy(2, 14);
    cprintf("Stergeti (D,N)...:");
    gotoxy(20, 14);
    if (!read_d_n()) continue;
    s.reg.remove(s.cur.code);
    save(s);
    // After the last deletion there is no operator left to propose, so control returns to the
    // menu.
    if (!s.reg.has_live()) return;
    s.cur = s.reg.records()[s.reg.index().back().record];
  }
}

void listing_run(State& s) {
  if (listing.nrpag == 0) cernrpag();
  // Starting with a full page makes the first operator print the heading.
  listing.nr = listing.nrpag;
  char row[200];
  const auto& idx = s.reg.index();
  for (size_t i = 0; i < idx.size(); ++i) {
    if (idx[i].code == 0) continue;
    std::vector<std::string> rows = listing_rows(s.reg.records()[idx[i].record]);
    if (listing.nrpag < listing.nr + 2) {
      if (apasa()) return;
      ++listing.pag;
      for (const char* h : kListingHead) {
        std::snprintf(row, sizeof row, "%s", h);
        Scr(row);
      }
      listing.nr = 4;
    }
    for (const std::string& r : rows) {
      std::snprintf(row, sizeof row, "%s", r.c_str());
      Scr(row);
    }
    listing.nr = static_cast<uint16_t>(listing.nr + rows.size() + 1);
    // The same test as the page break above, so the closing border is printed exactly where a new
    // heading would follow. With nrpag 60, a count of 58 still takes a separator, while 59 closes
    // the page.
    const bool last = i + 1 == idx.size() || listing.nrpag < listing.nr + 2;
    std::snprintf(row, sizeof row, "%s", last ? kListingBottom : kListingSeparator);
    Scr(row);
  }
  inapoi();
}

// Builds either partner list. The two record types name their fields differently, so keep both
// decides whether a record belongs and hands back its place in name order. Records with code 0 are
// passed over.
template <class R, class Keep>
std::vector<EuPartner> eu_list(std::span<const R> records, const char* name, Keep keep) {
  std::vector<EuPartner> out;
  for (uint32_t i = 0; i < records.size(); ++i) {
    if (i % 10 == 0) cprintf("\n%s citire:%lu/", name, static_cast<unsigned long>(i));
    uint16_t ordinal = 0;
    if (records[i].code != 0 && keep(records[i], ordinal)) out.push_back({records[i].code, ordinal, i});
  }
  cprintf("%lu Sortare", static_cast<unsigned long>(out.size()));
  // Partners with equal ordinals stay in file order.
  std::stable_sort(out.begin(), out.end(), [](const EuPartner& a, const EuPartner& b) { return a.ordinal < b.ordinal; });
  return out;
}

}  // namespace

void run_eutrader(int argc, char** argv) {
  parse_command_line(argc, argv);
  prez("E U T R A D E R", "Actualizare OPERATORI intracomunitari");
  // The unit's partner files are read to fill the register: held as read
  // for the whole run, so that no cumulation replaces them meanwhile.
  hold_unit(plat::Hold::reader);
  const unit_header h = read_unit_header(start.pathd, patch_name(nume_ant));
  // Both halves of the byte must be 5, so 0x55 passes and 0x54 stops the program.
  if ((h.ledger_generations & 0x0F) != 5 || (h.ledger_generations >> 4) != 5) fail_fast("\nNumai cu CST5 si SPL5.");
  const std::string pathf = replace_parent_folder(start.pathd, "SPL5");
  const std::string pathc = replace_parent_folder(start.pathd, "CST5");

  auto s = std::make_unique<State>();
  const FileName fr = patch_name("aaFRuuuu.HHH");
  const FileName cl = patch_name("aaCLuuuu.HHH");
  s->suppliers = read_record_file<supplier_record>(pathf.c_str(), fr);
  s->customers = read_record_file<customer_record>(pathc.c_str(), cl);
  s->qf = eu_list<supplier_record>(s->suppliers, fr, [](const supplier_record& r, uint16_t& o) {
    o = r.ordinal;
    // Only the low three bits count for a supplier: category 10 also passes, since 10 & 7 is 2.
    // For customers the whole value must be 2.
    return (r.category & 7) == 2;
  });
  s->qc = eu_list<customer_record>(s->customers, cl, [](const customer_record& r, uint16_t& o) {
    o = r.name_rank;
    return r.category == 2;
  });
  if (s->qf.empty() && s->qc.empty()) fail_fast("\nNici un furnizor si nici un client cu tip 2 (alte tari UE).");

  s->register_name = patch_name("OPERuuuu.BAL").c_str();
  // One program at a time edits the register.
  claim_for_writing((std::string(start.pathd) + s->register_name).c_str());
  // Read only after the claim. save rewrites the whole file from memory, so a change another
  // program made between reading and claiming would be lost.
  s->reg = OperatorRegister(read_record_file_if_present<operator_record>(start.pathd, s->register_name.c_str()));

  StatusLine note;
  for (;;) {
    s->cur.code = 0;
    s->menu = ' ';
    draw(*s);
    gotoxy(20, 2);
    char a[4] = {};
    if (read_choice(1, a) != 0) { note.refuse(kNotAnOption); continue; }
    s->menu = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
    switch (s->menu) {
      case 'A': adding(*s); break;
      case 'M': changing(*s, false); break;
      case 'S': changing(*s, true); break;
      case 'E':
        if (!s->reg.has_live()) {
          note.refuse(kNothingToList);
          break;
        }
        listing_run(*s);
        break;
      // The way out of the menu loop. Nothing is left to save, because adding and changing write
      // the register as they go.
      case 'T': clrscr(); std::exit(0);
      default: note.refuse(kNotAnOption);
    }
  }
}

}  // namespace utilities
