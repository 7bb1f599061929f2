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

#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/numbers.h"
#include "vat/d394/lists.h"
#include "vat/d394/messages.h"
#include "vat/d394/tables.h"

namespace d394 {

namespace {

// One cell of a grid: where it stands, how it is typed, and the value it
// edits in the section's record.
struct Cell {
  int x, y;
  int digits;
  int sign;            // 1: a trailing '-' makes the value negative
  bool letter = false; // a D/N cell (DR)
  std::function<double()> get;
  std::function<void(double)> set;
  std::function<bool()> offered = [] { return true; };  // else set to 0 and passed over
  bool zero_beeps = false;
  bool esc_ok = true;  // Esc here writes the record back and leaves
  double max = 4294967295.0;  // a larger typed value does not fit its field: refused
};

// |base| x rate / 100, half up, with the base's sign.
double vat_of(double base, unsigned rate) {
  double v = std::floor(std::fabs(base) * rate / 100.0 + 0.5);
  return base < 0 ? -v : v;
}

void show_value(const Cell& c) {
  char t[kNumberTextRoom] = "";
  double v = c.get();
  if (c.letter) {
    std::snprintf(t, sizeof t, "%s", v != 0 ? "Da" : "  ");
  } else if (v != 0) {
    Scr0(v, t);
  }
  char cell[40];
  std::snprintf(cell, sizeof cell, "%*.*s", c.digits + 2, c.digits + 2, t);
  put_at(c.x, c.y, cell);
}

// Runs the grid: Enter, Right, Down forward (after the last cell to the
// first, or out when `wrap` is false); Up, Left back (a beep at the first
// cell); Esc where the cell allows it. Returns when left.
void run_grid(std::vector<Cell>& cells, const std::function<void()>& draw, bool wrap = true,
              const std::function<void(Cell&)>& on_reach = nullptr) {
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
    double v = 0;
    int k;
    if (c.letter) {
      char buf[4] = "";
      gotoxy(c.x, c.y);
      k = citire_text(1, buf);
      if (k == kAccepted) {
        char l = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[0])));
        if (l != 'D' && l != 'N' && l != ' ') {
          beep();
          continue;
        }
        c.set(l == 'D' ? 1 : 0);
        dir = 1;
        ++i;
        continue;
      }
    } else {
      k = read_number(c.x, c.y, c.digits, c.sign, v);
      if (k == kAccepted) {
        v = std::trunc(v);
        if ((v == 0 && c.zero_beeps) || std::fabs(v) > c.max) {
          beep();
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
      beep();
    } else if (k == kEnterKey || k == kDown || k == kRight) {
      if (c.zero_beeps && c.get() == 0) {
        beep();
        continue;
      }
      dir = 1;
      ++i;
    } else if (k == kUp || k == kLeft) {
      if (i == 0) {
        beep();
        continue;
      }
      dir = -1;
      --i;
    } else {
      beep();
    }
  }
}

void title_rows(const char* title, const std::string& period) {
  clrscr();
  put_at(1, 2, title);
  if (!period.empty()) put_at(60, 3, period.c_str());
}

// A count cell of a u16 field and the value cell after it.
void count_value_cells(std::vector<Cell>& cells, int x, int y, int count_digits, int value_digits,
                       std::function<d394_count_cell()> get, std::function<void(d394_count_cell)> set) {
  cells.push_back({x, y, count_digits, 0, false, [get] { return static_cast<double>(get().count); },
                   [get, set](double v) {
                     d394_count_cell c = get();
                     c.count = static_cast<uint16_t>(v);
                     set(c);
                   }});
  cells.back().max = 65535;
  Cell value{x + count_digits + 3, y, value_digits, 0, false, [get] { return static_cast<double>(get().value); },
             [get, set](double v) {
               d394_count_cell c = get();
               c.value = static_cast<uint32_t>(v);
               set(c);
             }};
  value.offered = [get] { return get().count != 0; };
  value.zero_beeps = true;
  value.esc_ok = false;
  cells.push_back(value);
}

