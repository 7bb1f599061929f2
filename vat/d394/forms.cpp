// The one-page sections of the declaration: AN, LS, AS, DR, TV, RS (one
// grid each over the first record of the section), VM (a form per month of
// the period) and AD (the declared activities, one record each).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "toolkit/yes_no.h"
#include "vat/d394/lists.h"
#include "vat/d394/messages.h"
#include "vat/d394/tables.h"

namespace d394 {

namespace {

// Why a form refuses a key or a value: Up at its first cell; a key that
// is no command of a cell; Esc where the form is not left (one message a
// form); a value of 0 where a count says there is one; an activity's
// letter or key; Esc in an activity's VAT without a total.
constexpr char kFirstCell[] = "Sunteti in prima casuta a formularului.";
constexpr char kGridKeys[] = "Tasta fara rol aici: tastati valoarea, Enter sau sagetile.";
constexpr char kEscInGoodsCount[] = "Esc iese numai dintr-o casuta Nrd (numarul de documente).";
constexpr char kEscInSuppliesCount[] = "Esc iese numai dintr-o casuta Nrfac (numarul de facturi).";
constexpr char kEscInPurchasesCount[] = "Esc iese numai dintr-o casuta Numar (numarul de documente).";
constexpr char kEscInRegisters[] = "Esc trece la luna urmatoare numai din primele doua casute.";
constexpr char kValueZero[] = "Valoarea nu poate fi 0 cand numarul de documente nu este 0.";
constexpr char kReceiptsZero[] = "Numarul de bonuri nu poate fi 0 cand s-au folosit case de marcat.";
constexpr char kActivityKeys[] = "Tastati D (desfasurata) sau N, sagetile sus/jos, Enter sau Esc.";
constexpr char kActivityEsc[] = "Esc iese dintr-o casuta TVA numai dupa ce un total este completat.";

// One cell of a grid: where it is typed, how, where its value shows, and
// the value it edits in the section's record.
struct Cell {
  int x, y;
  int digits;
  int sign;            // 1: a trailing '-' makes the value negative
  bool letter = false; // a D/N cell (DR)
  std::function<double()> get;
  std::function<void(double)> set;
  std::function<bool()> offered = [] { return true; };  // else set to 0 and passed over
  const char* zero_refused = nullptr;  // a value of 0 is refused, and why
  bool esc_ok = true;  // Esc here writes the record back and leaves
  double max = 4294967295.0;  // a larger typed value does not fit its field: refused
  int width = 0;       // places shown from x (0: digits + 2)
  bool two_rows = false;  // a longer text goes on over the row below
  bool dots = true;    // thousands dots (amounts); counts show plain
  const char* closed = nullptr;  // shown in a cell the form does not offer
};

// |base| x rate / 100, half up, with the base's sign.
double vat_of(double base, unsigned rate) {
  double v = std::floor(std::fabs(base) * rate / 100.0 + 0.5);
  return base < 0 ? -v : v;
}

// A number as a grid shows it: blank for 0, thousands dots for amounts, a
// trailing '-' for a negative one.
std::string cell_text(double v, bool dots) {
  if (v == 0) return "";
  char t[kNumberTextRoom] = "";
  if (dots) Scr0(v, t);
  else std::snprintf(t, sizeof t, "%.0f", std::fabs(v));
  std::string out = t;
  if (v < 0) out += '-';
  return out;
}

// Right-aligned in `width` places; with `two_rows`, a longer text shows its
// last `width` characters on the row below and the rest above them.
void show_text(int x, int y, int width, const std::string& text, bool two_rows) {
  auto put = [&](int row, const std::string& t) {
    char cell[96];
    std::snprintf(cell, sizeof cell, "%*.*s", width, width, t.c_str());
    put_at(x, row, cell);
  };
  if (two_rows && static_cast<int>(text.size()) > width) {
    size_t cut = text.size() - static_cast<size_t>(width);
    put(y, text.substr(0, cut));
    put(y + 1, text.substr(cut));
    return;
  }
  put(y, text);
  if (two_rows) put(y + 1, "");
}

void show_value(const Cell& c) {
  int width = c.width ? c.width : c.digits + 2;
  if (c.closed && !c.offered()) {
    show_text(c.x, c.y, width, c.closed, false);
    return;
  }
  double v = c.get();
  if (c.letter) show_text(c.x, c.y, width, v != 0 ? "Da" : "", false);
  else {
    std::string t = cell_text(v, c.dots);
    if (!c.two_rows && static_cast<int>(t.size()) > width) t = cell_text(v, false);
    show_text(c.x, c.y, width, t, c.two_rows);
  }
}

// Runs the grid: Enter, Right, Down forward (after the last cell to the
// first, or out when `wrap` is false); Up, Left back (refused at the first
// cell); Esc where the cell allows it, elsewhere refused with
// `esc_refused`. Returns when left.
void run_grid(std::vector<Cell>& cells, const std::function<void()>& draw, const char* esc_refused, bool wrap = true,
              const std::function<void(Cell&)>& on_reach = nullptr) {
  RefusalNote note;
  int i = 0, dir = 1;
  int n = static_cast<int>(cells.size());
  for (;;) {
    if (i >= n) {
      if (!wrap) return;
      i = 0;
    }
    Cell& c = cells[i];
    if (!c.offered()) {
      c.set(0);
      i += dir;
      if (i < 0) {
        i = 0;
        dir = 1;
      }
      continue;
    }
    if (on_reach) on_reach(c);
    draw();
    for (const Cell& x : cells) show_value(x);
    note.show();
    double v = 0;
    int k;
    if (c.letter) {
      char l = 0;
      gotoxy(c.x, c.y);
      textattr(0x70);
      // D, or N or a blank for no.
      k = read_d_n_field(l, true);
      textattr(0x1F);
      if (k == kAccepted) {
        c.set(l == 'D' ? 1 : 0);
        dir = 1;
        ++i;
        continue;
      }
    } else {
      // The current cell highlighted, the field typed over it.
      put_at(c.x, c.y, std::string(static_cast<size_t>(c.width ? c.width : c.digits + 2), ' ').c_str(), 0x70);
      k = c.dots ? read_amount(c.x, c.y, c.digits, c.sign, v) : read_number(c.x, c.y, c.digits, c.sign, v);
      if (k == kAccepted) {
        v = std::trunc(v);
        if (v == 0 && c.zero_refused) {
          note.refuse(c.zero_refused);
          continue;
        }
        if (std::fabs(v) > c.max) {
          note.refusef(kTooLarge, std::fabs(v), c.max);
          continue;
        }
        c.set(v);
        dir = 1;
        ++i;
        continue;
      }
    }
    if (k == kEscKey) {
      if (c.esc_ok) return;
      note.refuse(esc_refused ? esc_refused : kGridKeys);
    } else if (k == kEnterKey || k == kDown || k == kRight) {
      if (c.zero_refused && c.get() == 0) {
        note.refuse(c.zero_refused);
        continue;
      }
      dir = 1;
      ++i;
    } else if (k == kUp || k == kLeft) {
      if (i == 0) {
        note.refuse(kFirstCell);
        continue;
      }
      dir = -1;
      --i;
    } else {
      note.refuse(kGridKeys);
    }
  }
}

// A count cell of a u16 field (shown plain in `count_width` places) and the
// value cell after it at value_x (typed in value_digits, shown with dots in
// value_width places); the value is offered only with a count.
void count_value_cells(std::vector<Cell>& cells, int x, int y, int count_digits, int count_width, int value_x,
                       int value_digits, int value_width, bool two_rows, std::function<d394_count_cell()> get,
                       std::function<void(d394_count_cell)> set) {
  Cell count{x, y, count_digits, 0, false, [get] { return static_cast<double>(get().count); },
             [get, set](double v) {
               d394_count_cell c = get();
               c.count = static_cast<uint16_t>(v);
               set(c);
             }};
  count.max = 65535;
  count.width = count_width;
  count.two_rows = two_rows;
  count.dots = false;
  cells.push_back(count);
  Cell value{value_x, y, value_digits, 0, false, [get] { return static_cast<double>(get().value); },
             [get, set](double v) {
               d394_count_cell c = get();
               c.value = static_cast<uint32_t>(v);
               set(c);
             }};
  value.offered = [get] { return get().count != 0; };
  value.zero_refused = kValueZero;
  value.esc_ok = false;
  value.width = value_width;
  value.two_rows = two_rows;
  cells.push_back(value);
}

// `esc_refused`: why Esc does not leave the form from a cell that does not
// allow it (nullptr when every cell does).
template <class Section>
void edit_form(EntryState& s, const char* code, const std::function<void(Section&, std::vector<Cell>&)>& build,
               const std::function<void()>& draw, const char* esc_refused = nullptr) {
  uint32_t at = s.form_record(code);
  Section r = as<Section>(s.work[at]);
  std::vector<Cell> cells;
  build(r, cells);
  run_grid(cells, draw, esc_refused);
  s.work[at] = record_of(r);
  s.save();
}

// "Cota 21 %" to "Cota  5 %" at column 2, from row y0, `step` rows apart.
void rate_rows(int y0, int step, int rates = kFormRates) {
  for (int i = 0; i < rates; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, "Cota %2u %%", kFormRateTable[i]);
    put_at(2, y0 + step * i, t);
  }
}

// A column group's heading centred over columns x to x + width - 1.
void head_over(int x, int width, int y, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  put_at(x + std::max(0, (width - n) / 2), y, text);
}

}  // namespace

