// The quarterly forms' rows and account mapping, as the programs hold them
// (stray '?' characters included: they show as blanks).
//
// The import table sends 7815 to the row captioned "investment subsidies"
// and 7584 to the one captioned "negative goodwill"; here the captions
// hold: 7815 (negative goodwill income) feeds F20 slot 16 and 7584
// (investment subsidies income) slot 17.
#include "statements/interim/quarterly_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>

namespace interim {

namespace {

// The letter decides two things: kinds_of turns it into the cell kind of the two value columns,
// and build zeroes the value slot of an H row. Marking a row T does not compute it. The formula
// for its slot stands in quarterly_totals.cpp, so a new total needs both.
enum RowKind : char { H = 'H', I = 'I', T = 'T' };  // heading, input, total

// A row as the forms list it: value slot, form code (0 for headings), kind
// and caption.
struct RowLine {
  // Position of the row's values in the form, the key that the mapping tables and the totals use.
  // Slots follow the row order without gaps, headings included (F10 from 0, F20 from 1). Inserting
  // a row in the middle therefore shifts the later slots, and the mapping entries, the totals'
  // formulas and the slot numbers written out in the import and the report must move with them.
  uint16_t slot;
  // Row number that the "rd." formulas in the captions cite. It drifts away from the slot as
  // headings and extra rows come in between: F10 code 9 sits in slot 12. A formula read off a
  // caption has to be translated to slots before it goes into the totals.
  uint16_t code;
  RowKind kind;
  const char* label;
};

// Both forms share these rows, so a change here shows in each of them, and calcf10 serves both as
// well. An example of caption against slots: row 14 reads rd.9+11-13-20-23-26, and calcf10
// computes it in slot 17 as slots 12+14-16-23-26-29.
constexpr RowLine kF10[] = {
    {  0,   0, H, "A.ACTIVE IMOBILIZATE"},
    {  1,   1, I, "I.IMOBILIZARI NECORPORALE"},
    {  2,   2, I, "II.IMOBILIZARI CORPORALE"},
    {  3,   3, I, "III.IMOBILIZARI FINANCIARE"},
    {  4,   4, T, "ACTIVE IMOBILIZATE-TOTAL(rd.1+2+3)"},
    {  5,   0, H, "B.ACTIVE CIRCULANTE"},
    {  6,   5, I, "I.STOCURI"},
    {  7, 301, I, "II.CREANTE 1.(Sumele care urmeaza sa fie incasate dupa o perioada mai mare de un an trebuie prezentate separat pentru fiecare element)"},
    {  8, 302, I, "2.Creante reprezentand dividende repartizate in cursul exercitiului finaniar (ct.463)"},
    {  9,   6, T, "Total (rd.6a+6b)"},
    { 10,   7, I, "III.INVESTITII PE TERMEN SCURT"},
    { 11,   8, I, "IV.CASA SI CONTURI LA BANCI"},
    { 12,   9, T, "ACTIVE CIRCULANTE-TOTAL(rd.5+6+7+8)"},
    { 13,  10, T, "C.CHELTUIELI IN AVANS (rd.11+12)"},
    { 14,  11, I, "Sume de reluat intr-o perioada de pana la un an"},
    { 15,  12, I, "Sume de reluat intr-o perioada mai mare de un an"},
    { 16,  13, I, "D.DATORII:SUMELE CARE TREBUIE PLATITE INTR-O PERIOADA DE PANA LA UN AN"},
    { 17,  14, T, "E.ACTIVE CIRCULANTE NETE/DATORII CURENTE NETE(rd.9+11-13-20-23-26)"},
    { 18,  15, T, "F.TOTAL ACTIVE MINUS DATORII CURENTE(rd.4+12+14)"},
    { 19,  16, I, "G.DATORII:SUMELE CARE TREBUIE PLATITE INTR-O PERIOADA MAI MARE DE UN AN"},
    { 20,  17, I, "H.PROVIZIOANE"},
    { 21,  18, T, "I.VENITURI IN AVANS(rd.19+22+25+28)"},
    { 22,  19, T, "1.Subventii pentru investitii(rd.20+21)"},
    { 23,  20, I, "Sume de reluat intr-o perioada de pana la un an"},
    { 24,  21, I, "Sume de reluat intr-o perioada mai mare de un an"},
    { 25,  22, T, "2.Venituri inregistrate in avans-total(rd.23+24)"},
    { 26,  23, I, "Sume de reluat intr-o perioada de pana la un an"},
    { 27,  24, I, "Sume de reluat intr-o perioada mai mare de un an"},
    { 28,  25, T, "3.Venituri in avans aferente activelor primite prin transfer de la clienti(rd.26+27)"},
    { 29,  26, I, "Sume de reluat intr-o perioada de pana la un an"},
    { 30,  27, I, "Sume de reluat intr-o perioada mai mare de un an"},
    { 31,  28, I, "3.Fond comercial negativ"},
    { 32,   0, H, "J.CAPITAL SI REZERVE"},
    { 33,  29, T, "I.CAPITAL(rd.30+31+32+33+34)"},
    { 34,  30, I, "1.Capital subscris varsat"},
    { 35,  31, I, "2.Capital subscris nevarsat"},
    { 36,  32, I, "3.Patrimoniul regiei"},
    { 37,  33, I, "4.Patrimoniul institutelor nationale de cercetare-dezvoltare"},
    { 38,  34, I, "5.Alte elemente de capitaluri proprii"},
    { 39,  35, I, "II.PRIME DE CAPITAL"},
    { 40,  36, I, "III.REZERVE DIN REEVALUARE"},
    { 41,  37, I, "IV.REZERVE"},
    { 42,  38, I, "Actiuni proprii"},
    { 43,  39, I, "Castiguri legate de instrumentele de capitaluri proprii"},
    { 44,  40, I, "Pierderi legate de instrumentele de capitaluri proprii"},
    { 45,  41, I, "V.PROFITUL SAU PIERDEREA REPORTAT(A) SOLD C"},
    { 46,  42, I, "?SOLD D"},
    { 47,   0, H, "VI.PROFITUL SAU PIERDEREA LA SFARSITUL PERIOADEI DE RAPORTARE"},
    { 48,  43, I, "?SOLD C"},
    { 49,  44, I, "?SOLD D"},
    { 50,  45, I, "Repartizarea profitului"},
    { 51,  46, T, "CAPITALURI PROPRII-TOTAL(rd.29+35+36+37-38+39-40+41-42+43-44-45)"},
    { 52,  47, I, "Patrimoniul public"},
    { 53,  48, I, "Patrimoniul privat"},
    { 54,  49, T, "CAPITALURI-TOTAL(rd.46+47+48)(rd.4+9+10-13-16-17-18)"},
};
// Rows whose caption starts with "-din care" repeat a part of another row, so calcf20_small leaves
// them out of its sums; adding one there would count the amount twice. Slots 2 and 3 are of this
// sort and have no entry in kCntF20Small, so the mapping brings them no amount.
constexpr RowLine kF20Small[] = {
    {  1,   1, T, "1.Cifra de afaceri neta(rd.2+3-4+5+6)"},
    {  2, 301, I, "-din care, cifra de afaceri neta corespunzatoare activitatii preponderente efectiv desfasurate"},
    {  3, 318, I, "-din care, cifra de afaceri neta realizata din operatiuni desfasurate pe teritoriul national"},
    {  4,   2, I, "Productia vanduta"},
    {  5,   3, I, "Venituri din vanzarea marfurilor"},
    {  6,   4, I, "Reduceri comerciale acordate"},
    {  7,   6, I, "Venituri din subventii de exploatare aferente cifrei de afaceri nete"},
    {  8,   0, H, "2.Venituri aferente costului productiei in curs de executie 711+712"},
    {  9,   7, I, "?Sold C"},
    { 10,   8, I, "?Sold D"},
    { 11,   9, I, "3.Venituri din productia de imobilizari corporale si necorporale"},
    { 12,  10, I, "4.Venituri din reevaluarea imobilizarilor corporale"},
    { 13,  11, I, "5.Venituri din productia de investitii imobiliare"},
    { 14,  12, I, "6.Venituri din subventii de exploatare"},
    { 15,  13, I, "7.Alte venituri din exploatare"},
    { 16,  14, I, "-din care,venituri din fondul comercial negativ"},
    { 17,  15, I, "-din care,venituri din subventii pentru investitii"},
    { 18,  16, T, "VENITURI DIN EXPLOATARE-TOTAL(rd.1+7-8+9+10+11+12+13)"},
    { 19,  17, I, "8.a) Cheltuieli cu materiile prime si materialele consumabile"},
    { 20,  18, I, "Alte cheltuieli materiale"},
    { 21,  19, I, "b)Cheltuieli privind utilitatile(ct.605), din care"},
    { 22, 302, I, "-cheltuieli privind consumul de energie (ct. 6051)"},
    { 23, 303, I, "-cheltuieli privind consumul de gaze naturale (ct. 6053)"},
    { 24,  20, I, "c) Cheltuieli privind marfurile"},
    { 25,  21, I, "Reduceri comerciale primite"},
    { 26,  22, T, "9.Cheltuieli cu personalul(rd.23+24)"},
    { 27,  23, I, "a) Redizez si indemnizatii"},
    { 28,  24, I, "b) Cheltuieli cu asigurarile si protectia sociala"},
    { 29,  25, T, "10.a) Ajustari de valoare privind imobilizarile corporale si necorporale(rd.26-27"},
    { 30, 306, I, "a.1) Cheltuieli"},
    { 31,  26, I, "a.2) Alte cheltuieli"},
    { 32,  27, I, "a.3) Venituri"},
    { 33,  28, T, "b) Ajustari de valoare privind activele circulante(rd.29-30)"},
    { 34,  29, I, "b.1) Cheltuieli"},
    { 35,  30, I, "b.2) Venituri"},
    { 36,  31, T, "11.Alte cheltuieli de exploatare(rd.32 la 38)"},
    { 37,  32, I, "11.1.Cheltuieli privind prestatiile externe"},
    { 38,  33, I, "11.2.Cheltuieli cu redeventele, locatiile de gestiune si chiriile (ct. 612), din care:"},
    { 39, 307, I, "-cheltuieli cu redeventele (6121)"},
    { 40, 308, I, "-cheltuieli cu locatiile de gestiune (6122)"},
    { 41, 309, I, "-cheltuieli cu chiriile (6123)"},
    { 42, 310, I, "11.3.Cheltuieli aferente drepturilor de proprietate intelectuala (ct. 616), din care"},
    { 43, 311, I, "-cheltuieli in relatia cu entitatile afiliate"},
    { 44, 312, I, "11.4.Cheltuieli de management (ct. 617), din care:"},
    { 45, 313, I, "-cheltuieli in relatia cu entitatile afiliate"},
    { 46, 314, I, "11.5.Cheltuieli de consultanta (ct. 618), din care:"},
    { 47, 315, I, "-cheltuieli in relatia cu entitatile afiliate"},
    { 48, 316, I, "11.6.Cheltuieli cu alte impozite, taxe ?i varsaminte asimilate"},
    { 49,  34, I, "11.7.Cheltuieli cu protectia mediului inconjurator"},
    { 50,  35, I, "11.8.Cheltuieli cu reevaluarea imobilizarilor corporale"},
    { 51,  36, I, "11.9.Cheltuieli privind calamitatile si alte evenimente similare"},
    { 52,  37, I, "11.10.Alte cheltuieli"},
    { 53,  39, T, "12.Ajustari privind provizioanele(rd.40-41)"},
    { 54,  40, I, "-Cheltuieli"},
    { 55,  41, I, "-Venituri"},
    { 56,  42, T, "CHELTUIELI DE EXPLOATARE-TOTAL(rd.17 la 20-21+22+25+28+31+39)"},
    { 57,   0, H, "PROFITUL SAU PIERDEREA DIN EXPLOATARE"},
    { 58,  43, T, "?-Profit(rd.16-42)"},
    { 59,  44, T, "?-Pierdere(rd.42-16)"},
    { 60,  45, I, "13.Venituri din interese de participare"},
    { 61,  46, I, "-din care venituri obtinute de la entitatile afiliate"},
    { 62,  47, I, "14.Venituri din dobanzi"},
    { 63,  48, I, "-din care venituri obtinute de la entitatile afiliate"},
    { 64,  49, I, "15.Venituri din subventii de exploatare pentru dobanda datorata"},
    { 65,  50, I, "16.Alte venituri financiare"},
    { 66,  51, I, "-din care venituri din alte imobilizari financiare"},
    { 67,  52, T, "VENITURI FINANCIARE-TOTAL(rd.45+47+49+50)"},
    { 68,  53, T, "17.Ajustari de valoare privind imobilizarile financiare si investitiile financiare detinute ca active circulante(rd.54-55)"},
    { 69,  54, I, "-Cheltuieli"},
    { 70,  55, I, "-Venituri"},
    { 71,  56, I, "18.Cheltuieli privind dobanzile"},
    { 72,  57, I, "-din care,cheltuieli in relatia cu entitatile afiliate"},
    { 73,  58, I, "19.Alte cheltuieli financiare"},
    { 74,  59, T, "CHELTUIELI FINANCIARE-TOTAL(rd.53+56+58)"},
    { 75,   0, H, "PROFITUL SAU PIERDEREA FINANCIAR(A)"},
    { 76,  60, T, "?-Profit(rd.52-59)"},
    { 77,  61, T, "?-Pierdere(rd.59-52)"},
    { 78,  62, T, "VENITURI TOTALE(rd.16+52)"},
    { 79,  63, T, "CHELTUIELI TOTALE(rd.42+59)"},
    { 80,   0, H, "PROFITUL SAU PIERDEREA BRUT(A)"},
    { 81,  64, T, "?Profit(rd.62-63)"},
    { 82,  65, T, "?-Pierdere(rd.63-62)"},
    { 83,  66, I, "20.Impozitul pe profit"},
    { 84, 304, I, "21.Cheltuieli cu impozitul pe profit (694)"},
    { 85, 305, I, "22.Venituri din impozitul pe profit (794)"},
    { 86, 317, I, "23.Cheltuieli cu impozitul pe profit la nivelul impozitului minim pe cifra de afaceri (697)"},
    { 87,  68, I, "24.Alte impozite neprezentate la elementele de mai sus"},
    { 88,   0, H, "PROFITUL SAU PIERDEREA NET(A) A EXERCITIULUI FINANCIAR"},
    { 89,  69, T, "?-Profit(rd.64-65-66-67-68)"},
    { 90,  70, T, "?-Pierdere(rd.65+66+67+67-64)"},
};
// Only the two result rows, slots 14 and 15, are computed in this form. Turnover in slot 1 is an
// input here, while the small form totals it from slots 4 to 7. The rows therefore receive amounts
// that are already netted, which is why kCntF20Micro has negative kinds where the small mapping
// has none.
constexpr RowLine kF20Micro[] = {
    {  1,   1, I, "1.Cifra de afaceri neta(701+702+703+704+705+706+708-709+741)"},
    {  2, 301, I, "- din care, cifra de afaceri neta corespunzatoare activitatii preponderente efectiv desfasurate"},
    {  3, 305, I, "- din care, cifra de afaceri neta realizata din operatiuni desfasurate pe teritoriul national"},
    {  4,   2, I, "2.Alte venituri(ct.711+712+721+722+725+741+751+755+758+761+762+764+765+766+767+768+7815)"},
    {  5,   3, I, "3.Costul materiilor prime si al materialelor(ct.601+602-609)"},
    {  6,   4, I, "4.Cheltuieli cu personalul(ct.641+642+643+644+645)"},
    {  7,   5, I, "5.Ajustari de valoare(ct.654+681+686-754-7812-7813-7814-7816)"},
    {  8,   6, I, "6.Alte cheltuieli(ct.603+604+605+606+607+608-609+611+612+613+614+615+621+622+623+624+625+626+627+628+635+651+652+655+658+663+664+665+666+667+668)"},
    {  9, 302, I, "- cheltuieli privind consumul de energie (ct. 6051)"},
    { 10, 303, I, "- cheltuieli privind consumul de gaze naturale (ct. 6053)"},
    { 11,   7, I, "7.Impozite(ct.691+698)"},
    { 12, 304, I, "8.Venituri din impozitul pe profit,...(ct.794)"},
    { 13,   0, H, "9.PROFITUL SAU PIERDEREA NET(A) A EXERCI\xDE" "IULUI FINANCIAR"},
    { 14,   8, T, "?-Profit(rd.01+02-03-04-05-06-07)"},
    { 15,   9, T, "?-Pierdere(rd.03+04+05+06+07-01-02)"},
};

// {account, kind, slot}.
struct CntLine {
  // Matched as a prefix, so a short number also takes its subaccounts: 605 matches 6051. An
  // account may stand in several entries, and in F20 each matching entry adds the amount again.
  // That is intended only when the extra slot is a breakdown row that the totals skip.
  uint32_t account;
  // In F10 the value picks the side of the balance and the sign. The import's F20 loop tests only
  // whether it is negative, so 1, 2 and 4 have the same effect there: a net turnover of 300 adds
  // 300 under each of them, and subtracts 300 under -2.
  int8_t kind;
  uint16_t slot;
};

// Accounts that can end on either side have two entries: a debit balance of 500 on 512 goes to
// cash in slot 11, a credit balance of 200 to the debts in slot 16. Adjustment accounts use -2 to
// reduce their asset row: 201 with 1000 in debit and 280 with 400 in credit leave 600 in slot 1.
// Accounts 471, 475, 472 and 478 feed only the rows due within a year; slots 15, 24, 27 and 30,
// for the longer term, have no entry.
constexpr CntLine kCntF10[] = {
    {201, 1, 1}, {203, 1, 1}, {205, 1, 1}, {206, 1, 1}, {2071, 1, 1}, {208, 1, 1}, {280, -2, 1}, {290, -2, 1},
    {4094, 1, 1}, {4904, -2, 1}, {211, 1, 2}, {212, 1, 2}, {213, 1, 2}, {214, 1, 2}, {215, 1, 2}, {216, 1, 2},
    {217, 1, 2}, {223, 1, 2}, {224, 1, 2}, {227, 1, 2}, {231, 1, 2}, {235, 1, 2}, {281, -2, 2}, {291, -2, 2},
    {2931, -2, 2}, {2935, -2, 2}, {4093, 1, 2}, {4903, -2, 2}, {261, 1, 3}, {262, 1, 3}, {263, 1, 3}, {265, 1, 3},
    {267, 1, 3}, {296, -2, 3}, {301, 1, 6}, {302, 1, 6}, {303, 1, 6}, {308, -2, 6}, {308, 1, 6}, {321, 1, 6},
    {322, 1, 6}, {323, 1, 6}, {326, 1, 6}, {327, 1, 6}, {328, 1, 6}, {331, 1, 6}, {332, 1, 6}, {341, 1, 6},
    {345, 1, 6}, {346, 1, 6}, {347, 1, 6}, {348, -2, 6}, {348, 1, 6}, {351, 1, 6}, {354, 1, 6}, {356, 1, 6},
    {357, 1, 6}, {358, 1, 6}, {361, 1, 6}, {368, -2, 6}, {368, 1, 6}, {371, 1, 6}, {378, -2, 6}, {378, 1, 6},
    {381, 1, 6}, {388, -2, 6}, {388, 1, 6}, {391, -2, 6}, {392, -2, 6}, {393, -2, 6}, {394, -2, 6}, {395, -2, 6},
    {396, -2, 6}, {397, -2, 6}, {398, -2, 6}, {4091, 1, 6}, {401, 1, 6}, {4901, -2, 6}, {4092, 1, 7}, {411, 1, 7},
    {413, 1, 7}, {418, 1, 7}, {425, 1, 7}, {4282, 1, 7}, {431, 1, 7}, {436, 1, 7}, {437, 1, 7}, {4382, 1, 7},
    {441, 1, 7}, {4424, 1, 7}, {44282, -2, 7}, {4428, 1, 7}, {444, 1, 7}, {445, 1, 7}, {446, 1, 7}, {447, 1, 7},
    {4482, 1, 7}, {451, 1, 7}, {453, 1, 7}, {456, 1, 7}, {4582, 1, 7}, {461, 1, 7}, {4662, 1, 7}, {473, 1, 7},
    {4902, -2, 7}, {491, -2, 7}, {495, -2, 7}, {496, -2, 7}, {5187, 1, 7}, {463, 1, 8}, {501, 1, 10}, {505, 1, 10},
    {506, 1, 10}, {507, 1, 10}, {508, 1, 10}, {5113, 1, 10}, {5114, 1, 10}, {591, -2, 10}, {595, -2, 10},
    {596, -2, 10}, {598, -2, 10}, {5112, 1, 11}, {512, 1, 11}, {512, 2, 16}, {531, 1, 11}, {532, 1, 11}, {541, 1, 11}, {542, 1, 11},
    {471, 1, 14}, {161, 2, 19}, {162, 2, 19}, {166, 2, 19}, {167, 2, 19}, {168, 2, 19}, {169, -1, 19}, {269, 2, 16},
    {401, 2, 16}, {403, 2, 16}, {404, 2, 16}, {405, 2, 16}, {408, 2, 16}, {419, 2, 16}, {421, 2, 16},
    {423, 2, 16}, {424, 2, 16}, {426, 2, 16}, {427, 2, 16}, {4281, 2, 16}, {431, 2, 16}, {436, 2, 16}, {437, 2, 16},
    {4381, 2, 16}, {441, 2, 16}, {4423, 2, 16}, {4428, 2, 16}, {44282, -2, 16}, {444, 2, 16}, {446, 2, 16}, {447, 2, 16}, {4481, 2, 16}, {451, 2, 16},
    {453, 2, 16}, {455, 2, 16}, {456, 2, 16}, {457, 2, 16}, {4581, 2, 16}, {462, 2, 16}, {4661, 2, 16}, {467, 2, 16},
    {473, 2, 16}, {509, 2, 16}, {5186, 2, 16}, {519, 2, 16}, {151, 2, 20}, {475, 1, 23}, {472, 2, 26}, {478, -3, 29},
    {2075, 1, 31}, {1012, 2, 34}, {1011, 2, 35}, {1015, 2, 36}, {1018, 2, 37}, {1031, 2, 38}, {104, 2, 39},
    {105, 2, 40}, {106, 2, 41}, {109, 2, 42}, {141, 2, 43}, {149, 1, 44}, {117, 2, 45}, {117, 1, 46}, {121, 2, 48},
    {121, 1, 49}, {129, 1, 50}, {1016, 2, 52}, {1017, 2, 53},
    // Balances no entry above takes, each in the row its caption names:
    // 266 among the financial assets (26), the investment subsidies (475)
    // and negative goodwill (2075) by their credit balance, the other
    // equity items (103) by either, own shares (109) by their debit.
    {266, 1, 3}, {475, 2, 23}, {2075, 2, 31}, {1033, -3, 38}, {1038, -3, 38}, {109, 1, 42},
};
// No kind is negative here: reductions such as 609 and 709 have rows of their own (slots 25 and
// 6), and calcf20_small subtracts those rows. Making an entry negative as well would undo the
// subtraction. A turnover of 300 on 6051 lands in slot 21 through 605 and again in slot 22, of
// which only slot 21 enters the operating expenses. What 711 adds to slot 9 does not last, because
// the import then sets slots 9 and 10 from the closing notes.
constexpr CntLine kCntF20Small[] = {
    {701, 2, 4}, {702, 2, 4}, {703, 2, 4}, {704, 2, 4}, {705, 2, 4}, {706, 2, 4}, {708, 2, 4}, {707, 2, 5},
    {709, 2, 6}, {7411, 2, 7}, {711, 2, 9}, {721, 2, 11}, {722, 2, 11}, {755, 2, 12}, {725, 2, 13},
    {7412, 2, 14}, {7413, 2, 14}, {7414, 2, 14}, {7415, 2, 14}, {7416, 2, 14}, {7417, 2, 14}, {7419, 2, 14},
    {751, 2, 15}, {758, 2, 15}, {7815, 2, 15}, {7815, 2, 16}, {7584, 2, 17}, {601, 4, 19}, {602, 4, 19}, {603, 4, 20},
    {604, 4, 20}, {606, 4, 20}, {608, 4, 20}, {605, 4, 21}, {6051, 4, 22}, {6053, 4, 23}, {607, 4, 24}, {609, 4, 25},
    {641, 4, 27}, {642, 4, 27}, {643, 4, 27}, {644, 4, 27}, {645, 4, 28}, {646, 4, 28}, {6811, 4, 30}, {6813, 4, 31},
    {6817, 4, 31}, {6818, 4, 31}, {7813, 2, 32}, {7818, 2, 32}, {654, 4, 34}, {6814, 4, 34}, {754, 2, 35},
    {7814, 2, 35}, {611, 4, 37}, {613, 4, 37}, {614, 4, 37}, {615, 4, 37}, {621, 4, 37}, {622, 4, 37}, {623, 4, 37},
    {624, 4, 37}, {625, 4, 37}, {626, 4, 37}, {627, 4, 37}, {628, 4, 37}, {612, 4, 38}, {6121, 4, 39}, {6122, 4, 40},
    {6123, 4, 41}, {616, 4, 42}, {617, 4, 44}, {618, 4, 46}, {635, 4, 48}, {6586, 4, 48}, {652, 4, 49}, {655, 4, 50},
    {6587, 4, 51}, {651, 4, 52}, {6581, 4, 52}, {6582, 4, 52}, {6583, 4, 52}, {6584, 4, 52}, {6588, 4, 52},
    {6812, 4, 54}, {7812, 2, 55}, {7611, 2, 60}, {7612, 2, 60}, {7613, 2, 60}, {766, 2, 62}, {7418, 2, 64},
    {7615, 2, 65}, {762, 2, 65}, {764, 2, 65}, {765, 2, 65}, {767, 2, 65}, {768, 2, 65}, {7615, 2, 66}, {686, 4, 69},
    {786, 2, 70}, {666, 4, 71}, {663, 4, 73}, {664, 4, 73}, {665, 4, 73}, {667, 4, 73}, {668, 4, 73}, {691, 4, 83}, {692, 4, 83},
    {694, 4, 84}, {794, 2, 85}, {697, 4, 86}, {695, 4, 87}, {698, 4, 87},
};
// Other revenues (slot 4) take 711 through the closing notes 711/121
// alone (the import adds the stock variation): not through its turnover.
constexpr CntLine kCntF20Micro[] = {
    {701, 2, 1}, {702, 2, 1}, {703, 2, 1}, {704, 2, 1}, {705, 2, 1}, {706, 2, 1}, {707, 2, 1}, {708, 2, 1},
    {709, -2, 1}, {741, 2, 1}, {721, 2, 4}, {722, 2, 4}, {725, 2, 4}, {751, 2, 4},
    {755, 2, 4}, {758, 2, 4}, {761, 2, 4}, {762, 2, 4}, {764, 2, 4}, {765, 2, 4}, {766, 2, 4}, {767, 2, 4},
    {768, 2, 4}, {7815, 2, 4}, {601, 1, 5}, {602, 1, 5}, {609, -2, 5}, {641, 1, 6}, {642, 1, 6}, {643, 1, 6},
    {644, 1, 6}, {645, 1, 6}, {646, 1, 6}, {654, 1, 7}, {681, 1, 7}, {686, 2, 7}, {754, -2, 7}, {7812, -2, 7},
    {7813, -2, 7}, {7814, -2, 7}, {7818, -2, 7}, {786, -2, 7}, {603, 1, 8}, {604, 1, 8}, {605, 1, 8}, {606, 1, 8},
    {607, 1, 8}, {608, 1, 8}, {611, 1, 8}, {612, 1, 8}, {613, 1, 8}, {614, 1, 8}, {615, 1, 8}, {616, 1, 8},
    {617, 1, 8}, {618, 1, 8}, {621, 1, 8}, {622, 1, 8}, {623, 1, 8}, {624, 1, 8}, {625, 1, 8}, {626, 1, 8},
    {627, 1, 8}, {628, 1, 8}, {635, 1, 8}, {651, 1, 8}, {652, 1, 8}, {655, 1, 8}, {658, 1, 8}, {663, 1, 8},
    {664, 1, 8}, {665, 1, 8}, {666, 1, 8}, {667, 1, 8}, {668, 1, 8}, {6051, 1, 9}, {6053, 1, 10}, {691, 1, 11}, {692, 1, 11},
    {694, 1, 11}, {697, 1, 11}, {695, 1, 11}, {698, 1, 11}, {794, 2, 12},
};

// Only the first two of the four cells exist on these forms, matching columns 1 and 2 that the
// import fills. A heading gets no cell at all.
std::array<uint8_t, 4> kinds_of(RowKind k) {
  const uint8_t c = k == I ? kInputCell : k == T ? kComputedCell : kNoCell;
  return {c, c, kNoCell, kNoCell};
}

// The rows hold bare pointers into the strings, so the two vectors must live and move together. A
// copy of this struct would have rows that still point into the source's strings.
struct BuiltRows {
  // Owns the captions, one for each row and at the same index; it must not change once the
  // pointers are set.
  std::vector<std::string> texts;
  std::vector<InterimRow> rows;
};

// fssq2025 shows its rows by slot and starts every text with the form code
// ("01 I.IMOBILIZARI NECORPORALE"); fsmq2025 shows F10 rows by their form
// row number (6a and 6b for codes 301 and 302) and its texts carry no code.
BuiltRows build(bool micro) {
  // Rows are gathered first and their text pointers filled in last, once no more strings will be
  // added.
  BuiltRows b;
  auto add = [&](uint8_t form, const RowLine* table, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const RowLine& r = table[i];
      // The size leaves ample room for the longest caption with its code. A caption beyond 319
      // characters would be cut by snprintf, not written past the end.
      char text[320];
      // Headings have code 0 and would otherwise start with "00". The width of 2 pads small codes
      // only: 1 gives "01 I.IMOBILIZARI NECORPORALE", while 301 keeps its three digits.
      if (micro || r.code == 0)
        std::snprintf(text, sizeof text, "%s", r.label);
      else
        std::snprintf(text, sizeof text, "%02u %s", r.code, r.label);
      b.texts.emplace_back(text);
      // The number shown is the slot unless the micro F10 case below replaces it, so the micro
      // form's F20 rows are also shown by slot.
      uint16_t shown = r.slot;
      uint8_t sub = 0;
      if (micro && form == 10) {
        shown = r.code;
        // Three rows share the number 6 in the micro form: code 301 gives 6 with sub 1, code 302
        // gives 6 with sub 2, and the total with code 6 keeps sub 0. The comma makes both
        // assignments part of the if.
        if (r.code == 301 || r.code == 302) sub = static_cast<uint8_t>(r.code - 300), shown = 6;
      }
      // The shown number and the value slot are separate fields: the micro F10 row in slot 12
      // shows 9 but still reads slot 12. The text stays null until the loop at the end of build.
      b.rows.push_back({form, shown, r.kind == H ? uint16_t{0} : r.slot, sub, r.code, kinds_of(r.kind), nullptr});
    }
  };
  add(10, kF10, std::size(kF10));
  if (micro)
    add(20, kF20Micro, std::size(kF20Micro));
  else
    add(20, kF20Small, std::size(kF20Small));
  // This has to wait until both forms are added. When texts grows it moves its strings, and a
  // short string may keep its characters inside the object itself, so a pointer taken earlier
  // could be left dangling.
  for (size_t i = 0; i < b.rows.size(); ++i) b.rows[i].text = b.texts[i].c_str();
  // The pointers survive the return, since moving a vector hands over its storage and leaves the
  // strings where they are.
  return b;
}

// Expands the compact tables into the entries the import walks, F10 first and then the chosen F20,
// in table order. The digits are prepared once here so that matches only has to compare
// characters.
std::vector<CntEntry> build_cnt(bool micro) {
  std::vector<CntEntry> out;
  auto add = [&](uint8_t form, const CntLine* table, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const CntLine& c = table[i];
      // The digits start zeroed with length 0. A length left at 0 would match any symbol, so the
      // next line must fill it for each entry.
      CntEntry e{c.account, c.kind, form, c.slot, {}, 0};
      // snprintf returns the length of the whole number even when it does not fit. The 8-byte
      // buffer takes 7 digits and the terminator, so an account in the tables may have 7 digits at
      // most; the longest now, 44282, has 5.
      e.digits_length = static_cast<uint8_t>(std::snprintf(e.digits, sizeof e.digits, "%u", c.account));
      out.push_back(e);
    }
  };
  add(10, kCntF10, std::size(kCntF10));
  if (micro)
    add(20, kCntF20Micro, std::size(kCntF20Micro));
  else
    add(20, kCntF20Small, std::size(kCntF20Small));
  return out;
}

}  // namespace

RowTable quarterly_rows(bool micro) {
  // Both forms are built on the first call, whichever is asked for, and live until the program
  // ends. The returned table is only a pointer and a count, and relies on that lifetime.
  static const BuiltRows small = build(false), micro_rows = build(true);
  const BuiltRows& b = micro ? micro_rows : small;
  return {b.rows.data(), b.rows.size()};
}

// Compares just the entry's own digits, so the blanks that pad a symbol do not matter. Entry 605
// matches "605" and "6051", but entry 6051 does not match "605", where the comparison fails at the
// fourth character.
bool CntEntry::matches(const char* symbol) const {
  return std::strncmp(symbol, digits, digits_length) == 0;
}

// The reference stays valid for the rest of the run, as both lists are static and const. Callers
// can keep it without copying, as the import does.
const std::vector<CntEntry>& quarterly_cnt(bool micro) {
  static const std::vector<CntEntry> small = build_cnt(false), micro_cnt = build_cnt(true);
  return micro ? micro_cnt : small;
}

}  // namespace interim