template <class Section>
void edit_form(EntryState& s, const char* code, const std::function<void(Section&, std::vector<Cell>&)>& build,
               const std::function<void()>& draw) {
  uint32_t at = s.form_record(code);
  Section r = as<Section>(s.work[at]);
  std::vector<Cell> cells;
  build(r, cells);
  run_grid(cells, draw);
  s.work[at] = record_of(r);
  s.save();
}

}  // namespace

void achizitii_neplatitori(EntryState& s) {
  static const char* const categories[7] = {"Cereale/pl.th", "Deseuri", "Masa lemnoasa", "Terenuri",
                                            "Constructii", "Alte bunuri", "Servicii"};
  d394_goods_record* view = nullptr;
  edit_form<d394_goods_record>(
      s, kGoodsByDocument,
      [&](d394_goods_record& r, std::vector<Cell>& cells) {
        view = &r;
        r.always_zero = 0;
        for (int cat = 0; cat < 7; ++cat)
          for (int kind = 0; kind < 5; ++kind)
            count_value_cells(
                cells, 15 + 13 * kind, 6 + 2 * cat, 6, 9, [&r, cat, kind] { return r.cells[cat][kind]; },
                [&r, cat, kind](d394_count_cell c) { r.cells[cat][kind] = c; });
      },
      [&] {
        title_rows("A c h i z i t i i   d e    l a   n e p l a t i t o r i i   d e   T V A", "");
        put_at(15, 4, "Factura      Borderou     Fila  carnet Contract     Altele");
        for (int cat = 0; cat < 7; ++cat) put_at(1, 6 + 2 * cat, categories[cat]);
        put_at(1, 21, "Total");
        for (int kind = 0; kind < 5 && view; ++kind) {
          double n = 0, v = 0;
          for (int cat = 0; cat < 7; ++cat) {
            n += view->cells[cat][kind].count;
            v += view->cells[cat][kind].value;
          }
          char t[32];
          std::snprintf(t, sizeof t, "%.0f/%.0f", n, v);
          put_at(15 + 13 * kind, 21, t);
        }
      });
}

namespace {

void rate_rows(int x, int y0) {
  for (int i = 0; i < kFormRates; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, "Cota %2u %%", kFormRateTable[i]);
    put_at(x, y0 + 2 * i, t);
  }
}

}  // namespace

void livrari_simplificate(EntryState& s) {
  std::string period = s.period_caption();
  edit_form<d394_simplified_record>(
      s, kSimplified,
      [&](d394_simplified_record& r, std::vector<Cell>& cells) {
        for (int rate = 0; rate < kFormRates; ++rate)
          for (int col = 0; col < 2; ++col)
            count_value_cells(
                cells, 14 + 30 * col, 8 + 2 * rate, 5, 9, [&r, rate, col] { return r.supplies[rate][col]; },
                [&r, rate, col](d394_count_cell c) { r.supplies[rate][col] = c; });
      },
      [&] {
        title_rows("LIVRARI prin Facturi Simplificate", period);
        put_at(1, 3, "(altele decat Bonurile Caselor de Marcat)");
        put_at(14, 5, "Cu CUI sau CNP                Fara CUI sau CNP");
        put_at(14, 6, "Nrfac   Baza                  Nrfac   Baza");
        rate_rows(1, 8);
      });
}

void achizitii_simplificate(EntryState& s) {
  std::string period = s.period_caption();
  edit_form<d394_simplified_record>(
      s, kSimplified,
      [&](d394_simplified_record& r, std::vector<Cell>& cells) {
        for (int rate = 0; rate < kFormRates; ++rate)
          for (int col = 0; col < 3; ++col)
            count_value_cells(
                cells, 12 + 22 * col, 8 + 2 * rate, 5, 9, [&r, rate, col] { return r.purchases[rate][col]; },
                [&r, rate, col](d394_count_cell c) { r.purchases[rate][col] = c; });
      },
      [&] {
        title_rows("ACHIZITII prin Facturi Simplificate sau Bonuri Fiscale", period);
        put_at(12, 4, "Facturi Simplificate cu CUI catre           Bonuri Fiscale");
        put_at(12, 5, "TVA normal            TVA la INCASARE       cu CUI cumparator");
        put_at(12, 6, "Numar   Baza          Numar   Baza          Numar   Baza");
        rate_rows(1, 8);
      });
}

