// The VAT-return rows of the three editions, transcribed from the tax
// authority's D300 forms of each period.
#include "records/vat_return_rows.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// 2026: 53 rows, rates 21 %, 11 %, 9 %.
namespace k2026 {
// Each constant is a single bit, and its position is the index of that rate in the list given to
// tva_2026: 21 is item 0, so 1 << 0 = 1; 11 is item 1, so 2; 9 is item 2, so 4. Reordering either
// side without the other would attach the marks to the wrong rates. A row with 0 in the marks
// column has no rate marked.
constexpr uint8_t R21 = 1, R11 = 2, R9 = 4;
// Rows stand in the order of the printed form, and the numbered remarks are the indexes that
// tva_row_index returns. Code and form number part ways at index 21, where code 17 is printed as
// row 19, so one can't stand in for the other. Where the rate column is 1, the title names a
// single rate and the marks hold just that rate's bit. Inserting a row shifts the later indexes
// and changes the count that is repeated in the assertion and the table below.
constexpr VatReturnRow rows[] = {
    //    code    form    rate base marks  computed title
    /* 0*/ {"1",    "1",    0, 1, 0,   0, "Livrari intracomunitare de bunuri, scutite cf.art.294 alin.(2) lit.a) si d) din Codul Fiscal"},
    /* 1*/ {"2",    "2",    0, 1, 0,   0, "Regularizari livrari intracomunitare scutite conform art.294 alin.(2) lit.a) si d) din Codul Fiscal"},
    /* 2*/ {"3",    "3",    0, 1, 0,   0, "Livrari de bunuri sau prestari de servicii pentru care locul livrarii/locul prestarii este in afara Romaniei (in UE sau in afara UE), precum si livrari intracomunitare de bunuri scutite conform art. 294 alin. (2) lit b) si c) din Codul fiscal, din care:"},
    /* 3*/ {"3_1",  "3.1",  0, 1, 0,   0, "Prestari de servicii intracomunitare care nu beneficiaza de scutire in statul membru in care taxa este datorata"},
    /* 4*/ {"4",    "4",    0, 1, 0,   0, "Regularizari privind prestarile de servicii intracomunitare care nu beneficiaza de scutire in statul membru in care taxa este datorata"},
    /* 5*/ {"5",    "5",    0, 1, R9,  0, "Achizitii intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) din care:"},
    /* 6*/ {"5_1",  "5.1",  0, 1, R9,  0, "Achizitii intracomunitare pentru care cumparatorul este obligat la plata TVA (taxare inversa), iar furnizorul este inregistrat in scopuri de TVA in statul membru din care a avut loc livrarea intracomunitara"},
    /* 7*/ {"6",    "6",    0, 1, R9,  0, "Regularizari privind achizitiile intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa)"},
    /* 8*/ {"7",    "7",    0, 1, R9,  0, "Achizitii de bunuri, altele decat cele de la rd.5 si 6 si achizitii de servicii pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa), din care:"},
    /* 9*/ {"7_1",  "7.1",  0, 1, R9,  0, "Achizitii de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa)"},
    /*10*/ {"8",    "8",    0, 1, R9,  0, "Regularizari privind achizitiile de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa)"},
    /*11*/ {"9",    "9",    1, 1, R21, 0, "Livrari de bunuri si prestari de servicii taxabile 21 %"},
    /*12*/ {"10",   "10",   1, 1, R11, 0, "Livrari de bunuri si prestari de servicii taxabile 11 %"},
    /*13*/ {"11",   "11",   1, 1, R9,  0, "Livrari de bunuri si prestari de servicii taxabile 9 % conform art.III din Legea nr.141/ 2025"},
    /*14*/ {"12",   "12",   0, 1, R21, 0, "Achizitii de bunuri si servicii supuse masurilor de simplificare pentru care beneficiarul este obligat la plata TVA (taxare inversa), din care:"},
    /*15*/ {"12_1", "12.1", 1, 1, R21, 0, "Achizitii de bunuri si servicii taxabile 21 %"},
    /*16*/ {"12_2", "12.2", 1, 1, R11, 0, "Achizitii de bunuri si servicii taxabile 11 %"},
    /*17*/ {"13",   "13",   0, 1, 0,   0, "Livrari de bunuri si servicii supuse masurilor de simplificare (taxare inversa)"},
    /*18*/ {"14",   "14",   0, 1, 0,   0, "Livrari de bunuri si prestari de servicii scutite cu drept de deducere, altele decat cele de la rd.1-3"},
    /*19*/ {"15",   "15",   0, 1, 0,   0, "Livrari de bunuri si prestari de servicii scutite fara drept de deducere"},
    /*20*/ {"16",   "16",   0, 1, R9,  0, "Regularizari taxa colectata"},
    /*21*/ {"17",   "19",   0, 1, R9,  1, "TOTAL TAXA COLECTATA (rd.1+2+3+4+5+6+7+8+9+9.1+10+10.1+11+11.1+12+13+14+15+16)"},
    /*22*/ {"18",   "20",   0, 1, R9,  1, "Achizitii intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) (rd.20=rd.5), din care:"},
    /*23*/ {"18_1", "20.1", 0, 1, R9,  1, "Achizitii intracomunitare pentru care cumparatorul este obligat la plata TVA (taxare inversa), iar furnizorul este inregistrat in scopuri de TVA in statul membru din care a avut loc livrarea (rd.20.1=rd.5.1)"},
    /*24*/ {"19",   "21",   0, 1, R9,  1, "Regularizari privind achizitiile intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) (rd.19=rd.6)"},
    /*25*/ {"20",   "22",   0, 1, R9,  1, "Achizitii de bunuri, altele decat cele de la rd.20 si 21, si achizitii de servicii pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa) (rd.22=rd.7), din care:"},
    /*26*/ {"20_1", "22.1", 0, 1, R9,  1, "Achizitii de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa) (rd.22.1=rd.7.1)"},
    /*27*/ {"21",   "23",   0, 1, R9,  1, "Regularizari privind achizitiile de servicii intracomunitare pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa) (rd.23=rd.8)"},
    /*28*/ {"22",   "24",   1, 1, R21, 0, "Achizitii de bunuri si servicii taxabile 21 %, altele decat cele de la rd.27"},
    /*29*/ {"23",   "25",   1, 1, R11, 0, "Achizitii de bunuri si servicii taxabile 11 %"},
    /*30*/ {"25",   "26",   0, 1, R21, 1, "Achizitii de bunuri si servicii supuse masurilor de simplificare pentru care beneficiarul este obligat la plata TVA (taxare inversa) din care (rd.27=rd.12)"},
    /*31*/ {"25_1", "26.1", 1, 1, R21, 1, "Achizitii de bunuri si servicii taxabile 21 % taxare inversa (26.1=12.1)"},
    /*32*/ {"25_2", "26.2", 1, 1, R11, 1, "Achizitii de bunuri si servicii taxabile 11 % taxare inversa (26.2=12.2)"},
    /*33*/ {"43",   "27",   0, 0, R21, 0, "Compensatia in cota forfetara pentru achizitii de produse si servicii agricole de la furnizori care aplica regimul special pentru agricultori"},
    /*34*/ {"44",   "28",   0, 0, R21, 0, "Regularizari privind compensatia in cota forfetara"},
    /*35*/ {"26",   "29",   0, 1, 0,   0, "Achizitii de bunuri si servicii scutite de taxa sau neimpozabile, din care:"},
    /*36*/ {"26_1", "29.1", 0, 1, 0,   0, "Achizitii de servicii intracomunitare scutite de taxa"},
    /*37*/ {"27",   "30",   0, 1, R9,  1, "TOTAL TAXA DEDUCTIBILA (rd.20+21+22+23+24++25+26+27+28)"},
    /*38*/ {"28",   "31",   0, 0, R21, 0, "SUB-TOTAL TAXA DEDUSA CONFORM ART.297 si 298 SAU 300 si 298"},
    /*39*/ {"29",   "32",   0, 0, R21, 0, "TVA efectiv restituita cumparatorilor straini, inclusiv comisionul unitatilor autorizate"},
    /*40*/ {"30",   "33",   0, 1, R21, 0, "Regularizari taxa dedusa"},
    /*41*/ {"31",   "34",   0, 0, R9,  0, "Ajustari conform pro-rata/ajustari pentru bunurile de capital"},
    /*42*/ {"32",   "35",   0, 0, R9,  1, "TOTAL TAXA DEDUSA (rd.31+32+33+34)"},
    /*43*/ {"33",   "36",   0, 0, R9,  1, "Suma negativa a TVA in perioada de raportare (rd.35-rd.19)"},
    /*44*/ {"34",   "37",   0, 0, R9,  1, "Taxa de plata in perioada de raportare (rd.19-rd.35)"},
    /*45*/ {"35",   "38",   0, 0, R21, 0, "Soldul TVA de plata din decontul perioadei fiscale precedente (rd.41 din decontul perioadei fiscale precedente) neachitate pana la data depunerii decontului de TVA"},
    /*46*/ {"36",   "39",   0, 0, R21, 0, "Diferente de TVA de plata stabilite de organele de inspectie fiscala prin decizie comunicata si neachitate pana la data depunerii decontului de TVA"},
    /*47*/ {"37",   "40",   0, 0, R21, 1, "TVA de plata cumulata (rd.37+rd.38+rd.39)"},
    /*48*/ {"38",   "41",   0, 0, R21, 0, "Soldul sumei negative a TVA reportata din perioada precedenta pentru care nu s-a solicitat rambursare (rd.46 din decontul perioadei fiscale precedente)"},
    /*49*/ {"39",   "42",   0, 0, R21, 0, "Diferente negative de TVA stabilite de organele de inspectie fiscala prin decizie comunicata pana la data depunerii decontului de TVA"},
    /*50*/ {"40",   "43",   0, 0, R21, 1, "Suma negativa a TVA cumulate (rd.36+rd.41+rd.42)"},
    /*51*/ {"41",   "44",   0, 0, R21, 1, "Sold TVA de plata la sfarsitul perioadei de raportare (rd.40-rd.43)"},
    /*52*/ {"42",   "45",   0, 0, R21, 1, "Soldul sumei negative de TVA la sfarsitul perioadei de raportare (rd.43-rd.40)"},
};
}  // namespace k2026