// AN: the categories two rows each (a count over 3 places or a value over 8
// goes on over the row below), the five document kinds in blocks of 12
// columns (count, value, a blank), and the totals per kind.
void achizitii_neplatitori(EntryState& s) {
  static const char* const categories[7] = {"Cereale/pl.th", "Deseuri", "Masa lemnoasa", "Terenuri",
                                            "Constructii", "Alte bunuri", "Servicii"};
  static const char* const kinds[5] = {"Factura", "Borderou", "Fila  carnet", "Contract", "Altele"};
  constexpr int kBlockX = 16, kBlock = 12, kFirstRow = 7, kTotalRow = 22;
  d394_goods_record* view = nullptr;
  edit_form<d394_goods_record>(
      s, kGoodsByDocument,
      [&](d394_goods_record& r, std::vector<Cell>& cells) {
        view = &r;
        r.always_zero = 0;
        for (int cat = 0; cat < 7; ++cat)
          for (int kind = 0; kind < 5; ++kind) {
            int x = kBlockX + kBlock * kind;
            count_value_cells(
                cells, x, kFirstRow + 2 * cat, 6, 3, x + 3, 9, 8, true, [&r, cat, kind] { return r.cells[cat][kind]; },
                [&r, cat, kind](d394_count_cell c) { r.cells[cat][kind] = c; });
          }
      },
      [&] {
        frame_screen({3, 6, 21});
        centre_at(2, "A c h i z i t i i   d e    l a   n e p l a t i t o r i i   d e   T V A");
        column_rule(kBlockX - 1, 3, 25);
        for (int kind = 0; kind < 5; ++kind) {
          int x = kBlockX + kBlock * kind;
          head_over(x, kBlock, 4, kinds[kind]);
          put_at(x, 5, "Nrd");
          put_right(x + 10, 5, "Valoare");
        }
        for (int cat = 0; cat < 7; ++cat) put_at(2, kFirstRow + 2 * cat, categories[cat]);
        put_at(2, kTotalRow, "Total");
        for (int kind = 0; kind < 5 && view; ++kind) {
          double n = 0, v = 0;
          for (int cat = 0; cat < 7; ++cat) {
            n += view->cells[cat][kind].count;
            v += view->cells[cat][kind].value;
          }
          int x = kBlockX + kBlock * kind;
          show_text(x, kTotalRow, 3, cell_text(n, false), true);
          show_text(x + 3, kTotalRow, 8, cell_text(v, true), true);
        }
      },
      kEscInGoodsCount);
}

