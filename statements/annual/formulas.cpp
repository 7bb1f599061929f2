// The import's formula tables `cnt`: which accounts feed which form row,
// and how (the kind). Written as the forms' account formulas give them,
// one row per slot: "+D" adds a debit balance (kind 1), "-D" subtracts it
// (-1), "+C" and "-C" the credit balance (2, -2), "N" the signed debit
// balance (3) and "-N" its opposite, the signed credit balance (-3: a
// deferred income takes 478 so), "+TD" the debit turnover (4). F20 rows take the debit
// turnover of classes 6 and 7, added ("+") or subtracted ("-"); there the
// table keeps kind 4 for class 6 and 2 for class 7 with that sign.
//
// Slots are those of the 2025 editions; the 2024 tables are the same
// entries with the later slots moved up by the rows those forms insert.
#include "statements/annual/formulas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace annual {

namespace {

struct SlotFormula {
  uint16_t slot;
  const char* entries;
};

// Medium or large entities, F10.
const SlotFormula kLargeF10[] = {
    {  1, "+D 201; -C 2801"},
    {  2, "+D 203; -C 2803, 2903"},
    {  3, "+D 205, 208; -C 2805, 2808, 2905, 2908"},
    {  4, "+D 2071; -C 2807"},
    {  5, "+D 206; -C 2806, 2906"},
    {  6, "+D 4094; -C 4904"},
    {  8, "+D 211, 212; -C 2811, 2812, 2911, 2912"},
    {  9, "+D 213, 223; -C 2813, 2913"},
    { 10, "+D 214, 224; -C 2814, 2914"},
    { 11, "+D 215; -C 2815, 2915"},
    { 12, "+D 231; -C 2931"},
    { 13, "+D 235; -C 2935"},
    { 14, "+D 216; -C 2816, 2916"},
    { 15, "+D 217, 227; -C 2817, 2917"},
    { 16, "+D 4093; -C 4903"},
    { 18, "+D 261; -C 2961"},
    { 19, "+D 2671, 2672; -C 2964"},
    { 20, "+D 262, 263; -C 2962"},
    { 21, "+D 2673, 2674; -C 2965"},
    { 22, "+D 265; -C 2963"},
    { 23, "+D 2675, 2676, 2677, 2678, 2679; -C 2966, 2968"},
    { 26, "+D 301, 302, 303, 308, 321, 322, 323, 328, 351, 358, 381, 388; -C 308, 388, 391, 392, 3951, 3958, 398"},
    // 348 (price differences of products) with the products alone; 4282
    // among the receivables alone.
    { 27, "+D 331, 332, 341; -C 393, 3941, 3952"},
    { 28, "+D 326, 327, 345, 346, 347, 348, 354, 356, 357, 361, 368, 371, 378; -C 348, 368, 378, 3945, 3946, 3947, 3953, 3954, 3955, 3956, 3957, 396, 397"},
    { 29, "+D 4091, 401; -C 4901"},  // 401 overpaid: advances for stocks, as the short forms
    { 31, "+D 4092, 411, 413, 418; -C 4902, 491, 44282"},  // the loans granted (2675-2679) stand in row 23 alone; the VAT not yet due (44282) off the customers it adds to
    { 32, "+D 451; -C 495"},  // the allowance of every group settlement, once
    { 33, "+D 453"},
    { 34, "+D 425, 4282, 431, 436, 437, 4382, 441, 4424, 4428, 444, 445, 446, 447, 4482, 4582, 461, 4662, 473, 5187; -C 496"},
    { 35, "+D 456"},
    { 36, "+D 463"},
    { 38, "+D 501; -C 591"},
    { 39, "+D 505, 506, 507, 508, 5113, 5114; -C 595, 596, 598"},
    // Cash by its debit; a bank account in credit (an overdraft) is owed
    // to a credit institution, and a cash register has no credit balance.
    { 41, "+D 5112, 512, 531, 532, 541, 542"},  // 508 among the investments alone
    { 44, "+D 471"},  // prepaid expenses within a year, once, until the user splits them
    // Debts: the long-term ones (161 to 168, less 169) over a year, every
    // other within it, each once, as the short sheet splits them.
    { 47, "+C 5191, 5192, 5198, 512"},  // a bank account in credit with the short-term bank loans
    { 48, "+C 419"},
    { 49, "+C 401, 404, 408"},
    { 50, "+C 403, 405"},
    { 51, "+C 2691, 451"},
    { 52, "+C 2692, 2693, 453"},
    { 53, "+C 2695, 421, 423, 424, 426, 427, 4281, 431, 436, 437, 4381, 441, 4423, 4428, 444, 446, 447, 4481, 455, 456, 457, 4581, 462, 4661, 467, 473, 509, 5186, 5193, 5194, 5195, 5196, 5197; -C 44282"},  // 4428 but 44282, which the receivables take off
    { 57, "+C 161, 1681; -D 169"},
    { 58, "+C 1621, 1622, 1624, 1625, 1627, 1682"},
    { 62, "+C 1661, 1685"},
    { 63, "+C 1663, 1686"},
    { 64, "+C 1623, 1626, 167, 1687"},
    { 66, "+C 1515, 1517"},
    { 67, "+C 1516"},
    { 68, "+C 1511, 1512, 1513, 1514, 1518"},
    // Deferred income stands once, among the amounts taken up within a
    // year (as in the short forms), until the user splits it.
    { 71, "+C 475"},
    { 74, "+C 472"},
    { 77, "-N 478"},
    { 79, "+D 2075; +C 2075"},  // negative goodwill: its credit balance, as its caption
    { 81, "+C 1012"},
    { 82, "+C 1011"},
    { 83, "+C 1015"},
    { 84, "+C 1018"},
    { 85, "+C 1031; -N 1033, 1038"},  // the other equity items (103), either side
    { 87, "+C 104"},
    { 88, "+C 105"},
    { 89, "+C 1061"},
    { 90, "+C 1063"},
    { 91, "+C 1068"},
    { 93, "+C 109; +D 109"},  // own shares: their debit balance, as their caption
    { 94, "+C 141"},
    { 95, "+D 149"},
    { 96, "+C 117"},
    { 97, "+D 117"},
    { 98, "+C 121"},
    { 99, "+D 121"},
    {100, "+D 129"},
    {102, "+C 1016"},
    {103, "+C 1017"},
};

// Medium or large and small entities, F20.
const SlotFormula kFullF20[] = {
    {  3, "+ 701, 702, 703, 704, 705, 706, 708"},
    {  4, "+ 707"},
    {  5, "+ 709"},
    {  6, "+ 7411"},
    {  9, "+ 721, 722"},
    { 10, "+ 755"},
    { 11, "+ 725"},
    { 12, "+ 7412, 7413, 7414, 7415, 7416, 7417, 7419"},
    { 13, "+ 751, 758, 7815"},
    { 14, "+ 7815"},  // the row of negative goodwill (its caption: 7815)
    { 15, "+ 7584"},  // the row of investment subsidies (its caption: 7584)
    { 17, "+ 601, 602"},
    { 18, "+ 603, 604, 606, 608"},
    { 19, "+ 605"},
    { 20, "+ 6051"},
    { 21, "+ 6053"},
    { 22, "+ 607"},
    { 23, "+ 609"},
    { 25, "+ 641, 642, 643, 644"},
    { 26, "+ 645, 646"},
    { 28, "+ 6811"},
    { 29, "+ 6813, 6817, 6818"},
    { 30, "+ 7813, 7818"},
    { 32, "+ 654, 6814"},
    { 33, "+ 754, 7814"},
    { 35, "+ 611, 613, 614, 615, 621, 622, 623, 624, 625, 626, 627, 628"},
    { 36, "+ 612"},
    { 37, "+ 6121"},
    { 38, "+ 6122"},
    { 39, "+ 6123"},
    { 40, "+ 616"},
    { 42, "+ 617"},
    { 44, "+ 618"},
    { 46, "+ 635, 6586"},
    { 47, "+ 652"},
    { 48, "+ 655"},
    { 49, "+ 6587"},
    { 50, "+ 651, 6581, 6582, 6583, 6584, 6588"},
    { 52, "+ 6812"},
    { 53, "+ 7812"},
    { 57, "+ 7611, 7612, 7613"},
    { 59, "+ 766"},
    { 61, "+ 7418"},
    { 62, "+ 7615, 762, 764, 765, 767, 768"},
    { 63, "+ 7615"},
    { 66, "+ 686"},
    { 67, "+ 786"},
    { 68, "+ 666"},
    { 70, "+ 663, 664, 665, 667, 668"},
    { 78, "+ 691, 692"},  // the profit tax, deferred (692) included
    { 79, "+ 694"},
    { 80, "+ 794"},
    { 81, "+ 697"},
    { 82, "+ 695, 698"},  // the specific tax (695) among the other taxes
};

// Medium or large and small entities, F30. The debts (slot 109) take every
// account the rows' captions name, so that the balance sheet's creditors
// reach them once: the other debts (139) through their parts 140 to 144.
const SlotFormula kFullF30[] = {
    { 40, "+TD 642"},
    { 52, "+D 4094"},
    { 55, "+D 4093"},
    { 66, "+D 267"},
    { 68, "+D 4092, 411, 413, 418"},
    { 72, "+D 425, 4282"},
    { 74, "+D 431, 437, 4382"},
    { 75, "+D 436, 441, 4424, 4428, 444, 446"},
    { 76, "+D 445"},
    { 77, "+D 447"},
    { 78, "+D 4482"},
    { 79, "+D 451"},
    // The other receivables, each in the part whose caption names it (4662
    // with the persons' receivables, the rest of the row's accounts).
    { 84, "+D 453, 456, 4582"},
    { 85, "+D 461, 4662, 471, 473"},
    { 87, "+D 5187"},
    { 97, "+D 5113, 5114"},
    { 99, "+D 5311"},
    {100, "+D 5314"},
    {102, "+D 5121"},
    {104, "+D 5124"},
    {107, "+D 5112, 5125, 5411"},
    {108, "+D 5414"},  // the letters of credit in currency
    {111, "+C 5193, 5194, 5195"},
    {114, "+C 1623, 1624, 1625, 16823, 16824, 16825"},  // each loan with its interest
    {116, "+C 1626, 16826, 5196"},  // the treasury's credits, of either term
    // The other loans and their interest: besides those the caption names,
    // every loan no row names (bonds, domestic bank loans, 1682's interest
    // but the analytics the rows above take, a bank account in credit),
    // less 169, so that the debts are the balance sheet's.
    {118, "+C 166, 1685, 1686, 1687, 161, 1621, 1622, 1627, 1681, 1682, 5191, 5192, 5197, 5198, 512; "
          "-C 16823, 16824, 16825, 16826; -D 169"},
    {120, "+C 167"},
    {123, "+C 401, 403, 404, 405, 408, 419"},
    {124, "+C 401, 403, 404, 405, 408"},
    {126, "+C 421, 423, 424, 426, 427, 4281"},
    {128, "+C 431, 437, 4381"},
    {129, "+C 436, 441, 4423, 4428, 444, 446; -C 44282"},  // as the debts: 44282 stands off the receivables
    {130, "+C 447"},
    {131, "+C 4481"},
    {132, "+C 451"},
    {136, "+C 455"},
    {137, "+C 455"},
    {140, "+C 453, 456, 457, 4581, 467"},
    {141, "+C 462, 4661, 472, 473"},
    {143, "+C 269, 509"},
    {144, "-N 478"},
    {145, "+C 5186"},
    {149, "+C 1012"},
    {152, "+C 1012"},
};


// Small entities, F10 (51 slots).
const SlotFormula kSmallF10[] = {
    {  1, "+D 201, 203, 205, 206, 2071, 208, 4094; -C 280, 290, 4904"},  // 206 and the advances' allowances as the micro form
    {  2, "+D 211, 212, 213, 214, 215, 216, 217, 223, 224, 227, 231, 235, 4093; -C 281, 291, 2931, 2935, 4903"},
    {  3, "+D 261, 262, 263, 265, 266, 267; -C 296"},  // 266 with the financial assets (26)
    {  5, "+D 301, 302, 303, 308, 321, 322, 323, 326, 327, 328, 331, 332, 341, 345, 346, 347, 348, 351, 354, 356, 357, 358, 361, 368, 371, 378, 381, 388, 4091, 401; -C 308, 348, 368, 378, 388, 391, 392, 393, 394, 395, 396, 397, 398, 4901"},
    {  6, "+D 4092, 411, 413, 418, 425, 4282, 431, 436, 437, 4382, 441, 4424, 4428, 444, 445, 446, 447, 4482, 451, 453, 456, 4582, 461, 4662, 473, 5187; -C 44282, 4902, 491, 495, 496"},  // 4428's debit (44281 with it); 44282 off the customers
    {  7, "+D 463"},
    {  9, "+D 501, 505, 506, 507, 508, 5113, 5114; -C 591, 595, 596, 598"},
    { 10, "+D 5112, 512, 531, 532, 541, 542"},
    { 13, "+D 471"},
    { 15, "+C 269, 401, 403, 404, 405, 408, 419, 421, 423, 424, 426, 427, 4281, 431, 436, 437, 4381, 441, 4423, 4428, 444, 446, 447, 4481, 451, 453, 455, 456, 457, 4581, 462, 4661, 467, 473, 509, 5186, 519, 512; -C 44282"},  // 467 as the other editions: the sheet balances; 4428's credit but 44282's
    { 18, "+C 161, 162, 166, 167, 168; -D 169"},  // long-term debts: over a year until the user splits them
    { 19, "+C 151"},
    { 22, "+C 475"},
    { 25, "+C 472"},
    { 28, "-N 478"},
    { 30, "+D 2075; +C 2075"},  // negative goodwill: its credit balance, as its caption
    { 32, "+C 1012"},
    { 33, "+C 1011"},
    { 34, "+C 1015"},
    { 35, "+C 1018"},
    { 36, "+C 1031; -N 1033, 1038"},  // the other equity items (103), either side
    { 37, "+C 104"},
    { 38, "+C 105"},
    { 39, "+C 106"},
    { 40, "+C 109; +D 109"},  // own shares: their debit balance, as their caption
    { 41, "+C 141"},
    { 42, "+D 149"},
    { 43, "+C 117"},
    { 44, "+D 117"},
    { 45, "+C 121"},
    { 46, "+D 121"},
    { 47, "+D 129"},
    { 49, "+C 1016"},
    { 50, "+C 1017"},
};

// Micro-entities, F10.
const SlotFormula kMicroF10[] = {
    {  1, "+D 201, 203, 205, 206, 2071, 208, 4094; -C 280, 290, 4904"},
    {  2, "+D 211, 212, 213, 214, 215, 216, 217, 223, 224, 227, 231, 235, 4093; -C 281, 291, 2931, 2935, 4903"},
    {  3, "+D 261, 262, 263, 265, 266, 267; -C 296"},  // 266 with the financial assets (26)
    {  5, "+D 301, 302, 303, 308, 321, 322, 323, 326, 327, 328, 331, 332, 341, 345, 346, 347, 348, 351, 354, 356, 357, 358, 361, 368, 371, 378, 381, 388, 4091, 401; -C 308, 348, 368, 378, 388, 391, 392, 393, 394, 395, 396, 397, 398, 4901"},  // 4901 with the advances (4091); 401 overpaid with them
    {  6, "-C 44282, 4902, 491, 495, 496; +D 4092, 411, 413, 418, 425, 4282, 431, 436, 437, 4382, 441, 4424, 4428, 444, 445, 446, 447, 4482, 451, 453, 456, 4582, 461, 4662, 473, 5187"},
    {  7, "+D 463"},
    {  9, "+D 501, 505, 506, 507, 508, 5113, 5114; -C 591, 595, 596, 598"},
    { 10, "+D 5112, 512, 531, 532, 541, 542"},  // 508 among the investments alone
    { 13, "+D 471"},
    { 15, "+C 269, 401, 403, 404, 405, 408, 419, 421, 423, 424, 426, 427, 4281, 431, 436, 437, 4381, 441, 4423, 4428, 444, 446, 447, 4481, 451, 453, 455, 456, 457, 4581, 462, 4661, 467, 473, 509, 5186, 519, 512; -C 44282"},
    { 18, "+C 161, 162, 166, 167, 168; -D 169"},  // long-term debts: over a year until the user splits them
    { 19, "+C 151"},
    { 22, "+C 475"},
    { 25, "+C 472"},
    { 28, "-N 478"},
    { 30, "+D 2075; +C 2075"},  // negative goodwill: its credit balance, as its caption
    { 32, "+C 1012"},
    { 33, "+C 1011"},
    { 34, "+C 1015"},
    { 35, "+C 1018"},
    { 36, "+C 1031; -N 1033, 1038"},  // the other equity items (103), either side
    { 37, "+C 104"},
    { 38, "+C 105"},
    { 39, "+C 106"},
    { 40, "+C 109; +D 109"},  // own shares: their debit balance, as their caption
    { 41, "+C 141"},
    { 42, "+D 149"},
    { 43, "+C 117"},
    { 44, "+D 117"},
    { 45, "+C 121"},
    { 46, "+D 121"},
    { 47, "+D 129"},
    { 49, "+C 1016"},
    { 50, "+C 1017"},
};

// Micro-entities, F20. Other revenues (slot 3) take 711 through the
// closing notes 711/121 alone (the stock variation, added by the import):
// its debit turnover holds those closings and the stock decreases, so it
// is not in the table.
const SlotFormula kMicroF20[] = {
    {  1, "+ 701, 702, 703, 704, 705, 706, 707, 708; - 709"},
    {  3, "+ 721, 722, 725, 741, 751, 755, 758, 761, 762, 764, 765, 766, 767, 768, 7815"},
    {  4, "+ 601, 602; - 609"},
    {  5, "+ 641, 642, 643, 644, 645, 646"},
    {  6, "+ 654, 681, 686; - 754, 7812, 7813, 7814, 7818, 786"},
    {  7, "+ 603, 604, 605, 606, 607, 608, 611, 612, 613, 614, 615, 616, 617, 618, 621, 622, 623, 624, 625, 626, 627, 628, 635, 651, 652, 655, 658, 663, 664, 665, 666, 667, 668"},
    {  8, "+ 6051"},
    {  9, "+ 6053"},
    { 10, "+ 691, 692, 694, 695, 697, 698"},
    { 11, "+ 794"},  // the row of the group's profit tax revenue (its caption: 794)
};

// Micro-entities, F30. An entry for a class 6 or 7 account acts through its kind
// on the closing balance and, in this edition, through its sign on the
// debit turnover too.
const SlotFormula kMicroF30[] = {
    { 40, "+D 642"},
    { 52, "+D 4094"},
    { 53, "+D 4093"},
    { 63, "+C 267"},
    { 64, "+D 4092, 411, 413, 418"},  // the advances for stocks (4091) not: the caption leaves them out
    { 67, "+D 425, 4282"},
    { 69, "+D 431, 437, 4382"},
    { 70, "+D 436, 441, 4424, 4428, 444, 446"},
    { 71, "+D 445"},
    { 72, "+D 447"},
    { 73, "+D 4482"},
    { 74, "+D 451"},
    { 76, "+D 453, 456, 461, 4582, 4662, 471, 473"},
    { 77, "+D 453, 456, 4582"},
    { 78, "+D 461, 4662, 471, 473"},  // the persons' receivables, as the larger forms' row
    { 80, "+D 5187"},
    { 84, "+D 501, 505, 506, 507, 508"},
    { 90, "+D 5113, 5114"},
    { 92, "+D 5311"},
    { 93, "+D 5314"},
    { 95, "+D 5121"},
    { 97, "+D 5124"},
    {100, "+D 5112, 5125, 5411"},
    {101, "+D 5414"},
    {104, "+C 5193, 5194, 5195"},  // loans owed: their credit balance, as in the sheet
    {107, "+C 1623, 1624, 1625, 16823, 16824, 16825"},
    {109, "+C 1626, 16826, 5196"},
    {111, "+C 166, 1685, 1686, 1687, 161, 1621, 1622, 1627, 1681, 1682, 5191, 5192, 5197, 5198, 512; "
          "-C 16823, 16824, 16825, 16826; -D 169"},  // as the larger forms' other loans
    {113, "+C 167"},
    {116, "+C 401, 403, 404, 405, 408, 419"},
    {118, "+C 421, 423, 424, 426, 427, 4281"},
    {120, "+C 431, 437, 4381"},
    {121, "+C 436, 441, 4423, 4428, 444, 446; -C 44282"},  // as the debts: 44282 stands off the receivables
    {122, "+C 447"},
    {123, "+C 4481"},
    {124, "+C 451"},
    {125, "+C 455"},
    {126, "+C 455"},
    {128, "+C 269, 453, 456, 457, 4581, 462, 4661, 467, 472, 473, 509; -N 478"},
    {129, "+C 453, 456, 457, 4581, 467"},
    {130, "+C 462, 4661, 472, 473"},  // the debts to persons, as the larger forms' row
    {132, "+C 269, 509"},
    {133, "-N 478"},
    {134, "+C 5186"},  // interest payable, a credit balance as in the sheet
    {137, "+C 1012"},
    {140, "+C 1012"},
    {142, "+C 205"},
    {143, "+D 621"},
    {182, "+C 701, 702, 703, 704, 705, 706, 708"},
    {183, "+C 707"},
    {184, "+C 709"},
    {185, "+C 7411"},
    {188, "+C 721, 722"},
    {189, "+C 755"},
    {190, "+C 725"},
    {191, "+C 7412, 7413, 7414, 7415, 7416, 7417, 7419"},
    {192, "+C 751, 758, 7815"},
    {193, "+C 7815"},  // as F20 rows 14 and 15: the captions hold
    {194, "+C 7584"},
    {196, "+D 601, 602"},
    {197, "+D 603, 604, 606, 608"},
    {198, "+D 605"},
    {199, "+D 6051"},
    {200, "+D 6053"},
    {201, "+D 607"},
    {202, "+D 609"},
    {204, "+D 641, 642, 643, 644"},
    {205, "+D 645, 646"},
    {207, "+D 6811"},
    {208, "+D 6813, 6817, 6818"},
    {209, "+C 7813, 7818"},
    {211, "+D 654, 6814"},
    {212, "+C 754, 7814"},
    {214, "+D 611, 613, 614, 615, 621, 622, 623, 624, 625, 626, 627, 628"},
    {215, "+D 612"},
    {216, "+D 6121"},
    {217, "+D 6122"},
    {218, "+D 6123"},
    {219, "+D 616"},
    {221, "+D 617"},
    {223, "+D 618"},
    {225, "+D 635, 6586"},
    {226, "+D 652"},
    {227, "+D 655"},
    {228, "+D 6587"},
    {232, "+D 651, 6581, 6582, 6583, 6584, 6588"},
    {234, "+D 6812"},
    {235, "+C 7812"},
    {239, "+C 7611, 7612, 7613"},
    {241, "+C 766"},
    {243, "+C 7418"},
    {244, "+C 7615, 762, 764, 765, 767, 768"},
    {245, "+C 7615"},
    {248, "+C 686"},
    {249, "+C 786"},
    {250, "+C 666"},
    {252, "+C 663, 664, 665, 667, 668"},
    {260, "+D 691, 692"},
    {261, "+D 694"},
    {262, "+D 794"},
    {263, "+D 697"},
    {264, "+D 695, 698"},
};

// The fixed-asset table (F40): the row of each fixed-asset account, of its
// depreciation and of its adjustments, as the sheet's fixed assets hold
// them (the advances 4093 and 4094 and their allowances included), so that
// the table's totals are the sheet's. A gross value is read by its debit
// (+D), the others by their credit (+C). The intangible rows follow the
// large sheet's (201, 203, 205 and 208, 2071, 206, the advances 4094 last,
// in row 6), their depreciation the same rows but the advances (21 to 25),
// their adjustments the rows that have one (2903, 2905 and 2908, 2906,
// 4904: 36 to 39).
const SlotFormula kFixedAssets[] = {
    // Gross values: intangible (rows 1-6), tangible (8-17), financial (19).
    {1, "+D 201"}, {2, "+D 203"}, {3, "+D 205, 208"}, {4, "+D 2071"}, {5, "+D 206"}, {6, "+D 4094"},
    {8, "+D 211"}, {9, "+D 212"}, {10, "+D 213, 223"}, {11, "+D 214, 224"}, {12, "+D 215"}, {13, "+D 216"},
    {14, "+D 217, 227"}, {15, "+D 231"}, {16, "+D 235"}, {17, "+D 4093"},
    {19, "+D 261, 262, 263, 265, 266, 267"},
    // Depreciation: intangible (21-25), tangible (27-33).
    {21, "+C 2801"}, {22, "+C 2803"}, {23, "+C 2805, 2808"}, {24, "+C 2807"}, {25, "+C 2806"},
    {27, "+C 2811"}, {28, "+C 2812"}, {29, "+C 2813"}, {30, "+C 2814"}, {31, "+C 2815"}, {32, "+C 2816"},
    {33, "+C 2817"},
    // Adjustments: intangible (36-39), tangible (41-50), financial (52).
    {36, "+C 2903"}, {37, "+C 2905, 2908"}, {38, "+C 2906"}, {39, "+C 4904"},
    {41, "+C 2911"}, {42, "+C 2912"}, {43, "+C 2913"}, {44, "+C 2914"}, {45, "+C 2915"}, {46, "+C 2916"},
    {47, "+C 2917"}, {48, "+C 2931"}, {49, "+C 2935"}, {50, "+C 4903"}, {52, "+C 296"},
};

// Parses "+D 201, 203; -C 2801" into entries of one form and slot.
void parse(std::vector<CntEntry>& out, uint8_t form_number, const SlotFormula& f) {
  const char* p = f.entries;
  int kind = 0;
  while (*p) {
    while (*p == ' ' || *p == ',' || *p == ';') ++p;
    if (!*p) break;
    if (*p == '+' || *p == '-' || *p == 'N') {
      const int sign = *p == '-' ? -1 : 1;
      if (*p == 'N') {
        kind = 3;
        ++p;
      } else {
        ++p;
        if (std::strncmp(p, "TD", 2) == 0) kind = 4, p += 2;
        else if (*p == 'N') kind = 3 * sign, ++p;
        else if (*p == 'D') kind = sign, ++p;
        else if (*p == 'C') kind = 2 * sign, ++p;
        else kind = sign;  // F20: the sign alone
      }
      continue;
    }
    char* end;
    unsigned long account = std::strtoul(p, &end, 10);
    if (end == p) std::abort();  // a malformed table line: the program's own fault
    CntEntry e{};
    e.account = static_cast<uint32_t>(account);
    e.kind = static_cast<int8_t>(kind);
    if (form_number == 20) {
      // Only the sign counts; the table keeps 4 for expenses, 2 for revenues.
      int magnitude = p[0] == '6' ? 4 : 2;
      e.kind = static_cast<int8_t>(kind < 0 ? -magnitude : magnitude);
    }
    e.form = form_number;
    e.slot = f.slot;
    e.digits_length = static_cast<uint8_t>(end - p);
    std::memcpy(e.digits, p, e.digits_length);
    out.push_back(e);
    p = end;
  }
}

template <size_t N>
void add(std::vector<CntEntry>& out, uint8_t form_number, const SlotFormula (&table)[N], uint16_t insert_at) {
  for (const SlotFormula& f : table) {
    SlotFormula g = f;
    if (insert_at && g.slot >= insert_at) ++g.slot;
    parse(out, form_number, g);
  }
}

std::vector<CntEntry> build(EntityClass entity, int year) {
  std::vector<CntEntry> t;
  const bool y2024 = year <= 2024;
  const uint16_t f20_insert = y2024 ? 3 : 0;
  switch (entity) {
    case EntityClass::large:
      add(t, 10, kLargeF10, 0);
      add(t, 20, kFullF20, f20_insert);
      add(t, 30, kFullF30, 0);
      break;
    case EntityClass::small:
      add(t, 10, kSmallF10, 0);
      // The 2024 short balance sheet has no row for dividends receivable:
      // they stand among the receivables, as the sundry debtors (46) they are.
      if (y2024)
        for (CntEntry& e : t)
          if (e.form == 10 && e.account == 463) e.slot = 6;
      add(t, 20, kFullF20, f20_insert);
      add(t, 30, kFullF30, 0);
      break;
    case EntityClass::micro:
      add(t, 10, kMicroF10, 0);
      add(t, 20, kMicroF20, f20_insert);
      add(t, 30, kMicroF30, y2024 ? 182 : 0);
      break;
  }
  return t;
}

}  // namespace

bool CntEntry::matches(const char* symbol) const { return std::memcmp(symbol, digits, digits_length) == 0; }

const std::vector<CntEntry>& fixed_asset_table() {
  static const std::vector<CntEntry> table = [] {
    std::vector<CntEntry> t;
    add(t, 40, kFixedAssets, 0);
    return t;
  }();
  return table;
}

const std::vector<CntEntry>& formula_table(EntityClass entity, int year) {
  static const std::vector<CntEntry> tables[3][2] = {
      {build(EntityClass::large, 2024), build(EntityClass::large, 2025)},
      {build(EntityClass::small, 2024), build(EntityClass::small, 2025)},
      {build(EntityClass::micro, 2024), build(EntityClass::micro, 2025)},
  };
  return tables[static_cast<int>(entity)][year <= 2024 ? 0 : 1];
}

}  // namespace annual