// 2024 to July 2025: 54 rows, rates 19 %, 9 %, 5 %.
namespace k2024 {
// The bits follow the order 19, 9, 5 of tva_2024_jul_2025. The same rate has another value in each
// edition: R9 is 2 here, 4 in k2026 and 8 in kAugDec2025. Marks therefore mean something only
// together with the table they came from, and the separate namespaces keep the constants from
// being mixed.
constexpr uint8_t R19 = 1, R9 = 2, R5 = 4;
// In this edition the form number is the code with a point in place of the underscore, as in 25_1
// and 25.1. That doesn't hold for the other two, so code tested only on this table can hide a
// mix-up of the two columns. A code's rate also depends on the edition: 12_3 is the 5 % row here
// and the 19 % row in kAugDec2025.
constexpr VatReturnRow rows[] = {
    //    code    form    rate base marks  computed title
    /* 0*/ {"1",    "1",    0, 1, 0,   0, "Livrari intracomunitare de bunuri, scutite cf.art.294 alin.(2) lit.a) si d) din Codul Fiscal"},
    /* 1*/ {"2",    "2",    0, 1, 0,   0, "Regularizari livrari intracomunitare scutite conform art.294 alin.(2) lit.a) si d) din Codul Fiscal"},
    /* 2*/ {"3",    "3",    0, 1, 0,   0, "Livrari de bunuri sau prestari de servicii pentru care locul livrarii/locul prestarii este in afara Romaniei (in UE sau in afara UE), precum si livrari intracomunitare de bunuri scutite conform art. 294 alin. (2) lit b) si c) din Codul fiscal, din care:"},
    /* 3*/ {"3_1",  "3.1",  0, 1, 0,   0, "Prestari de servicii intracomunitare care nu beneficiaza de scutire in statul membru in care taxa este datorata"},
    /* 4*/ {"4",    "4",    0, 1, 0,   0, "Regularizari privind prestarile de servicii intracomunitare care nu beneficiaza de scutire in statul membru in care taxa este datorata"},
    /* 5*/ {"5",    "5",    0, 1, R5,  0, "Achizitii intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) din care:"},
    /* 6*/ {"5_1",  "5.1",  0, 1, R5,  0, "Achizitii intracomunitare pentru care cumparatorul este obligat la plata TVA (taxare inversa), iar furnizorul este inregistrat in scopuri de TVA in statul membru din care a avut loc livrarea intracomunitara"},
    /* 7*/ {"6",    "6",    0, 1, R5,  0, "Regularizari privind achizitiile intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa)"},
    /* 8*/ {"7",    "7",    0, 1, R5,  0, "Achizitii de bunuri, altele decat cele de la rd.5 si 6 si achizitii de servicii pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa), din care:"},
    /* 9*/ {"7_1",  "7.1",  0, 1, R5,  0, "Achizitii de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa)"},
    /*10*/ {"8",    "8",    0, 1, R5,  0, "Regularizari privind achizitiile de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa)"},
    /*11*/ {"9",    "9",    1, 1, R19, 0, "Livrari de bunuri si prestari de servicii taxabile 19 %"},
    /*12*/ {"10",   "10",   1, 1, R9,  0, "Livrari de bunuri si prestari de servicii taxabile 9 %"},
    /*13*/ {"11",   "11",   1, 1, R5,  0, "Livrari de bunuri taxabile 5 %"},
    /*14*/ {"12",   "12",   0, 1, R19, 0, "Achizitii de bunuri si servicii supuse masurilor de simplificare pentru care beneficiarul este obligat la plata TVA (taxare inversa), din care:"},
    /*15*/ {"12_1", "12.1", 1, 1, R19, 0, "Achizitii de bunuri si servicii taxabile 19 %"},
    /*16*/ {"12_2", "12.2", 1, 1, R9,  0, "Achizitii de bunuri si servicii taxabile 9 %"},
    /*17*/ {"12_3", "12.3", 1, 1, R5,  0, "Achizitii de bunuri si servicii taxabile 5 %"},
    /*18*/ {"13",   "13",   0, 1, 0,   0, "Livrari de bunuri si servicii supuse masurilor de simplificare (taxare inversa)"},
    /*19*/ {"14",   "14",   0, 1, 0,   0, "Livrari de bunuri si prestari de servicii scutite cu drept de deducere, altele decat cele de la rd.1-3"},
    /*20*/ {"15",   "15",   0, 1, 0,   0, "Livrari de bunuri si prestari de servicii scutite fara drept de deducere"},
    /*21*/ {"16",   "16",   0, 1, R5,  0, "Regularizari taxa colectata"},
    /*22*/ {"17",   "17",   0, 1, R5,  1, "TOTAL TAXA COLECTATA (rd.1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16)"},
    /*23*/ {"18",   "18",   0, 1, R5,  1, "Achizitii intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) (rd.18=rd.5), din care:"},
    /*24*/ {"18_1", "18.1", 0, 1, R5,  1, "Achizitii intracomunitare pentru care cumparatorul este obligat la plata TVA (taxare inversa), iar furnizorul este inregistrat in scopuri de TVA in statul membru din care a avut loc livrarea (rd.18.1=rd.5.1)"},
    /*25*/ {"19",   "19",   0, 1, R5,  1, "Regularizari privind achizitiile intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) (rd.19=rd.6)"},
    /*26*/ {"20",   "20",   0, 1, R5,  1, "Achizitii de bunuri, altele decat cele de la rd.18 si 19, si achizitii de servicii pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa) (rd.20=rd.7), din care:"},
    /*27*/ {"20_1", "20.1", 0, 1, R5,  1, "Achizitii de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa) (rd.20.1=rd.7.1)"},
    /*28*/ {"21",   "21",   0, 1, R5,  1, "Regularizari privind achizitiile de servicii intracomunitare pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa) (rd.21=rd.8)"},
    /*29*/ {"22",   "22",   1, 1, R19, 0, "Achizitii de bunuri si servicii taxabile 19 %, altele decat cele de la rd.25"},
    /*30*/ {"23",   "23",   1, 1, R9,  0, "Achizitii de bunuri si servicii taxabile 9 %"},
    /*31*/ {"24",   "24",   1, 1, R5,  0, "Achizitii de bunuri taxabile 5 %"},
    /*32*/ {"25",   "25",   0, 1, R19, 1, "Achizitii de bunuri si servicii supuse masurilor de simplificare pentru care beneficiarul este obligat la plata TVA (taxare inversa) (rd.25=rd.12)"},
    /*33*/ {"25_1", "25.1", 1, 1, R19, 1, "Achizitii de bunuri si servicii taxabile 19 % (25.1=12.1)"},
    /*34*/ {"25_2", "25.2", 1, 1, R9,  1, "Achizitii de bunuri si servicii taxabile 9 % (25.2=12.2)"},
    /*35*/ {"25_3", "25.3", 1, 1, R5,  1, "Achizitii de bunuri si servicii taxabile 5 % (25.3=12.3)"},
    /*36*/ {"26",   "26",   0, 1, 0,   0, "Achizitii de bunuri si servicii scutite de taxa sau neimpozabile, din care:"},
    /*37*/ {"26_1", "26.1", 0, 1, 0,   0, "Achizitii de servicii intracomunitare scutite de taxa"},
    /*38*/ {"27",   "27",   0, 1, R5,  1, "TOTAL TAXA DEDUCTIBILA (rd.18+19+20+21+22+23+24+25)"},
    /*39*/ {"28",   "28",   0, 0, R19, 0, "SUB-TOTAL TAXA DEDUSA CONFORM ART.297 si 298 SAU 300 si 298"},
    /*40*/ {"29",   "29",   0, 0, R19, 0, "TVA efectiv restituita cumparatorilor straini, inclusiv comisionul unitatilor autorizate"},
    /*41*/ {"30",   "30",   0, 1, R19, 0, "Regularizari taxa dedusa"},
    /*42*/ {"31",   "31",   0, 0, R5,  0, "Ajustari conform pro-rata/ajustari pentru bunurile de capital"},
    /*43*/ {"32",   "32",   0, 0, R5,  1, "TOTAL TAXA DEDUSA (rd.28+29+30+31)"},
    /*44*/ {"33",   "33",   0, 0, R5,  1, "Suma negativa a TVA in perioada de raportare (rd.32-rd.17)"},
    /*45*/ {"34",   "34",   0, 0, R5,  1, "Taxa de plata in perioada de raportare (rd.17-rd.32)"},
    /*46*/ {"35",   "35",   0, 0, R19, 0, "Soldul TVA de plata din decontul perioadei fiscale precedente (rd.41 din decontul perioadei fiscale precedente) neachitate pana la data depunerii decontului de TVA"},
    /*47*/ {"36",   "36",   0, 0, R19, 0, "Diferente de TVA de plata stabilite de organele de inspectie fiscala prin decizie comunicata si neachitate pana la data depunerii decontului de TVA"},
    /*48*/ {"37",   "37",   0, 0, R19, 1, "TVA de plata cumulata (rd.34+rd.35+rd.36)"},
    /*49*/ {"38",   "38",   0, 0, R19, 0, "Soldul sumei negative a TVA reportata din perioada precedenta pentru care nu s-a solicitat rambursare (rd.42 din decontul perioadei fiscale precedente)"},
    /*50*/ {"39",   "39",   0, 0, R19, 0, "Diferente negative de TVA stabilite de organele de inspectie fiscala prin decizie comunicata pana la data depunerii decontului de TVA"},
    /*51*/ {"40",   "40",   0, 0, R19, 1, "Suma negativa a TVA cumulate (rd.33+rd.38+rd.39)"},
    /*52*/ {"41",   "41",   0, 0, R19, 1, "Sold TVA de plata la sfarsitul perioadei de raportare (rd.37-rd.40)"},
    /*53*/ {"42",   "42",   0, 0, R19, 1, "Soldul sumei negative de TVA la sfarsitul perioadei de raportare (rd.40-rd.37)"},
};
}  // namespace k2024

