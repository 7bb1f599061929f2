// The editor's reference lists.
#include "statements/annual/reference_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "declarations/editor_tables.h"
#include "reference/counties.h"

namespace annual {

namespace {

// `jud`: the 42 counties with their official numbers (01 to 40, 51, 52).
struct JudTable {
  char rows[42][18];
  JudTable() {
    for (int i = 0; i < 42; ++i) {
      int number = i < 40 ? i + 1 : 51 + (i - 40);
      std::snprintf(rows[i], sizeof rows[i], "%02d%-15.15s", number, reference::DENJD[i].name);
    }
  }
};

const JudTable& jud() {
  static const JudTable t;
  return t;
}

}  // namespace

const char* county_row(uint8_t number) {
  int entry = number >= 1 && number <= 40 ? number : number == 51 ? 41 : number == 52 ? 42 : 0;
  return entry ? jud().rows[entry - 1] : nullptr;
}

const char* county_list_row(int i) { return jud().rows[i]; }

const char propr[40][73] = {
    "10 PROPRIETATE DE STAT",
    "11 Regii autonome",
    "12 Societati comerciale cu capital integral de stat",
    "13 Alte unitati economice de stat netransformate in societati",
    "   comerciale sau regii autonome",
    "14 Companii si societati nationale",
    "15 Societati comerciale reprezentand filiale ale unor societati",
    "   comerciale cu capital integral de stat",
    "20 PROPRIETATE MIXTA (cu capital de stat si privat)",
    "   PROPRIETATE MIXTA (cu capital de stat - sub 50%)",
    "21 Societati comerciale cu capital de stat autohton si de stat strain",
    "22 Societati comerciale cu capital de stat si privat autohton si strain",
    "23 Societati comerciale cu capital de stat si privat autohton",
    "24 Societati comerciale cu capital de stat si privat strain",
    "   PROPRIETATE MIXTA (cu capital de stat - 50% si peste 50%)",
    "25 Societati comerciale cu capital de stat autohton si de stat strain",
    "26 Societati comerciale cu capital de stat si privat autohton si strain",
    "27 Societati comerciale cu capital de stat si privat autohton",
    "28 Societati comerciale cu capital de stat si privat strain",
    "29 Societati comerciale reprezentand filiale ale unor societati",
    "   comerciale cu capital majoritar de stat",
    "30 PROPRIETATE INDIVIDUALA - PRIVATA",
    "   (cu capital: privat autohton, privat autohton si strain, privat",
    "   strain, societati agricole)",
    "31 Societati comerciale in nume colectiv",
    "32 Societati comerciale in comandita simpla",
    "33 Societati comerciale in comandita pe actiuni",
    "34 Societati comerciale pe actiuni",
    "35 Societati comerciale cu raspundere limitata",
    "36 Societati agricole",
    "37 Societati comerciale cu capital de stat, privatizate in cursul",
    "   anului curent",
    "40 PROPRIETATE COOPERATISTA",
    "41 Cooperative de consum",
    "42 Cooperative mestesugaresti",
    "43 Cooperative si asociatii agricole netransformate",
    "44 Cooperative de credit",
    "50 PROPRIETATE OBSTEASCA",
    "   (societati comerciale apartinand organizatiilor si institutiilor",
    "   politice si obstesti)",
};

const char* ownership_row(uint8_t code) {
  if (code == 0) return nullptr;
  for (const auto& row : propr)
    if (row[0] >= '0' && row[0] <= '9' && row[1] >= '0' && row[1] <= '9' && (row[0] - '0') * 10 + (row[1] - '0') == code)
      return row;
  return nullptr;
}

const char* const Tipp[5] = {"11DIRECTOR ECONOMIC", "12CONTABIL SEF", "13ALTA PERSOANA IMPUTERNICITA POTRIVIT LEGII",
                             "21PERSOANE FIZICE AUTORIZATE, MEMBRE CECCAR",
                             "22PERSOANE JURIDICE AUTORIZATE, MEMBRE CECCAR"};
const char* const tipp[5] = {"1-Director economic", "2-Contabil sef", "3-Alta persoana imputernicita potrivit legii",
                             "4-Persoana  fizica  autorizata,membra CECCAR",
                             "5-Persoana juridica autorizata,membra CECCAR"};

namespace {
const editor::CaenTable& table_of(const AnnualEdition& e) {
  return e.caen_classes == 615 ? editor::kCaenRev2 : editor::kCaenRev3;
}
}  // namespace

uint16_t CaenList::code(size_t i) const { return static_cast<const editor::CaenTable*>(table)->rows[i].code; }
const char* CaenList::name(size_t i) const { return static_cast<const editor::CaenTable*>(table)->rows[i].name; }

CaenList caen_list(const AnnualEdition& e) {
  const editor::CaenTable& t = table_of(e);
  return {t.count, &t};
}

const char* caen_name(const AnnualEdition& e, uint16_t code) {
  const editor::CaenTable& t = table_of(e);
  for (size_t i = 0; i < t.count; ++i)
    if (t.rows[i].code == code) return t.rows[i].name;
  return nullptr;
}

}  // namespace annual
