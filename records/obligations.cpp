// The budget obligations of the D100, as the 2026 editions carry them.
// Code 633 stands in two slots (24 and 50); each keeps its own flag and
// amounts.
#include "records/obligations.h"

// Holds the obligation rows as constant data and proves their numbering and name lengths while
// compiling, so a bad edit stops the build instead of reaching a program. The table is constexpr
// because rows_fit reads it at compile time, and extern because other sources link to it through
// the header. A row's position is its identity: flags and amounts are found by it, so a row put in
// the middle shifts the meaning of all that follow. Rows 24 and 50 differ only in their slot, so a
// search by code stops at 24 and never reaches 50.
extern constexpr ImpoRow impo[kImpoRows] = {
    // slot kind code per. flag name
    {1,  1, 102, 'T', 1, "Plati anticipate in contul impozitului pe profit anual - banci"},
    {2,  1, 103, 'T', 1, "Impozit pe profit/plati anticipate datorat(e) de PJ cu sediul social in Romania"},
    {3,  1, 106, 'T', 1, "Imp.pe profit din asociere datorat de PF"},
    {4,  1, 105, 'T', 1, "Imp.pe profit/plati anticipate datorat(e) de PJ straine"},
    {5,  0, 150, 'L', 1, "Imp.pe ven.distribuite dividende distribuite la PJ"},
    {6,  1, 121, 'T', 1, "Impozit pe veniturile microintreprinderilor"},
    {7,  0, 130, 'S', 1, "Impozit specific unor activitati"},
    {8,  0, 619, 'L', 1, "Impozit pe veniturile din arendarea bunurilor agricole"},
    {9,  0, 604, 'L', 1, "Impozit pe ven.din dividende distribuite la PF"},
    {10, 0, 605, 'L', 1, "Impozit pe veniturile din dobanzi"},
    {11, 0, 609, 'L', 1, "Imp.pe castigurile din transferul dr.de proprietate asupra titl.de val."},
    {12, 0, 611, 'L', 1, "Impozit pe veniturile din drepturi de proprietate intelectuala"},
    {13, 0, 606, 'L', 1, "Impozit pe veniturile din lichidarea unei PJ"},
    {14, 0, 608, 'L', 1, "Impozit pe veniturile din premii"},
    {15, 0, 621, 'L', 1, "Impozit pe veniturile din jocuri de noroc"},
    {16, 3, 620, 'L', 0, "Impozit pe veniturile din transferul proprietatilor imobiliare din patrimoniul personal"},
    {17, 0, 690, 'L', 1, "Impozit pe veniturile din alte surse"},
    {18, 0, 612, 'L', 1, "Imp.pe ven.obt.din Romania de nerezidenti - PF"},
    {19, 0, 140, 'L', 1, "Imp.pe ven.obt.din Romania de nerezidenti - PJ"},
    {20, 0, 810, 'L', 1, "Varsam.de la PJ pt.pers.cu handicap neincadrate"},
    {21, 3, 750, 'L', 1, "Taxa pe activitatea de prospectiune, explorare, exploatare a resurselor minerale"},
    {22, 3, 755, 'T', 0, "Redevente miniere"},
    {23, 3, 756, 'T', 0, "Redevente petroliere"},
    {24, 0, 633, 'L', 1, "Impozit pe ven.din redevente obt.in Romania de pers.nerezidente"},
    {25, 3, 781, 'T', 0, "Dividende de virat de catre societatile si companiile cu capital majoritar de stat"},
    {26, 0, 111, 'T', 1, "Impozit pe profit scutit - art.38 (1) din Codul fiscal"},
    {27, 3, 211, 'L', 0, "Accize pt.bere"},
    {28, 3, 216, 'L', 0, "Accize pt.vinuri linistite"},
    {29, 3, 212, 'L', 0, "Accize pt.vinuri spumoase"},
    {30, 3, 217, 'L', 0, "Accize pt.bauturi ferment.linistite altele decat bere si vinuri"},
    {31, 3, 213, 'L', 0, "Accize pt.bauturi ferment.spumoase altele decat bere si vinuri"},
    {32, 3, 214, 'L', 0, "Accize pt.prod.intermediare"},
    {33, 3, 215, 'L', 0, "Accize pt.alcool etilic"},
    {34, 3, 221, 'L', 0, "Accize pt.tigarete"},
    {35, 3, 222, 'L', 0, "Accize pt.tigari si tigari de foi"},
    {36, 3, 224, 'L', 0, "Accize pt.tutun de fumat fin taiat, destinat rularii in tigarete"},
    {37, 3, 225, 'L', 0, "Accize pt.alte tutunuri de fumat"},
    {38, 3, 231, 'L', 0, "Accize pt.benzina cu plumb"},
    {39, 3, 232, 'L', 0, "Accize pentru benzina fara plumb si bioetanol"},
    {40, 3, 233, 'L', 0, "Accize pentru motorina si biodiesel"},
    {41, 3, 234, 'L', 0, "Accize pt.pacura"},
    {42, 3, 235, 'L', 0, "Accize pt.gaz petrolier lichefiat"},
    {43, 3, 236, 'L', 0, "Accize pentru gaz natural"},
    {44, 3, 238, 'L', 0, "Accize pt.petrol lampant (kerosen)"},
    {45, 3, 237, 'L', 0, "Accize pentru carbune si cocs"},
    {46, 3, 270, 'L', 0, "Accize pt.energie electrica"},
    {47, 3, 244, 'L', 0, "Accize pt.cafea verde"},
    {48, 3, 242, 'L', 0, "Accize pt.cafea prajita, inclusiv cafea cu inlocuitori"},
    {49, 3, 243, 'L', 0, "Accize pt.cafea solubila"},
    {50, 0, 633, 'L', 1, "Impozit pe ven.din redevente obt.in Romania de pers.nerezidente"},
    {51, 3, 275, 'L', 0, "Accize pentru alte produse accizabile (energetice)"},
    {52, 3, 945, 'L', 0, "Contrib.pt.finant.unor ch.de san.din publicitate la tutun si baut.alc."},
    {53, 3, 941, 'L', 0, "Contrib.pt.finant.unor ch.de san.pt.prod.din tutun prod.interna"},
    {54, 3, 942, 'L', 0, "Contrib.pt.finant.unor ch.de san.pt.prod.din tutun din achiz./import"},
    {55, 3, 943, 'L', 0, "Contrib.pt.finant.unor ch.de san.pt.bauturi alcool.prod.interna"},
    {56, 3, 944, 'L', 0, "Contrib.pt.finant.unor ch.de san.pt.bauturi alcool din achiz./import"},
    {57, 3, 504, 'L', 0, "Taxa anuala de autorizare a jocurilor de noroc regularizata periodic in functie de realizari"},
    {58, 3, 510, 'L', 1, "Taxa anuala pentru organizarea si exploatarea jocurilor de noroc"},
    {59, 3, 535, 'L', 0, "Taxa de access pentru jocurile de noroc"},
    {60, 3, 450, 'T', 1, "Contrib.trim.dat.pt.medicam.sup.din FNUASS si din bug.Min.San."},
    {61, 3, 758, 'T', 0, "Redev.rezultate din contracte de cesiune, arenda si alte contracte de exploatare eficienta a teren.cu dest.agricola"},
    {62, 3, 713, 'L', 0, "Impozit pe monopolul natural din sectorul energiei electrice si al gazului natural"},
    {63, 3, 712, 'L', 0, "Impozit pe veniturile din activitatile de exploatare a resurselor naturale, altele decat gazele naturale"},
    {64, 3, 711, 'L', 0, "Impozit asupra veniturilor suplimentare obtinute ca urmare a dereglementarii preturilor din sectorul gazelor naturale"},
    {65, 3, 251, 'L', 0, "Accize pentru bere amestec cu baut.nealcoolice, la care ponderea gradelor Plato provenite din malt..."},
    {66, 3, 252, 'L', 0, "Accize pentru bauturile fermentate, altele decat bere si vinuri, la care ponderea de alcool absolut (100%%)..."},
    {67, 3, 253, 'L', 0, "Accize pentru bijuterii din aur si/sau din platina, cu exceptia verighetelor"},
    {68, 3, 254, 'L', 0, "Accize pentru confectii din blanuri naturale"},
    {69, 3, 255, 'L', 0, "Accize pentru iahturi si alte nave si ambarcatiuni cu sau fara motor, pentru agrement, cu exceptia celor dest.utiliz..."},
    {70, 3, 256, 'L', 0, "Accize pentru autoturisme si autoturisme de teren a caror capacitate cilindrica este mai mare sau egala cu 3.000 cmc"},
    {71, 3, 257, 'L', 0, "Accize pentru arme de vanatoare si arme de uz personal, altele decat cele de uz militar sau de uz sportiv"},
    {72, 3, 258, 'L', 0, "Accize pentru cartuse cu glont si alte tipuri de munitie pentru armele de vanatoare si arme de uz personal, altele ..."},
    {73, 3, 259, 'L', 0, "Accize pentru motoare cu capacitate de peste 100 CP destinate iahturilor si altor nave si ambarcatiuni pentru agrement"},
    {74, 3, 536, 'L', 0, "Taxa pt.obtinerea licentei de organizare a jocurilor de noroc"},
    {75, 3, 537, 'L', 0, "Taxa anuala pt.obtinerea autorizatiei de exploatare a jocurilor de noroc"},
    {76, 0, 631, 'A', 1, "Impozit pe veniturile din dividende obtinute din Romania de persoane nerezidente"},
    {77, 0, 628, 'L', 1, "Impozit pe veniturile din cedarea folosintei bunurilor"},
};