void detaliere_rambursare(EntryState& s) {
  static const char* const rows[16] = {
      "Achizitii parcuri eoliene",     "Achizitii constructii rezidentiale", "Achizitii cladiri de birouri",
      "Achizitii constructii industr.", "Achizitii alte bunuri corporale",   "Achizitii alte bunuri",
      "Achizitii alte servicii",       "Importuri de bunuri",                "Achizitii imobilizari necorp.",
      "Livrari bunuri imobile",        "Livrari alte bunuri",                "Prestari servicii",
      "Livrari intracomunitare bunuri", "Prestari intracomunitare serv.",   "Exporturi de bunuri",
      "Livrari imobilizari necorp."};
  std::string period = s.period_caption();
  edit_form<d394_rights_record>(
      s, kRights,
      [&](d394_rights_record& r, std::vector<Cell>& cells) {
        for (int row = 0; row < 16; ++row)
          for (int col = 0; col < 8; ++col) {
            Cell c{36 + 5 * col, 5 + row, 1, 0, true, [&r, row, col] { return static_cast<double>(r.flags[row][col]); },
                   [&r, row, col](double v) { r.flags[row][col] = v != 0 ? 1 : 0; }};
            cells.push_back(c);
          }
      },
      [&] {
        title_rows("Detaliere   informatii    pentru   RAMBURSARE   TVA", period);
        put_at(34, 4, "Da/NU  21   11   19    9    5    0  TxI");
        for (int row = 0; row < 16; ++row) put_at(1, 5 + row, rows[row]);
      });
}

void deductibil_colectat(EntryState& s) {
  bool on_collection = s.vat_on_collection;
  edit_form<d394_collection_record>(
      s, kOnCollection,
      [&](d394_collection_record& r, std::vector<Cell>& cells) {
        for (int rate = 0; rate < kFormRates; ++rate)
          for (int col = 0; col < 3; ++col) {
            Cell c{12 + 22 * col, 8 + 2 * rate, 10, 1, false, [&r, rate, col] { return r.vat[rate][col]; },
                   [&r, rate, col](double v) { r.vat[rate][col] = v; }};
            if (col > 0) c.offered = [on_collection] { return on_collection; };
            cells.push_back(c);
          }
      },
      [&] {
        title_rows("TVA deductibila, TVA colectata", s.period_caption());
        put_at(12, 5, "Furnizori cu TVA      Furnizori fara TVA    TVA colectata");
        put_at(12, 6, "la incasare           la incasare           incasata");
        put_at(12, 7, "Din SPL5/145                                Vezi CST5/112");
        for (int i = 0; i < kFormRates; ++i) {
          char t[8];
          std::snprintf(t, sizeof t, "%u%%", kFormRateTable[i]);
          put_at(1, 8 + 2 * i, t);
        }
      });
}

void regim_special(EntryState& s) {
  edit_form<d394_schemes_record>(
      s, kSpecialSchemes,
      [&](d394_schemes_record& r, std::vector<Cell>& cells) {
        for (int row = 0; row < 2; ++row)
          for (int col = 0; col < 4; ++col)
            cells.push_back({10 + 17 * col, 8 + 4 * row, 9, 1, false, [&r, row, col] { return r.rows[row][col]; },
                             [&r, row, col](double v) { r.rows[row][col] = v; }});
      },
      [&] {
        title_rows("Unitati care aplica  Regimul Special de taxare", "");
        put_at(1, 6, "Agentii de turism: incasari, costuri, marja de profit, TVA");
        put_at(1, 10, "Bunuri second-hand, opere de arta, obiecte de colectie si antichitati:");
        put_at(1, 11, "pret vanzare, pret cumparare, marja de profit, TVA");
      });
}