// LS: two column groups of 32 places, the number of invoices then the base,
// the five rates two rows apart.
void livrari_simplificate(EntryState& s) {
  std::string period = s.period_caption();
  constexpr int kGroupX = 16, kGroup = 32, kFirstRow = 9;
  edit_form<d394_simplified_record>(
      s, kSimplified,
      [&](d394_simplified_record& r, std::vector<Cell>& cells) {
        for (int rate = 0; rate < kFormRates; ++rate)
          for (int col = 0; col < 2; ++col) {
            int x = kGroupX + kGroup * col;
            count_value_cells(
                cells, x, kFirstRow + 2 * rate, 5, 7, x + 12, 9, 11, false,
                [&r, rate, col] { return r.supplies[rate][col]; },
                [&r, rate, col](d394_count_cell c) { r.supplies[rate][col] = c; });
          }
      },
      [&] {
        frame_screen({5, 8});
        centre_at(2, "LIVRARI prin Facturi Simplificate");
        centre_at(3, "(altele decat Bonurile Caselor de Marcat)");
        centre_at(4, period);
        const char* heads[2] = {"Cu CUI sau CNP", "Fara CUI sau CNP"};
        for (int col = 0; col < 2; ++col) {
          int x = kGroupX + kGroup * col;
          column_rule(x - 2, 5, 25);
          head_over(x, 23, 6, heads[col]);
          put_right(x + 6, 7, "Nrfac");
          put_right(x + 22, 7, "Baza");
        }
        rate_rows(kFirstRow, 2);
      },
      kEscInSuppliesCount);
}