namespace {

// Counts the characters before the NUL. It is written out here because std::strlen is not
// constexpr in standard C++, and rows_fit has to run inside a static_assert. The argument must be
// a real NUL-terminated string; a null pointer has no character to read and would make the
// constant evaluation fail.
constexpr size_t length(const char* s) {
  // Starting from 0 makes an empty name give 0, since the loop then stops at its first test.
  size_t n = 0;
  while (s[n]) ++n;
  // Here n is the index of the NUL, which equals the number of characters before it: "Accize
  // pt.bere" gives 14. The NUL itself is not counted, so the caller adds one for it.
  return n;
}

// Slots follow the row order and every name fits its 160 bytes with the NUL.
constexpr bool rows_fit() {
  // Runs over the declared size of the table, not over the rows written out. If a row were deleted
  // and kImpoRows left at 77, the last element would be zero-filled, and its slot 0 would fail
  // against the expected 77. Too many rows do not get this far, because the array refuses the
  // extra initializer.
  for (size_t i = 0; i < kImpoRows; ++i) {
    // The slot is tested first, so a zero-filled row is rejected before its null name reaches
    // length. Slots count from 1 and i from 0: the row at i = 23 must carry slot 24. The longest
    // name accepted has 159 characters, since 159 + 1 = 160 is not above kImpoNameSize, while 160
    // characters give 161 and fail. The "%%" in the name of slot 66 counts as two characters, as
    // it is stored.
    if (impo[i].slot != i + 1 || length(impo[i].name) + 1 > kImpoNameSize) return false;
  }
  // Reached only when no row has failed, as the loop leaves at the first bad one.
  return true;
}
// Forces the check to run during compilation, so it costs nothing at run time. It covers only
// numbering and name length: two rows swapped and then renumbered still pass, as does a wrong
// code, kind, periodicity or flag, so such edits have to be compared by hand with the record
// layout.
static_assert(rows_fit());

}  // namespace
