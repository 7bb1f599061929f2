// Reference tables of the statements programs. The counties and their
// numbers are those of the official list (data/counties.csv).
#include "statements/annual/tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace annual {

// Holds the fixed lists the statements programs look codes up in (counties, forms of ownership,
// preparer qualities) and writes one aligned field into a page of notes. Lookups go by position,
// so the order of the rows is part of the data: `tab_j` turns a county number into a place in the
// county list, and `propr_code` reads the code back from an ownership row. The field writer uses
// none of the lists and changes only the note lines it is handed.
const CountyEntry jud[42] = {
    {{'0', '1'}, "Alba           "}, {{'0', '2'}, "Arad           "}, {{'0', '3'}, "Arges          "},
    {{'0', '4'}, "Bacau          "}, {{'0', '5'}, "Bihor          "}, {{'0', '6'}, "Bistrita-Nasaud"},
    {{'0', '7'}, "Botosani       "}, {{'0', '8'}, "Brasov         "}, {{'0', '9'}, "Braila         "},
    {{'1', '0'}, "Buzau          "}, {{'1', '1'}, "Caras-Severin  "}, {{'1', '2'}, "Cluj           "},
    {{'1', '3'}, "Constanta      "}, {{'1', '4'}, "Covasna        "}, {{'1', '5'}, "Dambovita      "},
    {{'1', '6'}, "Dolj           "}, {{'1', '7'}, "Galati         "}, {{'1', '8'}, "Gorj           "},
    {{'1', '9'}, "Harghita       "}, {{'2', '0'}, "Hunedoara      "}, {{'2', '1'}, "Ialomita       "},
    {{'2', '2'}, "Iasi           "}, {{'2', '3'}, "Ilfov          "}, {{'2', '4'}, "Maramures      "},
    {{'2', '5'}, "Mehedinti      "}, {{'2', '6'}, "Mures          "}, {{'2', '7'}, "Neamt          "},
    {{'2', '8'}, "Olt            "}, {{'2', '9'}, "Prahova        "}, {{'3', '0'}, "Satu Mare      "},
    {{'3', '1'}, "Salaj          "}, {{'3', '2'}, "Sibiu          "}, {{'3', '3'}, "Suceava        "},
    {{'3', '4'}, "Teleorman      "}, {{'3', '5'}, "Timis          "}, {{'3', '6'}, "Tulcea         "},
    {{'3', '7'}, "Vaslui         "}, {{'3', '8'}, "Valcea         "}, {{'3', '9'}, "Vrancea        "},
    {{'4', '0'}, "Bucuresti      "}, {{'5', '1'}, "Calarasi       "}, {{'5', '2'}, "Giurgiu        "},
};

// Returns a 1-based place in `jud`, so the entry is `jud[result - 1]`; 0 means no such county and
// must be tested before indexing.
int tab_j(unsigned n) {
  if (n >= 1 && n <= 40) return static_cast<int>(n);
  // The numbers jump from 40 to 51, while the list runs on without a gap: 51 gives 41, which is
  // `jud[40]`, Calarasi. 41 to 50 fall through to 0.
  if (n == 51) return 41;
  if (n == 52) return 42;
  return 0;
}

// A row that opens with blanks continues the text above it or is a subheading, and has no code of
// its own.
const char* const propr[40] = {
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

// `atoi` stops at the first character after the digits, so row 1 gives 11; a row without a code,
// such as row 4, gives 0. `row` counts from 0 and is not checked: it must stay within 0 to 39.
int propr_code(int row) { return std::atoi(propr[row]); }

// Two code digits lead each text; `signature_lines` skips them with `+ 2` and picks the row by
// `preparer_type - 1`.
const char* const Tipp[5] = {
    "11DIRECTOR ECONOMIC",
    "12CONTABIL SEF",
    "13ALTA PERSOANA IMPUTERNICITA POTRIVIT LEGII",
    "21PERSOANE FIZICE AUTORIZATE, MEMBRE CECCAR",
    "22PERSOANE JURIDICE AUTORIZATE, MEMBRE CECCAR",
};

// Same order as `Tipp`: the leading digit is the row's index plus 1, so a row moved in one list
// must move in the other.
const char* const tipp[5] = {
    "1-Director economic",
    "2-Contabil sef",
    "3-Alta persoana imputernicita potrivit legii",
    "4-Persoana  fizica  autorizata,membra CECCAR",
    "5-Persoana juridica autorizata,membra CECCAR",
};

// Text longer than the field loses its end in all three alignments, and shorter text is filled
// with blanks, so whatever the field held before is fully overwritten.
void Mut(char (*note)[kNoteWidth], const NoteField& f, const char* text) {
  // Lines count from 1 but columns from 0. A field that does not fit the page is dropped silently,
  // leaving the note as it was.
  if (f.line < 1 || f.line > kNoteLines || f.column + f.width > kNoteWidth) return;
  const int w = f.width;
  char out[256];
  if (f.align == 'd') {
    std::snprintf(out, sizeof out, "%*.*s", w, w, text);
  } else if (f.align == 's') {
    std::snprintf(out, sizeof out, "%-*.*s", w, w, text);
  } else {
    int len = static_cast<int>(std::strlen(text));
    if (len > w) len = w;
    // An odd blank goes to the right: 5 characters in a width of 10 get 2 before and 3 after.
    int pad = (w - len) / 2;
    std::snprintf(out, sizeof out, "%*s%.*s%*s", pad, "", len, text, w - pad - len, "");
  }
  // Exactly `w` bytes are copied, without the terminating zero, so the text after the field on
  // that line survives.
  std::memcpy(&note[f.line - 1][f.column], out, static_cast<size_t>(w));
}

}  // namespace annual