void case_de_marcat(EntryState& s) {
  // Only the first "VM" record keeps its code.
  uint32_t at = s.form_record(kCashRegisters);
  for (uint32_t i = at + 1; i < s.work.size(); ++i)
    if (has_code(s.work[i], kCashRegisters)) std::memset(&s.work[i], 0, RCS_now);
  d394_cash_record r = as<d394_cash_record>(s.work[at]);
  for (unsigned month = s.delal; month <= s.pnlal; ++month) {
    int m = static_cast<int>(month - s.delal);
    if (m >= 3) break;
    auto uses = [&r, m] { return r.months[m].registers != 0; };
    std::vector<Cell> cells;
    cells.push_back({27, 4, 2, 0, false, [&r, m] { return static_cast<double>(r.months[m].registers); },
                     [&r, m](double v) { r.months[m].registers = static_cast<uint8_t>(v); }});
    Cell receipts{62, 4, 8, 0, false, [&r, m] { return static_cast<double>(r.months[m].receipts); },
                  [&r, m](double v) { r.months[m].receipts = static_cast<uint32_t>(v); }};
    receipts.offered = uses;
    receipts.zero_beeps = true;
    cells.push_back(receipts);
    for (int means = 0; means < 2; ++means)
      for (int rate = 0; rate < 4; ++rate) {
        unsigned pct = kFormRateTable[rate];
        int y = 9 + rate, x = 14 + 30 * means;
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
        Cell vat{x + 12, y, 8, 0, false, vat_of_cell, set_vat};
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
          clrscr();
          put_at(31, 2, "(Vezi in CST5/118)");
          put_at(1, 4, "Luna:");
          put_at(7, 4, month_text);
          put_at(14, 4, "Nr.case marcat FOLOSITE:");
          put_at(33, 4, "Nr.bonuri case marcat emise:");
          put_at(14, 7, "Case de marcat                Alte mijloace echivalente");
          put_at(14, 8, "Baza        TVA               Baza        TVA");
          for (int rate = 0; rate < 4; ++rate) {
            char t[16];
            std::snprintf(t, sizeof t, "Cota %2u %%", kFormRateTable[rate]);
            put_at(1, 9 + rate, t);
          }
        },
        false,
        [&](Cell& c) {
          // A VAT cell reached with its base set and no VAT gets the VAT of the base.
          for (int means = 0; means < 2; ++means)
            for (int rate = 0; rate < 4; ++rate) {
              int x = 14 + 30 * means + 12, y = 9 + rate;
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
  int cur = 0;
  auto draw_list = [&] {
    clrscr();
    put_at(1, 2, "Ati desfasurat astfel de activitati ?");
    put_at(1, 4, "D/N  Cod    Denumire activitate");
    for (int i = 0; i < kActivities; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, " %c   %-5lu  %.60s", act[i].on ? 'D' : ' ',
                    static_cast<unsigned long>(activity_table[i].caen), activity_table[i].name);
      put_at(1, 6 + i, line, i == cur ? 0x70 : 0x1F);
    }
  };
  for (;;) {
    draw_list();
    char buf[4] = "";
    gotoxy(2, 6 + cur);
    int k = citire_text(1, buf);
    if (k == kEscKey) break;
    if (k == kUp) {
      if (cur == 0) beep();
      else --cur;
      continue;
    }
    if (k == kDown || k == kEnterKey) {
      cur = (cur + 1) % kActivities;
      continue;
    }
    if (k != kAccepted) {
      beep();
      continue;
    }
    char l = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[0])));
    if (l == 'N' || l == ' ') {
      act[cur] = Declared{};
      continue;
    }
    if (l != 'D') {
      beep();
      continue;
    }
    act[cur].on = true;
    // `operatii`: the activity's amounts, twelve cells.
    Declared& d = act[cur];
    std::vector<Cell> cells;
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 6; ++col) {
        double* values = row == 0 ? d.supplies : d.services;
        Cell c{12 + 11 * col, 6 + 2 * row, col == 0 ? 9 : 8, 1, false, [values, col] { return values[col]; },
               [values, col](double v) { values[col] = v; }};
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
      clrscr();
      put_at(1, 2, head);
      put_at(12, 4, "Total fara TVA   TVA 21 %   TVA 11 %   TVA 19 %   TVA 9 %    TVA 5 %");
      put_at(1, 6, "Livrari");
      put_at(1, 8, "Servicii");
      for (const Cell& x : cells) show_value(x);
      Cell& c = cells[i];
      double v = 0;
      int key = read_number(c.x, c.y, c.digits, 1, v);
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
        else beep();
      } else {
        beep();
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