// AS: three column groups of 21 places, the number then the base; stored
// in the "LS" record beside the supplies.
void achizitii_simplificate(EntryState& s) {
  std::string period = s.period_caption();
  constexpr int kGroupX = 16, kGroup = 21, kFirstRow = 10;
  edit_form<d394_simplified_record>(
      s, kSimplified,
      [&](d394_simplified_record& r, std::vector<Cell>& cells) {
        for (int rate = 0; rate < kFormRates; ++rate)
          for (int col = 0; col < 3; ++col) {
            int x = kGroupX + kGroup * col;
            count_value_cells(
                cells, x, kFirstRow + 2 * rate, 5, 7, x + 8, 9, 11, false,
                [&r, rate, col] { return r.purchases[rate][col]; },
                [&r, rate, col](d394_count_cell c) { r.purchases[rate][col] = c; });
          }
      },
      [&] {
        frame_screen({4, 9});
        centre_at(2, "ACHIZITII prin Facturi Simplificate sau Bonuri Fiscale");
        centre_at(3, period);
        head_over(kGroupX, 2 * kGroup - 1, 5, "Facturi Simplificate cu CUI catre");
        head_over(kGroupX + 2 * kGroup, kGroup - 1, 5, "Bonuri Fiscale");
        const char* heads[3] = {"TVA normal", "TVA la INCASARE", "cu CUI cumparator"};
        for (int col = 0; col < 3; ++col) {
          int x = kGroupX + kGroup * col;
          column_rule(x - 2, col == 1 ? 6 : 4, 25);
          head_over(x, kGroup - 1, 6, heads[col]);
          put_right(x + 6, 8, "Numar");
          put_right(x + 18, 8, "Baza");
        }
        rate_rows(kFirstRow, 2);
      },
      kEscInPurchasesCount);
}