// August to December 2025: 63 rows, rates 21 %, 19 %, 11 %, 9 %, 5 %.
namespace kAugDec2025 {
// Five rates need five bits, in the order 21, 19, 11, 9, 5 of tva_aug_dec_2025. Marks can be
// combined: R11 | R9 is 4 + 8 = 12 and R21 | R9 is 1 + 8 = 9, so a reader has to test single bits
// and not compare the whole value with one constant.
constexpr uint8_t R21 = 1, R19 = 2, R11 = 4, R9 = 8, R5 = 16;
// The rows that this edition has beyond the others carry codes 69 to 77 but stand where the form
// prints them, for example 69 between 9 and 10 as row 9.1. Codes are thus not in ascending order.
// A rate doesn't single out a row either: codes 70 and 11 are both sales at 9 % and both carry R9.
constexpr VatReturnRow rows[] = {
    //    code    form    rate base marks  computed title
    /* 0*/ {"1",    "1",    0, 1, 0,        0, "Livrari intracomunitare de bunuri, scutite cf.art.294 alin.(2) lit.a) si d) din Codul Fiscal"},
    /* 1*/ {"2",    "2",    0, 1, 0,        0, "Regularizari livrari intracomunitare scutite conform art.294 alin.(2) lit.a) si d) din Codul Fiscal"},
    /* 2*/ {"3",    "3",    0, 1, 0,        0, "Livrari de bunuri sau prestari de servicii pentru care locul livrarii/locul prestarii este in afara Romaniei (in UE sau in afara UE), precum si livrari intracomunitare de bunuri scutite conform art. 294 alin. (2) lit b) si c) din Codul fiscal, din care:"},
    /* 3*/ {"3_1",  "3.1",  0, 1, 0,        0, "Prestari de servicii intracomunitare care nu beneficiaza de scutire in statul membru in care taxa este datorata"},
    /* 4*/ {"4",    "4",    0, 1, 0,        0, "Regularizari privind prestarile de servicii intracomunitare care nu beneficiaza de scutire in statul membru in care taxa este datorata"},
    /* 5*/ {"5",    "5",    0, 1, R5,       0, "Achizitii intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) din care:"},
    /* 6*/ {"5_1",  "5.1",  0, 1, R5,       0, "Achizitii intracomunitare pentru care cumparatorul este obligat la plata TVA (taxare inversa), iar furnizorul este inregistrat in scopuri de TVA in statul membru din care a avut loc livrarea intracomunitara"},
    /* 7*/ {"6",    "6",    0, 1, R5,       0, "Regularizari privind achizitiile intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa)"},
    /* 8*/ {"7",    "7",    0, 1, R5,       0, "Achizitii de bunuri, altele decat cele de la rd.5 si 6 si achizitii de servicii pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa), din care:"},
    /* 9*/ {"7_1",  "7.1",  0, 1, R5,       0, "Achizitii de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa)"},
    /*10*/ {"8",    "8",    0, 1, R5,       0, "Regularizari privind achizitiile de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa)"},
    /*11*/ {"9",    "9",    1, 1, R21,      0, "Livrari de bunuri si prestari de servicii taxabile 21 %"},
    /*12*/ {"69",   "9.1",  1, 1, R19,      0, "Livrari de bunuri si prestari de servicii taxabile 19 %"},
    /*13*/ {"10",   "10",   1, 1, R11,      0, "Livrari de bunuri si prestari de servicii taxabile 11 %"},
    /*14*/ {"70",   "10.1", 1, 1, R9,       0, "Livrari de bunuri si prestari de servicii taxabile 9 %, cu exceptia operatiunilor care se declara la rd. 11"},
    /*15*/ {"11",   "11",   1, 1, R9,       0, "Livrari de bunuri si prestari de servicii taxabile 9 % conform art.III din Legea nr.141/ 2025"},
    /*16*/ {"71",   "11.1", 1, 1, R5,       0, "Livrari de bunuri si prestari de servicii taxabile 5 %"},
    /*17*/ {"12",   "12",   0, 1, R21,      0, "Achizitii de bunuri si servicii supuse masurilor de simplificare pentru care beneficiarul este obligat la plata TVA (taxare inversa), din care:"},
    /*18*/ {"12_1", "12.1", 1, 1, R21,      0, "Achizitii de bunuri si servicii taxabile 21 %"},
    /*19*/ {"12_2", "12.2", 1, 1, R11,      0, "Achizitii de bunuri si servicii taxabile 11 %"},
    /*20*/ {"12_3", "12.3", 1, 1, R19,      0, "Achizitii de bunuri si servicii taxabile 19 %"},
    /*21*/ {"72",   "12.4", 1, 1, R9,       0, "Achizitii de bunuri si servicii taxabile 9 %"},
    /*22*/ {"73",   "12.5", 1, 1, R5,       0, "Achizitii de bunuri si servicii taxabile 5 %"},
    /*23*/ {"13",   "13",   0, 1, 0,        0, "Livrari de bunuri si servicii supuse masurilor de simplificare (taxare inversa)"},
    /*24*/ {"14",   "14",   0, 1, 0,        0, "Livrari de bunuri si prestari de servicii scutite cu drept de deducere, altele decat cele de la rd.1-3"},
    /*25*/ {"15",   "15",   0, 1, 0,        0, "Livrari de bunuri si prestari de servicii scutite fara drept de deducere"},
    /*26*/ {"16",   "16",   0, 1, R5,       0, "Regularizari taxa colectata"},
    /*27*/ {"17",   "19",   0, 1, R5,       1, "TOTAL TAXA COLECTATA (rd.1+2+3+4+5+6+7+8+9+9.1+10+10.1+11+11.1+12+13+14+15+16)"},
    /*28*/ {"18",   "20",   0, 1, R5,       1, "Achizitii intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) (rd.20=rd.5), din care:"},
    /*29*/ {"18_1", "20.1", 0, 1, R5,       1, "Achizitii intracomunitare pentru care cumparatorul este obligat la plata TVA (taxare inversa), iar furnizorul este inregistrat in scopuri de TVA in statul membru din care a avut loc livrarea (rd.20.1=rd.5.1)"},
    /*30*/ {"19",   "21",   0, 1, R5,       1, "Regularizari privind achizitiile intracomunitare de bunuri pentru care cumparatorul este obligat la plata TVA (taxare inversa) (rd.19=rd.6)"},
    /*31*/ {"20",   "22",   0, 1, R5,       1, "Achizitii de bunuri, altele decat cele de la rd.20 si 21, si achizitii de servicii pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa) (rd.22=rd.7), din care:"},
    /*32*/ {"20_1", "22.1", 0, 1, R5,       1, "Achizitii de servicii intracomunitare pentru care beneficiarul este obligat la plata TVA (taxare inversa) (rd.22.1=rd.7.1)"},
    /*33*/ {"21",   "23",   0, 1, R5,       1, "Regularizari privind achizitiile de servicii intracomunitare pentru care beneficiarul din Romania este obligat la plata TVA (taxare inversa) (rd.23=rd.8)"},
    /*34*/ {"22",   "24",   1, 1, R21,      0, "Achizitii de bunuri si servicii taxabile 21 %, altele decat cele de la rd.27"},
    /*35*/ {"74",   "24.1", 1, 1, R19,      0, "Achizitii de bunuri si servicii taxabile 19 %, altele decat cele de la rd.27"},
    /*36*/ {"23",   "25",   1, 1, R11,      0, "Achizitii de bunuri si servicii taxabile 11 %"},
    /*37*/ {"75",   "25.1", 1, 1, R9,       0, "Achizitii de bunuri si servicii taxabile 9 %"},
    /*38*/ {"24",   "26",   1, 1, R5,       0, "Achizitii de bunuri si servicii taxabile 5 %"},
    /*39*/ {"25",   "27",   0, 1, R21,      1, "Achizitii de bunuri si servicii supuse masurilor de simplificare pentru care beneficiarul este obligat la plata TVA (taxare inversa) din care (rd.27=rd.12)"},
    /*40*/ {"25_1", "27.1", 1, 1, R21,      1, "Achizitii de bunuri si servicii taxabile 21 % taxare inversa (27.1=12.1)"},
    /*41*/ {"25_2", "27.2", 1, 1, R11,      1, "Achizitii de bunuri si servicii taxabile 11 % taxare inversa (27.2=12.2)"},
    /*42*/ {"25_3", "27.3", 1, 1, R19,      1, "Achizitii de bunuri si servicii taxabile 19 % taxare inversa (27.3=12.3)"},
    /*43*/ {"76",   "27.4", 1, 1, R9,       1, "Achizitii de bunuri si servicii taxabile 9 % taxare inversa (27.4=12.4)"},
    /*44*/ {"77",   "27.5", 1, 1, R5,       1, "Achizitii de bunuri si servicii taxabile 5 % taxare inversa (27.5=12.5)"},
    /*45*/ {"26",   "30",   0, 1, 0,        0, "Achizitii de bunuri si servicii scutite de taxa sau neimpozabile, din care:"},
    /*46*/ {"26_1", "30.1", 0, 1, 0,        0, "Achizitii de servicii intracomunitare scutite de taxa"},
    /*47*/ {"27",   "31",   0, 1, R11 | R9, 0, "TOTAL TAXA DEDUCTIBILA (rd.20+21+22+23+24+24.1+25+25.1+26+27)"},
    /*48*/ {"28",   "32",   0, 0, R21,      0, "SUB-TOTAL TAXA DEDUSA CONFORM ART.297 si 298 SAU 300 si 298"},
    /*49*/ {"29",   "33",   0, 0, R21,      0, "TVA efectiv restituita cumparatorilor straini, inclusiv comisionul unitatilor autorizate"},
    /*50*/ {"30",   "34",   0, 1, R21,      0, "Regularizari taxa dedusa"},
    /*51*/ {"31",   "35",   0, 0, R11,      0, "Ajustari conform pro-rata/ajustari pentru bunurile de capital"},
    /*52*/ {"32",   "36",   0, 0, R11 | R9, 0, "TOTAL TAXA DEDUSA (rd.32+33+34+35)"},
    /*53*/ {"33",   "37",   0, 0, R11 | R9, 0, "Suma negativa a TVA in perioada de raportare (rd.36-rd.19)"},
    /*54*/ {"34",   "38",   0, 0, R11 | R9, 0, "Taxa de plata in perioada de raportare (rd.19-rd.36)"},
    /*55*/ {"35",   "39",   0, 0, R21,      0, "Soldul TVA de plata din decontul perioadei fiscale precedente (rd.41 din decontul perioadei fiscale precedente) neachitate pana la data depunerii decontului de TVA"},
    /*56*/ {"36",   "40",   0, 0, R21,      0, "Diferente de TVA de plata stabilite de organele de inspectie fiscala prin decizie comunicata si neachitate pana la data depunerii decontului de TVA"},
    /*57*/ {"37",   "41",   0, 0, R21 | R9, 0, "TVA de plata cumulata (rd.38+rd.39+rd.40)"},
    /*58*/ {"38",   "42",   0, 0, R21,      0, "Soldul sumei negative a TVA reportata din perioada precedenta pentru care nu s-a solicitat rambursare (rd.46 din decontul perioadei fiscale precedente)"},
    /*59*/ {"39",   "43",   0, 0, R21,      0, "Diferente negative de TVA stabilite de organele de inspectie fiscala prin decizie comunicata pana la data depunerii decontului de TVA"},
    /*60*/ {"40",   "44",   0, 0, R21 | R9, 0, "Suma negativa a TVA cumulate (rd.37+rd.42+rd.43)"},
    /*61*/ {"41",   "45",   0, 0, R21 | R9, 0, "Sold TVA de plata la sfarsitul perioadei de raportare (rd.41-rd.44)"},
    /*62*/ {"42",   "46",   0, 0, R21 | R9, 0, "Soldul sumei negative de TVA la sfarsitul perioadei de raportare (rd.44-rd.41)"},
};
}  // namespace kAugDec2025

