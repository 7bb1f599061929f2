// The declaration's product and activity tables.
#include "vat/d394_tables.h"

namespace vat {

// As d394_products.csv (its first 26 rows). The cereal and technical-plant
// codes and 21 make group 21; the codes 22 to 35 are groups of their own
// number.
const DeclarationProduct Cereale[kDeclarationProducts] = {
    {1001, 3, 21, "Grau si meslin"},
    {1002, 3, 21, "Secara"},
    {1003, 3, 21, "Orz"},
    {1004, 3, 21, "Ovaz"},
    {1005, 3, 21, "Porumb"},
    {1201, 3, 21, "Boabe de soia, chiar sfaramate"},
    {1205, 3, 21, "Seminte de rapita sau de rapita salbatica, chiar sfaramate"},
    {120600, 3, 21, "Seminte de floarea-soarelui, chiar sfaramate"},
    {121291, 3, 21, "Sfecla de zahar"},
    {10086000, 3, 21, "Triticale"},
    {120400, 3, 21, "Seminte de in, chiar sfaramate"},
    {21, 3, 21, "Cereale si plante tehnice"},
    {22, 3, 22, "Deseuri feroase si neferoase"},
    {23, 3, 23, "Masa lemnoasa"},
    {24, 1, 24, "Certificate de emisii de gaze cu efect de sera"},
    {25, 1, 25, "Energie electrica"},
    {26, 1, 26, "Certificate verzi"},
    {27, 1, 27, "Constructii / terenuri"},
    {28, 1, 28, "Aur de investitii"},
    {29, 1, 29, "Telefoane mobile"},
    {30, 1, 30, "Microprocesoare"},
    {31, 1, 31, "Console de jocuri, tablete PC si laptopuri"},
    {32, 2, 32, "Terenuri"},
    {33, 2, 33, "Constructii"},
    {34, 2, 34, "Alte bunuri"},
    {35, 2, 35, "Servicii"},
};

// Codes are plain numbers, so 812 stands without a leading zero, which C++ would read as the start
// of an octal number. Some entries have five digits: 47761 and 47762 share their first four and
// differ in the last, so a four-digit code does not match either of them. The rows are not in
// ascending order (812 follows 5630), so a search must go through them all.
const Activity activity_table[kActivities] = {
    {1071, "Cofetarie si produse de patiserie"},
    {4520, "Spalatorie auto"},
    {4730, "Comert amanunt carburanti pt.autovehicule magazine specializate"},
    {47761, "Comert amanunt flori, plante si seminte"},
    {47762, "Comert amanunt animale companie/hrana pt.ele, magazine specializate"},
    {4932, "Transporturi cu taxiuri"},
    {55101, "Hoteluri"},
    {55102, "Pensiuni turistice"},
    {56103, "Restaurante"},
    {5630, "Baruri si activitati de servire a bauturilor"},
    {812, "Activitati de curtenie"},
    {9313, "Activitati ale centrelor de fitness"},
    {9602, "Activitati de coafura si de infrumusetare"},
    {9603, "Servicii de pompe funebre"},
};

// The names of the refund-detail cells (`TTZP`), row by row.
const char* const TTZP[kRefundRows][kRefundColumns] = {
    {"achizitiiPE"},
    {"achizitiiCR"},
    {"achizitiiCB"},
    {"achizitiiCI"},
    {"achizitiiA"},
    {"", "achizitiiB21", "achizitiiB11", "achizitiiB19", "achizitiiB9", "achizitiiB5"},
    {"", "achizitiiS21", "achizitiiS11", "achizitiiS19", "achizitiiS9", "achizitiiS5"},
    {"importB"},
    {"acINecorp"},
    {"livrariBI"},
    {"", "BUN21", "BUN11", "BUN19", "BUN9", "BUN5", "valoareScutit", "BunTI"},
    {"", "Prest21", "Prest11", "Prest19", "Prest9", "Prest5", "PrestScutit"},
    {"LIntra"},
    {"PrestIntra"},
    {"Export"},
    {"livINecorp"},
};

// Scans from the top because the table is not sorted: 10086000 stands before 120400, and 21 to 35
// come last. Only an exact code matches: 1001 gives row 0, while 100 or 10010 gives -1.
int product_row(uint32_t code) {
  for (int i = 0; i < kDeclarationProducts; ++i)
    if (Cereale[i].code == code) return i;
  return -1;
}

// Turns the declaration's group number into an index from 0, in step with the 15 group cells of a
// summary. Code 1005 is in group 21 and gives 0; code 35 is in group 35 and gives 14. Several
// codes share cell 0, so the cell does not lead back to a code.
int product_group(uint32_t code) {
  int row = product_row(code);
  // The row is tested before the table is read, since -1 would index outside it. Callers must test
  // for -1 in the same way before using the result as an index.
  return row < 0 ? -1 : Cereale[row].group - 21;
}

}  // namespace vat