// DR: the 16 rows, a flag column of 5 places each; the cells that are no
// field of the declaration show "**" and are passed over.
void detaliere_rambursare(EntryState& s) {
  static const char* const rows[16] = {
      "Achizitii parcuri eoliene",     "Achizitii constructii rezidentiale", "Achizitii cladiri de birouri",
      "Achizitii constructii industr.", "Achizitii alte bunuri corporale",   "Achizitii alte bunuri",
      "Achizitii alte servicii",       "Importuri de bunuri",                "Achizitii imobilizari necorp.",
      "Livrari bunuri imobile",        "Livrari alte bunuri",                "Prestari servicii",
      "Livrari intracomunitare bunuri", "Prestari intracomunitare serv.",   "Exporturi de bunuri",
      "Livrari imobilizari necorp."};
  static const char* const heads[8] = {"", "21", "11", "19", " 9", " 5", " 0", "TxI"};
  constexpr int kCellX = 40, kCell = 5, kFirstRow = 8;
  std::string period = s.period_caption();
  edit_form<d394_rights_record>(
      s, kRights,
      [&](d394_rights_record& r, std::vector<Cell>& cells) {
        for (int row = 0; row < 16; ++row)
          for (int col = 0; col < 8; ++col) {
            Cell c{kCellX + kCell * col, kFirstRow + row, 1, 0, true,
                   [&r, row, col] { return static_cast<double>(r.flags[row][col]); },
                   [&r, row, col](double v) { r.flags[row][col] = v != 0 ? 1 : 0; }};
            c.offered = [row, col] { return vat::refund_cell_offered(row, col); };
            c.width = 2;
            c.closed = "**";
            cells.push_back(c);
          }
      },
      [&] {
        frame_screen({4, 7});
        centre_at(2, "Detaliere   informatii    pentru   RAMBURSARE   TVA");
        centre_at(3, period);
        put_at(kCellX - 1, 5, "Da/NU functie de TVA");
        for (int col = 0; col < 8; ++col) {
          column_rule(kCellX + kCell * col - 2, 7, 25);
          if (col > 0) put_at(kCellX + kCell * col, 6, heads[col]);
        }
        for (int row = 0; row < 16; ++row) put_at(2, kFirstRow + row, rows[row]);
      });
}

// TV: the five rates by three columns of 23 places, ten digits with sign.
void deductibil_colectat(EntryState& s) {
  bool on_collection = s.vat_on_collection;
  constexpr int kColX = 12, kCol = 23, kFirstRow = 10;
  edit_form<d394_collection_record>(
      s, kOnCollection,
      [&](d394_collection_record& r, std::vector<Cell>& cells) {
        // Without VAT on collection the last two columns are 0 whatever the
        // record held.
        if (!on_collection)
          for (int rate = 0; rate < kFormRates; ++rate) r.vat[rate][1] = r.vat[rate][2] = 0;
        for (int rate = 0; rate < kFormRates; ++rate)
          for (int col = 0; col < 3; ++col) {
            Cell c{kColX + kCol * col, kFirstRow + 2 * rate, 10, 1, false, [&r, rate, col] { return r.vat[rate][col]; },
                   [&r, rate, col](double v) { r.vat[rate][col] = v; }};
            c.width = 15;
            if (col > 0) c.offered = [on_collection] { return on_collection; };
            cells.push_back(c);
          }
      },
      [&] {
        frame_screen({4, 9});
        centre_at(2, "TVA deductibila, TVA colectata");
        centre_at(3, s.period_caption());
        const char* heads[3][3] = {{"TVA deductibila", "furnizori cu TVA", "Din SPL5/145"},
                                   {"TVA deductibila", "furnizori fara TVA", "la incasare"},
                                   {"TVA colectata", "facturi incasate", "Vezi CST5/112"}};
        for (int col = 0; col < 3; ++col) {
          int x = kColX + kCol * col;
          column_rule(x - 2, 4, 25);
          for (int h = 0; h < 3; ++h) head_over(x - 1, kCol - 3, 5 + h, heads[col][h]);
        }
        for (int i = 0; i < kFormRates; ++i) {
          char t[8];
          std::snprintf(t, sizeof t, "%2u%%", kFormRateTable[i]);
          put_at(4, kFirstRow + 2 * i, t);
        }
      });
}