// Every code fits its 4 places and every caption fits the programs' entry
// (the entry's text starts after the marks and the code).
constexpr size_t length(const char* s) {
  // std::strlen is not declared constexpr, so the compile-time checks count the bytes themselves.
  // The pointer must not be null, and the text must end in a zero byte.
  size_t n = 0;
  while (s[n]) ++n;
  // The terminator is not counted: "12_1" gives 4 and an empty string gives 0.
  return n;
}
// Checks one edition's rows during compilation. Taking the array by reference lets N be deduced
// and keeps the array from decaying to a pointer, which the loop could not walk. rate_count and
// row_size have to be the same numbers that the matching VatReturnTable receives, or the check
// speaks for a different layout. Rows are not compared with each other, so whoever edits a table
// must keep its codes unique.
template <size_t N>
constexpr bool rows_fit(const VatReturnRow (&rows)[N], size_t rate_count, size_t row_size) {
  // What is left of an entry for the caption once the marks and the code are taken off. With 3
  // rates, 310 - (2 + 3 + 1 + 4) = 300; with 5 rates, 312 - (2 + 5 + 1 + 4) = 300. The two extra
  // rates cost two bytes, which is why the sizes differ while the room for text stays equal. The
  // arithmetic is unsigned, so row_size must not be smaller than the part taken off.
  size_t text_room = row_size - (2 + rate_count + 1 + kVatCodeWidth);
  // The first row that breaks a rule ends the check. Only the code, the form number, the title and
  // the marks are looked at; the other columns are taken as written.
  for (const VatReturnRow& r : rows) {
    // tva_row_index copies the code into a buffer of exactly this width, so a longer one would
    // write past its end. An empty code would turn into four blanks there and match a blank key. A
    // code that fills all four places, such as 12_1, is allowed, because no terminator is stored
    // with it.
    if (length(r.code) == 0 || length(r.code) > kVatCodeWidth) return false;
    // The width in a printf format is a minimum and cuts nothing off. A longer form number would
    // push the title to the right in tva_caption and make the sum in the next test too small.
    if (length(r.form_row) > kVatFormRowWidth) return false;
    // Adds up the caption as tva_caption builds it: the padded form number, the point, the title,
    // and one byte for the terminator that snprintf writes. A sum equal to text_room still fits.
    // Changing the caption's format means changing this sum as well.
    if (kVatFormRowWidth + 1 + length(r.title) + 1 > text_room) return false;
    // Anything left after the shift is a mark without a rate in the table's list. With 3 rates the
    // marks may run from 0 to 7: 4 >> 3 is 0 and passes, while 8 >> 3 is 1 and fails. With 5
    // rates, R5 passes because 16 >> 5 is 0.
    if (r.rates >> rate_count) return false;
  }
  // The answer covers the whole table, so a failed assertion tells which edition is at fault but
  // not which row or rule.
  return true;
}
// The row count, the rate count and the entry size are written again by hand in tva_2026, so the
// two lines must be changed together. The count is one more than the last index remark, 52.
static_assert(std::size(k2026::rows) == 53 && rows_fit(k2026::rows, 3, 310));
// The same limits as for 2026, since this edition also has three rates; it has one row more, with
// 53 as its last index.
static_assert(std::size(k2024::rows) == 54 && rows_fit(k2024::rows, 3, 310));
// Five rates here, and an entry 2 bytes longer to hold their marks. Checking these rows with 3
// would reject those marked R9 or R5, as 8 >> 3 and 16 >> 3 are not zero.
static_assert(std::size(kAugDec2025::rows) == 63 && rows_fit(kAugDec2025::rows, 5, 312));

}  // namespace

