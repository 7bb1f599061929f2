// Menu option 3: the listing of the four forms, every row of the
// edition's form-row table with its form, slot, columns and full label, as
// a paged listing of 86 lines a page.
#include <cstdio>
#include <cstring>
#include <string>

#include "statements/annual/listings.h"
#include "toolkit/console.h"
#include "toolkit/listing.h"
#include "toolkit/shared.h"

namespace annual {

namespace {

constexpr int kLabelWidth = 65;
constexpr uint16_t kPageRows = 86;
constexpr uint16_t kHeadRows = 6;

constexpr char kAnnualTitle[] = "Specificatii BILANT prescurtat anul %u";

// Lines of a row's block: one per 65 characters of its label. A row with
// no label still takes one line, so that its form shows.
int block_lines(const FormListRow& r) {
  int k = (static_cast<int>(r.label.size()) + kLabelWidth - 1) / kLabelWidth;
  return k < 1 ? 1 : k;
}

// Columns of a row: the place (from 1) of its last column with a cell.
unsigned columns_of(const FormRow& r) {
  unsigned n = 0;
  for (unsigned c = 0; c < r.flags.size(); ++c)
    if (r.flags[c]) n = c + 1;
  return n;
}

// "┌────┬───┬───┬───...┐" and its kin.
std::string rule(char left, char joint, char right) {
  const char h = static_cast<char>(196);
  return left + std::string(4, h) + joint + std::string(3, h) + joint + std::string(3, h) + joint +
         std::string(kLabelWidth, h) + right;
}

// The row as the form prints it (its slot in the record may differ); a
// heading has none.
FormListRow form_list_row(const FormRow& r) {
  return {r.form, r.slot ? r.row : uint16_t{0}, columns_of(r), r.label};
}

}  // namespace

std::vector<std::string> form_list_head(unsigned year, unsigned page) {
  return form_list_head(kAnnualTitle, year, page);
}

std::vector<std::string> form_list_head(const char* title_format, unsigned year, unsigned page) {
  const std::string v(1, static_cast<char>(179));
  char title[96] = {};
  std::snprintf(title, sizeof title, title_format, year);
  expand(title, 80);
  char pag[16];
  int n = std::snprintf(pag, sizeof pag, "Pag:%u", page);
  std::memcpy(title + 80 - n, pag, static_cast<size_t>(n));
  return {std::string(title, 80),
          rule(static_cast<char>(218), static_cast<char>(194), static_cast<char>(191)),
          v + " For" + v + "   " + v + " Co" + v + std::string(kLabelWidth, ' ') + v,
          v + " mu " + v + " Ra" + v + "loa" + v + "Denumire indicator" + std::string(47, ' ') + v,
          v + " lar" + v + " nd" + v + " ne" + v + std::string(kLabelWidth, ' ') + v,
          rule(static_cast<char>(195), static_cast<char>(197), static_cast<char>(180))};
}

std::vector<std::string> form_list_block(const FormRow& r) { return form_list_block(form_list_row(r)); }

std::vector<std::string> form_list_block(const FormListRow& r) {
  const std::string v(1, static_cast<char>(179));
  const std::string label = plain_label(r.label);
  const int k = block_lines(r);
  std::vector<std::string> out;
  for (int i = 0; i < k; ++i) {
    char line[160];
    int n;
    if (i > 0)
      n = std::snprintf(line, sizeof line, "%s    %s   %s   %s", v.c_str(), v.c_str(), v.c_str(), v.c_str());
    else if (r.row)
      n = std::snprintf(line, sizeof line, "%s %2u %s%3u%s %u %s", v.c_str(), r.form, v.c_str(), r.row, v.c_str(),
                        r.columns, v.c_str());
    else
      n = std::snprintf(line, sizeof line, "%s %2u %s   %s   %s", v.c_str(), r.form, v.c_str(), v.c_str(), v.c_str());
    const size_t at = static_cast<size_t>(i) * kLabelWidth;
    const std::string slice = at < label.size() ? label.substr(at, kLabelWidth) : std::string();
    std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%-*.*s%s", kLabelWidth, kLabelWidth, slice.c_str(),
                  v.c_str());
    out.push_back(line);
  }
  return out;
}

void lista(const FormRowTable& table, unsigned year) {
  std::vector<FormListRow> rows;
  for (const FormRow& r : table.rows) rows.push_back(form_list_row(r));
  lista(rows, kAnnualTitle, year);
}

void lista(const std::vector<FormListRow>& rows, const char* title, unsigned year) {
  listing.nrpag = kPageRows;
  listing.nr = kPageRows;
  listing.pag = 0;
  const size_t n = rows.size();
  for (size_t i = 0; i < n; ++i) {
    const int k = block_lines(rows[i]);
    if (listing.nr + k + 1 > listing.nrpag) {
      if (apasa()) gatov();
      ++listing.pag;
      for (std::string l : form_list_head(title, year, listing.pag)) Scr(l.data());
      listing.nr = kHeadRows;
    }
    for (std::string l : form_list_block(rows[i])) Scr(l.data());
    listing.nr = static_cast<uint16_t>(listing.nr + k + 1);
    const bool last = i + 1 == n || listing.nr + block_lines(rows[i + 1]) + 1 > listing.nrpag;
    std::string close = last ? rule(static_cast<char>(192), static_cast<char>(193), static_cast<char>(217))
                             : rule(static_cast<char>(195), static_cast<char>(197), static_cast<char>(180));
    Scr(close.data());
  }
  clrscr();
  inapoi();
}

}  // namespace annual