// RS: two rows of four amounts (nine digits with sign), each under its
// caption.
void regim_special(EntryState& s) {
  constexpr int kColX = 4, kCol = 19;
  static const char* const heads[2][4] = {{"Incasari", "Costuri", "Marja de profit", "TVA agentie"},
                                          {"Pret vanzare", "Pret cumparare", "Marja de profit", "TVA"}};
  edit_form<d394_schemes_record>(
      s, kSpecialSchemes,
      [&](d394_schemes_record& r, std::vector<Cell>& cells) {
        for (int row = 0; row < 2; ++row)
          for (int col = 0; col < 4; ++col) {
            Cell c{kColX + kCol * col, 8 + 7 * row, 9, 1, false, [&r, row, col] { return r.rows[row][col]; },
                   [&r, row, col](double v) { r.rows[row][col] = v; }};
            c.width = 13;
            cells.push_back(c);
          }
      },
      [&] {
        frame_screen({3, 10});
        centre_at(2, "Unitati care aplica  Regimul Special de taxare");
        put_at(2, 5, "Agentii de turism:");
        put_at(2, 12, "Bunuri second-hand, opere de arta, obiecte de colectie si antichitati:");
        for (int row = 0; row < 2; ++row)
          for (int col = 0; col < 4; ++col) put_right(kColX + kCol * col + 12, 7 + 7 * row, heads[row][col]);
      });
}

void case_de_marcat(EntryState& s) {
  // Only the first "VM" record keeps its code.
  uint32_t at = s.form_record(kCashRegisters);
  for (uint32_t i = at + 1; i < s.work.size(); ++i)
    if (has_code(s.work[i], kCashRegisters)) std::memset(&s.work[i], 0, RCS_now);
  d394_cash_record r = as<d394_cash_record>(s.work[at]);
  // The form's places: the two counts on row 4, then the cash registers and
  // the other means in groups of 32 columns, base and VAT in 10 places each
  // (a value longer than 8 characters shows without dots), the rates two
  // rows apart.
  constexpr int kRegistersX = 41, kReceiptsX = 72, kGroupX = 16, kGroup = 32, kVatOffset = 14, kFirstRow = 9;
  for (unsigned month = s.delal; month <= s.pnlal; ++month) {
    int m = static_cast<int>(month - s.delal);
    if (m >= 3) break;
    auto uses = [&r, m] { return r.months[m].registers != 0; };
    std::vector<Cell> cells;
    Cell registers{kRegistersX, 4, 2, 0, false, [&r, m] { return static_cast<double>(r.months[m].registers); },
                   [&r, m](double v) { r.months[m].registers = static_cast<uint8_t>(v); }};
    registers.width = 2;
    registers.max = 99;
    registers.dots = false;
    cells.push_back(registers);
    Cell receipts{kReceiptsX, 4, 8, 0, false, [&r, m] { return static_cast<double>(r.months[m].receipts); },
                  [&r, m](double v) { r.months[m].receipts = static_cast<uint32_t>(v); }};
    receipts.width = 8;
    receipts.dots = false;
    receipts.offered = uses;
    receipts.zero_refused = kReceiptsZero;
    cells.push_back(receipts);
    for (int means = 0; means < 2; ++means)
      for (int rate = 0; rate < 4; ++rate) {
        unsigned pct = kFormRateTable[rate];
        int y = kFirstRow + 2 * rate, x = kGroupX + kGroup * means;
        auto base_of = [&r, m, means, rate]() -> double {
          return means == 0 ? r.months[m].cash_base[rate] : r.months[m].other_base[rate];
        };
        auto set_vat = [&r, m, means, rate](double v) {
          if (means == 0) r.months[m].cash_vat[rate] = static_cast<uint32_t>(v);
          else r.months[m].other_vat[rate] = static_cast<uint32_t>(v);
        };
        auto vat_of_cell = [&r, m, means, rate]() -> double {
          return means == 0 ? r.months[m].cash_vat[rate] : r.months[m].other_vat[rate];
        };
        Cell base{x, y, 8, 0, false, base_of, [&r, m, means, rate, set_vat, vat_of_cell, pct](double v) {
                    double old_vat = vat_of_cell();
                    if (means == 0) r.months[m].cash_base[rate] = static_cast<uint32_t>(v);
                    else r.months[m].other_base[rate] = static_cast<uint32_t>(v);
                    if (v == 0) set_vat(0);
                    else if (old_vat == 0) set_vat(vat_of(v, pct));
                  }};
        Cell vat{x + kVatOffset, y, 8, 0, false, vat_of_cell, set_vat};
        base.width = vat.width = 10;
        vat.offered = [base_of] { return base_of() != 0; };
        if (means == 0) {
          base.offered = uses;
          vat.offered = [uses, base_of] { return uses() && base_of() != 0; };
        }
        cells.push_back(base);
        cells.push_back(vat);
      }
    for (size_t i = 2; i < cells.size(); ++i) cells[i].esc_ok = false;
    char month_text[16];
    std::snprintf(month_text, sizeof month_text, "%02u/%04u", month, static_cast<unsigned>(start.IANUL));
    run_grid(
        cells,
        [&] {
          frame_screen({3, 5, 8});
          centre_at(2, "(Vezi in CST5/118)");
          put_at(2, 4, "Luna:");
          put_at(8, 4, month_text);
          put_at(16, 4, "Nr.case marcat FOLOSITE:");
          put_at(44, 4, "Nr.bonuri case marcat emise:");
          const char* heads[2] = {"Case de marcat", "Alte mijloace echivalente"};
          for (int means = 0; means < 2; ++means) {
            int x = kGroupX + kGroup * means;
            column_rule(x - 2, 5, 25);
            head_over(x, kVatOffset + 10, 6, heads[means]);
            put_right(x + 9, 7, "Baza");
            put_right(x + kVatOffset + 9, 7, "TVA");
          }
          rate_rows(kFirstRow, 2, 4);
        },
        kEscInRegisters, false,
        [&](Cell& c) {
          // A VAT cell reached with its base set and no VAT gets the VAT of the base.
          for (int means = 0; means < 2; ++means)
            for (int rate = 0; rate < 4; ++rate) {
              int x = kGroupX + kGroup * means + kVatOffset, y = kFirstRow + 2 * rate;
              if (c.x != x || c.y != y) continue;
              double b = means == 0 ? r.months[m].cash_base[rate] : r.months[m].other_base[rate];
              if (b != 0 && c.get() == 0) c.set(vat_of(b, kFormRateTable[rate]));
            }
        });
  }
  s.work[at] = record_of(r);
  s.save();
}