// Ties the rows to their count, entry size, rate count and rates. Item i of the rate list belongs
// to mark bit 1 << i, so 21, 11, 9 must keep the order of R21, R11, R9. The table refers to an
// array with static storage, so its rows stay valid as long as the program runs. A const object at
// namespace scope is visible to other source files only if an extern declaration comes before it.
const VatReturnTable tva_2026{k2026::rows, 53, 310, 3, {21, 11, 9}};
// The only table with five rates. Code that walks the marks should take the number of rates from
// the table and not assume three. Mark 8 stands for item 3 of this list, 9 %, a bit that the other
// two editions don't have.
const VatReturnTable tva_aug_dec_2025{kAugDec2025::rows, 63, 312, 5, {21, 19, 11, 9, 5}};
// Has the entry size and number of rates of tva_2026 but other rates: mark 1 means 19 % here and
// 21 % there. Size or rate count therefore can't tell the two editions apart.
const VatReturnTable tva_2024_jul_2025{k2024::rows, 54, 310, 3, {19, 9, 5}};

// Builds the text shown for a row and returns its length without the terminator. The length is
// that of the full caption, even when the buffer was too small, so a result equal to or above size
// means the text was cut. With a size above 0 the output is still terminated after a cut; with
// size 0 nothing is written and only the length is computed.
size_t tva_caption(const VatReturnRow& row, char* out, size_t size) {
  // The form number is set flush right in 6 places so that the points line up: "1" gets five
  // blanks before it, "10.1" gets two. rows_fit counts kVatFormRowWidth for this field, so the 6
  // must stay in step with it. The number printed is the form's, not the code: code 17 of tva_2026
  // appears as 19. Titles contain percent signs, as in "21 %", and come out unchanged because they
  // are passed as an argument and not as the format.
  int n = std::snprintf(out, size, "%6s.%s", row.form_row, row.title);
  // snprintf reports an error with a negative number, which would become a huge length if it were
  // cast to size_t. The caller gets 0 instead, and in that case should not rely on the buffer's
  // contents.
  return n < 0 ? 0 : static_cast<size_t>(n);
}

