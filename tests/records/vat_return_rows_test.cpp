// The VAT-return rows of every edition, row for row: codes, printed
// numbers, marks and captions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/declaration.h"
#include "records/vat_return_rows.h"
#include "tests/harness/by_value.h"

namespace {

// One expected row of an edition's table. The long captions are not repeated whole: their length,
// first characters and last characters stand for them, and check_rows compares each of the three.
struct Case {
  // The index into the edition's rows, which must also be this case's own position in the list. A
  // row inserted in the middle therefore means renumbering the cases after it.
  int row;
  // The key that tva_row_index looks up, with an underscore before a sub-row's number. It is a
  // different thing from the printed number: code "27" prints as 30 in 2026, as 27 in 2024 to July
  // 2025 and as 31 in August to December 2025.
  const char* code;
  const char* form_row;
  // In the three lists a row with 1 here has exactly one mark and a base of 1. The reverse does
  // not hold: 2026 row 14 has the single mark 21 and still expects 0.
  int rate_row;
  int base;
  const char* marks;  // the rates marked, in percent
  // Expected as a value of its own, not worked out from the caption. Row 22 of 2026, whose caption
  // says rd.20=rd.5, expects 1, while row 20, an adjustment, expects 0.
  int computed;
  // Counted in bytes without the terminator. It also fixes the length of the finished caption,
  // which is this plus seven.
  size_t title_length;
  const char* title_start;
  // The last 24 characters of the title. For a short title they overlap title_start: the 27
  // characters of "Regularizari taxa colectata" are all in the start, and the end repeats 24 of
  // them.
  const char* title_end;
};

// The 53 rows of 2026, marked with 21, 11 and 9 percent. The order follows the printed numbers and
// not the codes: codes 43 and 44 stand between 25_2 and 26. Codes 12_3, 24 and 25_3 have no row
// here, and the printed numbers go from 16 straight to 19, so code 17 is printed as 19.
const Case tva_2026_rows[] = {
    // row code    form     rate base marks     computed title: length, start and end
    { 0, "1",    "1",    0, 1, "",       0,  92, "Livrari intracomunitare de b", ") si d) din Codul Fiscal"},
    { 1, "2",    "2",    0, 1, "",       0,  99, "Regularizari livrari intraco", ") si d) din Codul Fiscal"},
    { 2, "3",    "3",    0, 1, "",       0, 253, "Livrari de bunuri sau presta", " Codul fiscal, din care:"},
    { 3, "3_1",  "3.1",  0, 1, "",       0, 111, "Prestari de servicii intraco", " care taxa este datorata"},
    { 4, "4",    "4",    0, 1, "",       0, 134, "Regularizari privind prestar", " care taxa este datorata"},
    { 5, "5",    "5",    0, 1, "9",      0, 113, "Achizitii intracomunitare de", "axare inversa) din care:"},
    { 6, "5_1",  "5.1",  0, 1, "9",      0, 206, "Achizitii intracomunitare pe", "livrarea intracomunitara"},
    { 7, "6",    "6",    0, 1, "9",      0, 126, "Regularizari privind achizit", "ata TVA (taxare inversa)"},
    { 8, "7",    "7",    0, 1, "9",      0, 170, "Achizitii de bunuri, altele ", "xare inversa), din care:"},
    { 9, "7_1",  "7.1",  0, 1, "9",      0, 105, "Achizitii de servicii intrac", "ata TVA (taxare inversa)"},
    {10, "8",    "8",    0, 1, "9",      0, 128, "Regularizari privind achizit", "ata TVA (taxare inversa)"},
    {11, "9",    "9",    1, 1, "21",     0,  55, "Livrari de bunuri si prestar", "e servicii taxabile 21 %"},
    {12, "10",   "10",   1, 1, "11",     0,  55, "Livrari de bunuri si prestar", "e servicii taxabile 11 %"},
    {13, "11",   "11",   1, 1, "9",      0,  93, "Livrari de bunuri si prestar", "I din Legea nr.141/ 2025"},
    {14, "12",   "12",   0, 1, "21",     0, 143, "Achizitii de bunuri si servi", "xare inversa), din care:"},
    {15, "12_1", "12.1", 1, 1, "21",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 21 %"},
    {16, "12_2", "12.2", 1, 1, "11",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 11 %"},
    {17, "13",   "13",   0, 1, "",       0,  79, "Livrari de bunuri si servici", "ificare (taxare inversa)"},
    {18, "14",   "14",   0, 1, "",       0, 102, "Livrari de bunuri si prestar", " decat cele de la rd.1-3"},
    {19, "15",   "15",   0, 1, "",       0,  72, "Livrari de bunuri si prestar", "e fara drept de deducere"},
    {20, "16",   "16",   0, 1, "9",      0,  27, "Regularizari taxa colectata", "ularizari taxa colectata"},
    {21, "17",   "19",   0, 1, "9",      1,  78, "TOTAL TAXA COLECTATA (rd.1+2", "+11+11.1+12+13+14+15+16)"},
    {22, "18",   "20",   0, 1, "9",      1, 127, "Achizitii intracomunitare de", " (rd.20=rd.5), din care:"},
    {23, "18_1", "20.1", 0, 1, "9",      1, 207, "Achizitii intracomunitare pe", "ivrarea (rd.20.1=rd.5.1)"},
    {24, "19",   "21",   0, 1, "9",      1, 139, "Regularizari privind achizit", "re inversa) (rd.19=rd.6)"},
    {25, "20",   "22",   0, 1, "9",      1, 186, "Achizitii de bunuri, altele ", " (rd.22=rd.7), din care:"},
    {26, "20_1", "22.1", 0, 1, "9",      1, 122, "Achizitii de servicii intrac", "nversa) (rd.22.1=rd.7.1)"},
    {27, "21",   "23",   0, 1, "9",      1, 153, "Regularizari privind achizit", "re inversa) (rd.23=rd.8)"},
    {28, "22",   "24",   1, 1, "21",     0,  76, "Achizitii de bunuri si servi", "e decat cele de la rd.27"},
    {29, "23",   "25",   1, 1, "11",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 11 %"},
    {30, "25",   "26",   0, 1, "21",     1, 155, "Achizitii de bunuri si servi", ") din care (rd.27=rd.12)"},
    {31, "25_1", "26.1", 1, 1, "21",     1,  72, "Achizitii de bunuri si servi", "xare inversa (26.1=12.1)"},
    {32, "25_2", "26.2", 1, 1, "11",     1,  72, "Achizitii de bunuri si servi", "xare inversa (26.2=12.2)"},
    {33, "43",   "27",   0, 0, "21",     0, 141, "Compensatia in cota forfetar", "ecial pentru agricultori"},
    {34, "44",   "28",   0, 0, "21",     0,  50, "Regularizari privind compens", "nsatia in cota forfetara"},
    {35, "26",   "29",   0, 1, "",       0,  75, "Achizitii de bunuri si servi", " neimpozabile, din care:"},
    {36, "26_1", "29.1", 0, 1, "",       0,  53, "Achizitii de servicii intrac", "munitare scutite de taxa"},
    {37, "27",   "30",   0, 1, "9",      1,  55, "TOTAL TAXA DEDUCTIBILA (rd.2", "1+22+23+24++25+26+27+28)"},
    {38, "28",   "31",   0, 0, "21",     0,  59, "SUB-TOTAL TAXA DEDUSA CONFOR", "97 si 298 SAU 300 si 298"},
    {39, "29",   "32",   0, 0, "21",     0,  88, "TVA efectiv restituita cumpa", "ul unitatilor autorizate"},
    {40, "30",   "33",   0, 1, "21",     0,  24, "Regularizari taxa dedusa", "Regularizari taxa dedusa"},
    {41, "31",   "34",   0, 0, "9",      0,  61, "Ajustari conform pro-rata/aj", "ntru bunurile de capital"},
    {42, "32",   "35",   0, 0, "9",      1,  34, "TOTAL TAXA DEDUSA (rd.31+32+", " DEDUSA (rd.31+32+33+34)"},
    {43, "33",   "36",   0, 0, "9",      1,  58, "Suma negativa a TVA in perio", " raportare (rd.35-rd.19)"},
    {44, "34",   "37",   0, 0, "9",      1,  52, "Taxa de plata in perioada de", " raportare (rd.19-rd.35)"},
    {45, "35",   "38",   0, 0, "21",     0, 163, "Soldul TVA de plata din deco", "unerii decontului de TVA"},
    {46, "36",   "39",   0, 0, "21",     0, 147, "Diferente de TVA de plata st", "unerii decontului de TVA"},
    {47, "37",   "40",   0, 0, "21",     1,  41, "TVA de plata cumulata (rd.37", "lata (rd.37+rd.38+rd.39)"},
    {48, "38",   "41",   0, 0, "21",     0, 151, "Soldul sumei negative a TVA ", "adei fiscale precedente)"},
    {49, "39",   "42",   0, 0, "21",     0, 133, "Diferente negative de TVA st", "unerii decontului de TVA"},
    {50, "40",   "43",   0, 0, "21",     1,  48, "Suma negativa a TVA cumulate", "late (rd.36+rd.41+rd.42)"},
    {51, "41",   "44",   0, 0, "21",     1,  67, "Sold TVA de plata la sfarsit", " raportare (rd.40-rd.43)"},
    {52, "42",   "45",   0, 0, "21",     1,  78, "Soldul sumei negative de TVA", " raportare (rd.43-rd.40)"},
};

// The 54 rows of this edition, marked with 19, 9 and 5 percent. Here the printed number is the
// code with a point for the underscore, on every row, so a mix-up of the two fields would not show
// in this list; the other two lists catch it. Compared with 2026 it has codes 12_3, 24 and 25_3
// and lacks 43 and 44, which makes one row more.
const Case tva_2024_jul_2025_rows[] = {
    // row code    form     rate base marks     computed title: length, start and end
    { 0, "1",    "1",    0, 1, "",       0,  92, "Livrari intracomunitare de b", ") si d) din Codul Fiscal"},
    { 1, "2",    "2",    0, 1, "",       0,  99, "Regularizari livrari intraco", ") si d) din Codul Fiscal"},
    { 2, "3",    "3",    0, 1, "",       0, 253, "Livrari de bunuri sau presta", " Codul fiscal, din care:"},
    { 3, "3_1",  "3.1",  0, 1, "",       0, 111, "Prestari de servicii intraco", " care taxa este datorata"},
    { 4, "4",    "4",    0, 1, "",       0, 134, "Regularizari privind prestar", " care taxa este datorata"},
    { 5, "5",    "5",    0, 1, "5",      0, 113, "Achizitii intracomunitare de", "axare inversa) din care:"},
    { 6, "5_1",  "5.1",  0, 1, "5",      0, 206, "Achizitii intracomunitare pe", "livrarea intracomunitara"},
    { 7, "6",    "6",    0, 1, "5",      0, 126, "Regularizari privind achizit", "ata TVA (taxare inversa)"},
    { 8, "7",    "7",    0, 1, "5",      0, 170, "Achizitii de bunuri, altele ", "xare inversa), din care:"},
    { 9, "7_1",  "7.1",  0, 1, "5",      0, 105, "Achizitii de servicii intrac", "ata TVA (taxare inversa)"},
    {10, "8",    "8",    0, 1, "5",      0, 128, "Regularizari privind achizit", "ata TVA (taxare inversa)"},
    {11, "9",    "9",    1, 1, "19",     0,  55, "Livrari de bunuri si prestar", "e servicii taxabile 19 %"},
    {12, "10",   "10",   1, 1, "9",      0,  54, "Livrari de bunuri si prestar", "de servicii taxabile 9 %"},
    {13, "11",   "11",   1, 1, "5",      0,  30, "Livrari de bunuri taxabile 5", "i de bunuri taxabile 5 %"},
    {14, "12",   "12",   0, 1, "19",     0, 143, "Achizitii de bunuri si servi", "xare inversa), din care:"},
    {15, "12_1", "12.1", 1, 1, "19",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 19 %"},
    {16, "12_2", "12.2", 1, 1, "9",      0,  44, "Achizitii de bunuri si servi", "si servicii taxabile 9 %"},
    {17, "12_3", "12.3", 1, 1, "5",      0,  44, "Achizitii de bunuri si servi", "si servicii taxabile 5 %"},
    {18, "13",   "13",   0, 1, "",       0,  79, "Livrari de bunuri si servici", "ificare (taxare inversa)"},
    {19, "14",   "14",   0, 1, "",       0, 102, "Livrari de bunuri si prestar", " decat cele de la rd.1-3"},
    {20, "15",   "15",   0, 1, "",       0,  72, "Livrari de bunuri si prestar", "e fara drept de deducere"},
    {21, "16",   "16",   0, 1, "5",      0,  27, "Regularizari taxa colectata", "ularizari taxa colectata"},
    {22, "17",   "17",   0, 1, "5",      1,  64, "TOTAL TAXA COLECTATA (rd.1+2", "+9+10+11+12+13+14+15+16)"},
    {23, "18",   "18",   0, 1, "5",      1, 127, "Achizitii intracomunitare de", " (rd.18=rd.5), din care:"},
    {24, "18_1", "18.1", 0, 1, "5",      1, 207, "Achizitii intracomunitare pe", "ivrarea (rd.18.1=rd.5.1)"},
    {25, "19",   "19",   0, 1, "5",      1, 139, "Regularizari privind achizit", "re inversa) (rd.19=rd.6)"},
    {26, "20",   "20",   0, 1, "5",      1, 186, "Achizitii de bunuri, altele ", " (rd.20=rd.7), din care:"},
    {27, "20_1", "20.1", 0, 1, "5",      1, 122, "Achizitii de servicii intrac", "nversa) (rd.20.1=rd.7.1)"},
    {28, "21",   "21",   0, 1, "5",      1, 153, "Regularizari privind achizit", "re inversa) (rd.21=rd.8)"},
    {29, "22",   "22",   1, 1, "19",     0,  76, "Achizitii de bunuri si servi", "e decat cele de la rd.25"},
    {30, "23",   "23",   1, 1, "9",      0,  44, "Achizitii de bunuri si servi", "si servicii taxabile 9 %"},
    {31, "24",   "24",   1, 1, "5",      0,  32, "Achizitii de bunuri taxabile", "i de bunuri taxabile 5 %"},
    {32, "25",   "25",   0, 1, "19",     1, 146, "Achizitii de bunuri si servi", "e inversa) (rd.25=rd.12)"},
    {33, "25_1", "25.1", 1, 1, "19",     1,  57, "Achizitii de bunuri si servi", "axabile 19 % (25.1=12.1)"},
    {34, "25_2", "25.2", 1, 1, "9",      1,  56, "Achizitii de bunuri si servi", "taxabile 9 % (25.2=12.2)"},
    {35, "25_3", "25.3", 1, 1, "5",      1,  56, "Achizitii de bunuri si servi", "taxabile 5 % (25.3=12.3)"},
    {36, "26",   "26",   0, 1, "",       0,  75, "Achizitii de bunuri si servi", " neimpozabile, din care:"},
    {37, "26_1", "26.1", 0, 1, "",       0,  53, "Achizitii de servicii intrac", "munitare scutite de taxa"},
    {38, "27",   "27",   0, 1, "5",      1,  51, "TOTAL TAXA DEDUCTIBILA (rd.1", "18+19+20+21+22+23+24+25)"},
    {39, "28",   "28",   0, 0, "19",     0,  59, "SUB-TOTAL TAXA DEDUSA CONFOR", "97 si 298 SAU 300 si 298"},
    {40, "29",   "29",   0, 0, "19",     0,  88, "TVA efectiv restituita cumpa", "ul unitatilor autorizate"},
    {41, "30",   "30",   0, 1, "19",     0,  24, "Regularizari taxa dedusa", "Regularizari taxa dedusa"},
    {42, "31",   "31",   0, 0, "5",      0,  61, "Ajustari conform pro-rata/aj", "ntru bunurile de capital"},
    {43, "32",   "32",   0, 0, "5",      1,  34, "TOTAL TAXA DEDUSA (rd.28+29+", " DEDUSA (rd.28+29+30+31)"},
    {44, "33",   "33",   0, 0, "5",      1,  58, "Suma negativa a TVA in perio", " raportare (rd.32-rd.17)"},
    {45, "34",   "34",   0, 0, "5",      1,  52, "Taxa de plata in perioada de", " raportare (rd.17-rd.32)"},
    {46, "35",   "35",   0, 0, "19",     0, 163, "Soldul TVA de plata din deco", "unerii decontului de TVA"},
    {47, "36",   "36",   0, 0, "19",     0, 147, "Diferente de TVA de plata st", "unerii decontului de TVA"},
    {48, "37",   "37",   0, 0, "19",     1,  41, "TVA de plata cumulata (rd.34", "lata (rd.34+rd.35+rd.36)"},
    {49, "38",   "38",   0, 0, "19",     0, 151, "Soldul sumei negative a TVA ", "adei fiscale precedente)"},
    {50, "39",   "39",   0, 0, "19",     0, 133, "Diferente negative de TVA st", "unerii decontului de TVA"},
    {51, "40",   "40",   0, 0, "19",     1,  48, "Suma negativa a TVA cumulate", "late (rd.33+rd.38+rd.39)"},
    {52, "41",   "41",   0, 0, "19",     1,  67, "Sold TVA de plata la sfarsit", " raportare (rd.37-rd.40)"},
    {53, "42",   "42",   0, 0, "19",     1,  78, "Soldul sumei negative de TVA", " raportare (rd.40-rd.37)"},
};

// The 63 rows of this edition: the 54 codes of 2024 to July 2025 and nine more, 69 to 77, for a
// time when five rates are in use, 21, 19, 11, 9 and 5 percent. The added codes stand where their
// printed numbers belong, so 69 is row 12, printed 9.1. A rate alone does not name a row: rows 14
// and 15 are both marked 9. Eight rows, such as 47 and 57, expect two marks and computed 0, where
// the same codes in 2026 expect one mark and computed 1.
const Case tva_aug_dec_2025_rows[] = {
    // row code    form     rate base marks     computed title: length, start and end
    { 0, "1",    "1",    0, 1, "",       0,  92, "Livrari intracomunitare de b", ") si d) din Codul Fiscal"},
    { 1, "2",    "2",    0, 1, "",       0,  99, "Regularizari livrari intraco", ") si d) din Codul Fiscal"},
    { 2, "3",    "3",    0, 1, "",       0, 253, "Livrari de bunuri sau presta", " Codul fiscal, din care:"},
    { 3, "3_1",  "3.1",  0, 1, "",       0, 111, "Prestari de servicii intraco", " care taxa este datorata"},
    { 4, "4",    "4",    0, 1, "",       0, 134, "Regularizari privind prestar", " care taxa este datorata"},
    { 5, "5",    "5",    0, 1, "5",      0, 113, "Achizitii intracomunitare de", "axare inversa) din care:"},
    { 6, "5_1",  "5.1",  0, 1, "5",      0, 206, "Achizitii intracomunitare pe", "livrarea intracomunitara"},
    { 7, "6",    "6",    0, 1, "5",      0, 126, "Regularizari privind achizit", "ata TVA (taxare inversa)"},
    { 8, "7",    "7",    0, 1, "5",      0, 170, "Achizitii de bunuri, altele ", "xare inversa), din care:"},
    { 9, "7_1",  "7.1",  0, 1, "5",      0, 105, "Achizitii de servicii intrac", "ata TVA (taxare inversa)"},
    {10, "8",    "8",    0, 1, "5",      0, 128, "Regularizari privind achizit", "ata TVA (taxare inversa)"},
    {11, "9",    "9",    1, 1, "21",     0,  55, "Livrari de bunuri si prestar", "e servicii taxabile 21 %"},
    {12, "69",   "9.1",  1, 1, "19",     0,  55, "Livrari de bunuri si prestar", "e servicii taxabile 19 %"},
    {13, "10",   "10",   1, 1, "11",     0,  55, "Livrari de bunuri si prestar", "e servicii taxabile 11 %"},
    {14, "70",   "10.1", 1, 1, "9",      0, 107, "Livrari de bunuri si prestar", "are se declara la rd. 11"},
    {15, "11",   "11",   1, 1, "9",      0,  93, "Livrari de bunuri si prestar", "I din Legea nr.141/ 2025"},
    {16, "71",   "11.1", 1, 1, "5",      0,  54, "Livrari de bunuri si prestar", "de servicii taxabile 5 %"},
    {17, "12",   "12",   0, 1, "21",     0, 143, "Achizitii de bunuri si servi", "xare inversa), din care:"},
    {18, "12_1", "12.1", 1, 1, "21",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 21 %"},
    {19, "12_2", "12.2", 1, 1, "11",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 11 %"},
    {20, "12_3", "12.3", 1, 1, "19",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 19 %"},
    {21, "72",   "12.4", 1, 1, "9",      0,  44, "Achizitii de bunuri si servi", "si servicii taxabile 9 %"},
    {22, "73",   "12.5", 1, 1, "5",      0,  44, "Achizitii de bunuri si servi", "si servicii taxabile 5 %"},
    {23, "13",   "13",   0, 1, "",       0,  79, "Livrari de bunuri si servici", "ificare (taxare inversa)"},
    {24, "14",   "14",   0, 1, "",       0, 102, "Livrari de bunuri si prestar", " decat cele de la rd.1-3"},
    {25, "15",   "15",   0, 1, "",       0,  72, "Livrari de bunuri si prestar", "e fara drept de deducere"},
    {26, "16",   "16",   0, 1, "5",      0,  27, "Regularizari taxa colectata", "ularizari taxa colectata"},
    {27, "17",   "19",   0, 1, "5",      1,  78, "TOTAL TAXA COLECTATA (rd.1+2", "+11+11.1+12+13+14+15+16)"},
    {28, "18",   "20",   0, 1, "5",      1, 127, "Achizitii intracomunitare de", " (rd.20=rd.5), din care:"},
    {29, "18_1", "20.1", 0, 1, "5",      1, 207, "Achizitii intracomunitare pe", "ivrarea (rd.20.1=rd.5.1)"},
    {30, "19",   "21",   0, 1, "5",      1, 139, "Regularizari privind achizit", "re inversa) (rd.19=rd.6)"},
    {31, "20",   "22",   0, 1, "5",      1, 186, "Achizitii de bunuri, altele ", " (rd.22=rd.7), din care:"},
    {32, "20_1", "22.1", 0, 1, "5",      1, 122, "Achizitii de servicii intrac", "nversa) (rd.22.1=rd.7.1)"},
    {33, "21",   "23",   0, 1, "5",      1, 153, "Regularizari privind achizit", "re inversa) (rd.23=rd.8)"},
    {34, "22",   "24",   1, 1, "21",     0,  76, "Achizitii de bunuri si servi", "e decat cele de la rd.27"},
    {35, "74",   "24.1", 1, 1, "19",     0,  76, "Achizitii de bunuri si servi", "e decat cele de la rd.27"},
    {36, "23",   "25",   1, 1, "11",     0,  45, "Achizitii de bunuri si servi", "i servicii taxabile 11 %"},
    {37, "75",   "25.1", 1, 1, "9",      0,  44, "Achizitii de bunuri si servi", "si servicii taxabile 9 %"},
    {38, "24",   "26",   1, 1, "5",      0,  44, "Achizitii de bunuri si servi", "si servicii taxabile 5 %"},
    {39, "25",   "27",   0, 1, "21",     1, 155, "Achizitii de bunuri si servi", ") din care (rd.27=rd.12)"},
    {40, "25_1", "27.1", 1, 1, "21",     1,  72, "Achizitii de bunuri si servi", "xare inversa (27.1=12.1)"},
    {41, "25_2", "27.2", 1, 1, "11",     1,  72, "Achizitii de bunuri si servi", "xare inversa (27.2=12.2)"},
    {42, "25_3", "27.3", 1, 1, "19",     1,  72, "Achizitii de bunuri si servi", "xare inversa (27.3=12.3)"},
    {43, "76",   "27.4", 1, 1, "9",      1,  71, "Achizitii de bunuri si servi", "xare inversa (27.4=12.4)"},
    {44, "77",   "27.5", 1, 1, "5",      1,  71, "Achizitii de bunuri si servi", "xare inversa (27.5=12.5)"},
    {45, "26",   "30",   0, 1, "",       0,  75, "Achizitii de bunuri si servi", " neimpozabile, din care:"},
    {46, "26_1", "30.1", 0, 1, "",       0,  53, "Achizitii de servicii intrac", "munitare scutite de taxa"},
    {47, "27",   "31",   0, 1, "11 9",   0,  61, "TOTAL TAXA DEDUCTIBILA (rd.2", "3+24+24.1+25+25.1+26+27)"},
    {48, "28",   "32",   0, 0, "21",     0,  59, "SUB-TOTAL TAXA DEDUSA CONFOR", "97 si 298 SAU 300 si 298"},
    {49, "29",   "33",   0, 0, "21",     0,  88, "TVA efectiv restituita cumpa", "ul unitatilor autorizate"},
    {50, "30",   "34",   0, 1, "21",     0,  24, "Regularizari taxa dedusa", "Regularizari taxa dedusa"},
    {51, "31",   "35",   0, 0, "11",     0,  61, "Ajustari conform pro-rata/aj", "ntru bunurile de capital"},
    {52, "32",   "36",   0, 0, "11 9",   0,  34, "TOTAL TAXA DEDUSA (rd.32+33+", " DEDUSA (rd.32+33+34+35)"},
    {53, "33",   "37",   0, 0, "11 9",   0,  58, "Suma negativa a TVA in perio", " raportare (rd.36-rd.19)"},
    {54, "34",   "38",   0, 0, "11 9",   0,  52, "Taxa de plata in perioada de", " raportare (rd.19-rd.36)"},
    {55, "35",   "39",   0, 0, "21",     0, 163, "Soldul TVA de plata din deco", "unerii decontului de TVA"},
    {56, "36",   "40",   0, 0, "21",     0, 147, "Diferente de TVA de plata st", "unerii decontului de TVA"},
    {57, "37",   "41",   0, 0, "21 9",   0,  41, "TVA de plata cumulata (rd.38", "lata (rd.38+rd.39+rd.40)"},
    {58, "38",   "42",   0, 0, "21",     0, 151, "Soldul sumei negative a TVA ", "adei fiscale precedente)"},
    {59, "39",   "43",   0, 0, "21",     0, 133, "Diferente negative de TVA st", "unerii decontului de TVA"},
    {60, "40",   "44",   0, 0, "21 9",   0,  48, "Suma negativa a TVA cumulate", "late (rd.37+rd.42+rd.43)"},
    {61, "41",   "45",   0, 0, "21 9",   0,  67, "Sold TVA de plata la sfarsit", " raportare (rd.41-rd.44)"},
    {62, "42",   "46",   0, 0, "21 9",   0,  78, "Soldul sumei negative de TVA", " raportare (rd.44-rd.41)"},
};


// The marks of a row as the percents of the edition's rates.
std::string marks_of(const VatReturnTable& t, const VatReturnRow& r) {
  // Bit i of the mask stands for entry i of this table's own rates, so the same mask can mean
  // other percents in another edition. Row and table must belong together.
  std::string s;
  for (int i = 0; i < t.rate_count; ++i) {
    // The right side is built before it is appended, so the first percent gets no blank before it:
    // row 47 of August to December 2025 gives "11", then "11 9". The percents come in the order of
    // the table's rates, and the expected strings must keep that order. An empty mask gives an
    // empty string.
    if (r.rates & (1 << i)) s += (s.empty() ? "" : " ") + std::to_string(t.rates[i]);
  }
  return s;
}

// Compares a whole edition with its list, both the stored fields and the caption that tva_caption
// makes from them. The caller checks the row size itself.
void check_rows(const VatReturnTable& t, const Case* cases, size_t n) {
  // The count comes first and stops the comparison when it differs, because the loop below indexes
  // the table by the cases' row numbers. The stop leaves only this function; the calling test goes
  // on to its next check.
  ASSERT_EQ(harness::by_value(t.count), n);
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    // The row is fetched by the number written in the case, before that number is compared with
    // the position. A case must therefore never name a row past the end of the table.
    const VatReturnRow& r = t.rows[c.row];
    // A failure in the loop is reported with the row and its code, such as "23 18_1"; otherwise
    // one could not tell which of the many rows it came from.
    SCOPED_TRACE(std::to_string(c.row) + " " + c.code);
    EXPECT_EQ(harness::by_value(c.row), static_cast<int>(i));
    EXPECT_STREQ(r.code, c.code);
    EXPECT_STREQ(r.form_row, c.form_row);
    EXPECT_EQ(harness::by_value(r.rate_row), c.rate_row);
    EXPECT_EQ(harness::by_value(r.base), c.base);
    // The mask is compared as percents, so a failure reads as rates and the lists do not depend on
    // bit positions.
    EXPECT_EQ(marks_of(t, r), c.marks);
    EXPECT_EQ(harness::by_value(r.computed), c.computed);
    EXPECT_EQ(std::strlen(r.title), c.title_length);
    // The longest title in the lists has 253 characters. With the seven places in front and the
    // terminator it needs 261 bytes, well within 400.
    char caption[400];
    size_t len = tva_caption(r, caption, sizeof caption);
    char want[64];
    // The number is set to the right in six places and a point follows, which makes seven
    // characters. The start adds at most 28, so 36 bytes with the terminator are enough. Printed
    // numbers longer than six characters would break the fixed seven used below.
    std::snprintf(want, sizeof want, "%6s.%s", c.form_row, c.title_start);
    EXPECT_EQ(std::string(caption, std::strlen(want)), want);
    // The returned length leaves out the terminator. Row 23 of 2026 must give 7 + 207 = 214.
    EXPECT_EQ(len, 7 + c.title_length);
    // Steps back from the end of the title by the length of the expected end. That end must not be
    // longer than the title; for "Regularizari taxa dedusa" both have 24 characters and the
    // comparison begins at the first one.
    EXPECT_EQ(std::string(r.title + std::strlen(r.title) - std::strlen(c.title_end)), c.title_end);
  }
}

// The row size is checked here because check_rows does not look at it. It is 310 in this edition
// and in the one before August 2025.
TEST(VatReturnRows, Edition2026) {
  check_rows(tva_2026, tva_2026_rows, std::size(tva_2026_rows));
  EXPECT_EQ(harness::by_value(tva_2026.row_size), 310);
}

TEST(VatReturnRows, Edition2024ToJuly2025) {
  check_rows(tva_2024_jul_2025, tva_2024_jul_2025_rows, std::size(tva_2024_jul_2025_rows));
  EXPECT_EQ(harness::by_value(tva_2024_jul_2025.row_size), 310);
}

// The row size is 312 here against 310 in the other two editions, so code that handles rows of
// several editions must take it from the table and not from a constant.
TEST(VatReturnRows, EditionAugustToDecember2025) {
  check_rows(tva_aug_dec_2025, tva_aug_dec_2025_rows, std::size(tva_aug_dec_2025_rows));
  EXPECT_EQ(harness::by_value(tva_aug_dec_2025.row_size), 312);
}

// Addresses are compared, not contents: each declaration edition must point at the very table
// checked above. A declaration tied to another edition's table would pass the row checks and fail
// only here.
TEST(VatReturnRows, EditionsCarryTheirOwnTables) {
  EXPECT_EQ(harness::by_value(decl_2026.tva), &tva_2026);
  EXPECT_EQ(harness::by_value(decl_aug_dec_2025.tva), &tva_aug_dec_2025);
  EXPECT_EQ(harness::by_value(decl_2024_jul_2025.tva), &tva_2024_jul_2025);
}

TEST(VatReturnRows, CaptionRightAlignsTheNumberInSixPlaces) {
  char caption[400];
  tva_caption(tva_2026.rows[23], caption, sizeof caption);
  // Two blanks, "20.1" and the point fill seven places, and 24 characters of the title make 31.
  // Only this beginning is compared, since the title runs on to 207 characters.
  EXPECT_EQ(std::string(caption, 31), "  20.1.Achizitii intracomunitar");
  tva_caption(tva_2026.rows[21], caption, sizeof caption);
  // The whole caption is compared this time, 7 + 78 = 85 characters. The buffer still held the
  // longer caption of row 23, so this also shows that the second call ends its text with its own
  // terminator.
  EXPECT_STREQ(caption, "    19.TOTAL TAXA COLECTATA (rd.1+2+3+4+5+6+7+8+9+9.1+10+10.1+11+11.1+12+13+14+15+16)");
}

// The index found depends on the edition as well as the key: "28  " is row 38, 39 or 48. A code
// the edition lacks gives -1, as "12_3" does in 2026 although 2024 to July 2025 has it at row 17.
TEST(VatReturnRows, CodeKeyIsComparedOverFourPlacesWithItsBlanks) {
  struct Case {
    const VatReturnTable& table;
    const char* key;
    int want;
  };
  const Case cases[] = {
      {tva_2026, "12  ", 14},      {tva_2026, "12_1", 15},      {tva_2026, "12_3", -1},
      {tva_2026, "28  ", 38},      {tva_2026, "38  ", 48},      {tva_2026, "17  ", 21},
      {tva_2024_jul_2025, "12_3", 17}, {tva_2024_jul_2025, "28  ", 39}, {tva_2024_jul_2025, "38  ", 49},
      {tva_aug_dec_2025, "69  ", 12},  {tva_aug_dec_2025, "28  ", 48}, {tva_aug_dec_2025, "38  ", 58},
      {tva_2026, "12", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Exactly four places and no room for a terminator, so a full key such as "12_1" reaches the
    // lookup as plain characters and must not be treated as a string.
    char key[4];
    // Places the key does not fill stay zero. That is what sets the last case apart: "12" arrives
    // with two zero bytes, not two blanks, and must give -1, while "12  " finds row 14.
    std::memset(key, 0, sizeof key);
    std::memcpy(key, c.key, std::strlen(c.key));
    EXPECT_EQ(tva_row_index(c.table, key), c.want);
  }
}

// A settlement under VAT on collection of a rate an edition no longer has
// goes to its adjustments, base and VAT: of VAT collected for a sale
// (row 16 in every edition), of VAT deducted for a purchase (the 2026
// row 40, form row 33; row 41, form row 30, of 2024 to July 2025; row 50,
// form row 34, of August to December 2025).
TEST(VatReturnRows, AnEarlierRatesSettlementGoesToTheAdjustments) {
  struct Case {
    const VatReturnTable& table;
    bool sale;
    int row;
    const char* title;
  };
  // The positions move from edition to edition but the codes do not: the sale rows all carry code
  // 16 and the purchase rows code 30. A row added above them changes the numbers here and in the
  // edition's list.
  const Case cases[] = {
      {tva_2026, true, 20, "Regularizari taxa colectata"},
      {tva_2026, false, 40, "Regularizari taxa dedusa"},
      {tva_2024_jul_2025, true, 21, "Regularizari taxa colectata"},
      {tva_2024_jul_2025, false, 41, "Regularizari taxa dedusa"},
      {tva_aug_dec_2025, true, 26, "Regularizari taxa colectata"},
      {tva_aug_dec_2025, false, 50, "Regularizari taxa dedusa"},
  };
  for (const Case& c : cases) {
    // The call is given the edition and the direction but no rate, so settlements of different
    // earlier rates in one direction share one row.
    const VatReturnRow* row = tva_earlier_rate_row(c.table, c.sale);
    // A null result ends the test here, since the lines below subtract and follow the pointer.
    ASSERT_NE(row, nullptr);
    // The result points into the edition's own rows, so subtracting their start gives the index. A
    // pointer to a copy of the row would make this subtraction meaningless.
    EXPECT_EQ(row - c.table.rows, c.row) << c.title;
    EXPECT_STREQ(row->title, c.title);
    EXPECT_EQ(harness::by_value(row->base), 1);
    // At least one rate must be marked, whichever it is; the lists above fix the exact mark, such
    // as 21 for row 40 of 2026.
    EXPECT_NE(harness::by_value(row->rates), 0);
    // The target must not be a computed row, because the settlement's own amounts go into it.
    EXPECT_EQ(harness::by_value(row->computed), 0);
  }
}

}  // namespace