// ---- AD ----

void activitati(EntryState& s) {
  struct Declared {
    bool on = false;
    double supplies[6] = {}, services[6] = {};
  } act[kActivities];
  for (const d394_work_record& rec : s.work) {
    if (!has_code(rec, kActivity)) continue;
    d394_activity_record a = as<d394_activity_record>(rec);
    for (int i = 0; i < kActivities; ++i)
      if (activity_table[i].caen == a.caen) {
        for (int k = 0; k < 6; ++k) {
          act[i].supplies[k] = a.supplies[k];
          act[i].services[k] = a.services[k];
        }
        act[i].on = a.supplies[0] != 0 || a.services[0] != 0;
      }
  }
  // The list: the D/N letter at column 3, the code ("%-5lu") at 7, the name
  // from 14, one activity a row from row 6.
  constexpr int kLetterX = 3, kCodeX = 7, kNameX = 14, kFirstRow = 6;
  int cur = 0;
  RefusalNote note;
  auto draw_list = [&] {
    frame_screen({3, 5});
    centre_at(2, "Ati desfasurat astfel de activitati ?");
    put_at(kLetterX - 1, 4, "D/N");
    put_at(kCodeX, 4, "Cod");
    put_at(kNameX, 4, "Denumire activitate");
    for (int i = 0; i < kActivities; ++i) {
      uint8_t attr = i == cur ? 0x70 : 0x1F;
      int y = kFirstRow + i;
      char code[16];
      std::snprintf(code, sizeof code, "%-5lu", static_cast<unsigned long>(activity_table[i].caen));
      put_field(2, y, "", 78, attr);
      put_at(kLetterX, y, act[i].on ? "D" : " ", attr);
      put_at(kCodeX, y, code, attr);
      put_field(kNameX, y, activity_table[i].name, 80 - kNameX, attr);
    }
  };
  for (;;) {
    draw_list();
    note.show();
    char l = 0;
    gotoxy(kLetterX, kFirstRow + cur);
    // D declares the activity; N or a blank removes it.
    int k = read_d_n_field(l, true);
    if (k == kEscKey) break;
    if (k == kUp) {
      if (cur == 0) note.refuse(d394::kFirstRow);
      else --cur;
      continue;
    }
    if (k == kDown || k == kEnterKey) {
      cur = (cur + 1) % kActivities;
      continue;
    }
    if (k != kAccepted) {
      note.refuse(kActivityKeys);
      continue;
    }
    if (l == 'N') {
      act[cur] = Declared{};
      continue;
    }
    act[cur].on = true;
    // `operatii`: the activity's amounts, twelve cells.
    Declared& d = act[cur];
    std::vector<Cell> cells;
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 6; ++col) {
        double* values = row == 0 ? d.supplies : d.services;
        // The total in 12 places from column 11, the VAT amounts in 10 places
        // from column 25 on.
        Cell c{col == 0 ? 11 : 15 + 10 * col, 6 + 2 * row, col == 0 ? 9 : 8, 1, false,
               [values, col] { return values[col]; }, [values, col](double v) { values[col] = v; }};
        c.width = col == 0 ? 12 : 10;
        c.esc_ok = true;
        cells.push_back(c);
      }
    for (int i = 0; i < 12; ++i)
      if (i % 6 != 0) cells[i].esc_ok = false;
    char head[96];
    std::snprintf(head, sizeof head, "%lu %-s", static_cast<unsigned long>(activity_table[cur].caen),
                  activity_table[cur].name);
    // Leaving: Esc in a total; in a VAT cell only with a total set.
    bool leave = false;
    int i = 0;
    while (!leave) {
      // Eleven rows at the top of the screen, over the list.
      draw_list();
      box_at(1, 1, std::vector<std::string>(9, std::string(78, ' ')));
      spread_at(2, head);
      put_right(22, 4, "Total fara TVA");
      for (int col = 1; col < 6; ++col) {
        char t[16];
        std::snprintf(t, sizeof t, "TVA %u %%", kFormRateTable[col - 1]);
        put_right(15 + 10 * col + 9, 4, t);
      }
      put_at(2, 6, "Livrari");
      put_at(2, 8, "Servicii");
      for (const Cell& x : cells) show_value(x);
      note.show();
      Cell& c = cells[i];
      double v = 0;
      int key = read_amount(c.x, c.y, c.digits, 1, v);
      if (key == kAccepted) {
        c.set(std::trunc(v));
        i = (i + 1) % 12;
      } else if (key == kEnterKey || key == kDown || key == kRight) {
        i = (i + 1) % 12;
      } else if (key == kUp || key == kLeft) {
        if (i == 0) leave = true;
        else --i;
      } else if (key == kEscKey) {
        if (c.esc_ok || d.supplies[0] != 0 || d.services[0] != 0) leave = true;
        else note.refuse(kActivityEsc);
      } else {
        note.refuse(kGridKeys);
      }
    }
    d.on = d.supplies[0] != 0 || d.services[0] != 0;
  }
  std::vector<d394_work_record> out;
  for (int i = 0; i < kActivities; ++i) {
    if (!act[i].on || (act[i].supplies[0] == 0 && act[i].services[0] == 0)) continue;
    auto a = blank<d394_activity_record>(kActivity);
    a.caen = activity_table[i].caen;
    for (int k = 0; k < 6; ++k) {
      a.supplies[k] = act[i].supplies[k];
      a.services[k] = act[i].services[k];
    }
    out.push_back(record_of(a));
  }
  s.rewrite_sections({kActivity}, out);
}

}  // namespace d394