// Finds a row by its code, not by its form number: in tva_2026 the key "19  " gives index 24,
// which the form prints as 21, while the form's row 19 has code 17 and index 21. The key is four
// bytes, padded with blanks on the right, and needs no terminator. The 4 in the parameter is not
// enforced by the language, so the caller must supply four readable bytes.
int tva_row_index(const VatReturnTable& table, const char key[4]) {
  // A plain scan from the start, because the codes are not sorted: 43 and 44 come before 26 in
  // tva_2026. A binary search would miss rows. If a code occurred twice, the first row would be
  // returned.
  for (int r = 0; r < table.count; ++r) {
    // Holds four characters and no terminator, so it must be handled with the mem functions and
    // never as a C string.
    char code[kVatCodeWidth];
    // The blanks have to go in before the code is copied, and anew for each row. Otherwise the
    // places behind a short code would be undefined, and "9" could not equal the key "9   ".
    std::memset(code, ' ', sizeof code);
    // Copies the characters without their terminator, so the blanks behind them remain. The length
    // is not limited here: rows_fit guarantees at most four characters for the three tables above,
    // and a table built elsewhere must keep to the same limit.
    std::memcpy(code, table.rows[r].code, std::strlen(table.rows[r].code));
    // All four places count, so "1   " matches neither "10" nor "12_1". A key padded with zero
    // bytes in place of blanks finds nothing unless its code fills all four places.
    if (std::memcmp(code, key, kVatCodeWidth) == 0) return r;
  }
  // No row has this code. That is a normal outcome, since the editions differ: "24  " is missing
  // from tva_2026 and "69  " exists only in tva_aug_dec_2025. Callers must test for -1 before they
  // use the result as an index.
  return -1;
}

// Returns the row for adjustments of VAT, on the collected side when sale is true and on the
// deducted side otherwise. The lookup goes by code because the position moves: code 16 is at index
// 20, 21 and 26 in the 2026, 2024 and August to December 2025 tables, and code 30 at 40, 41 and
// 50. The keys passed below carry two trailing blanks, which tva_row_index needs for a match.
const VatReturnRow* tva_earlier_rate_row(const VatReturnTable& table, bool sale) {
  // Their codes, the same in every edition: 16 (the form's 16) and 30 (the
  // form's 30, 33 or 34).
  const int at = tva_row_index(table, sale ? "16  " : "30  ");
  // The test must come first, since -1 would index before the array. The three tables here contain
  // both codes, so null can come only from some other table. The pointer leads into the table's
  // own rows: the caller must not free it, and it is valid as long as that array is.
  return at < 0 ? nullptr : &table.rows[at];
}
