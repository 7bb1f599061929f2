// The reference tables of the payment-order program. The tax rows and the
// banks are the program's own published lists; the treasuries are
// generated into treasuries.cpp (data/gen_treasuries.py).
#include "treasury/tables.h"
#include "treasury/text.h"

#include "records/d100.h"
#include "records/obligations.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace treasury {

// Holds the published taxes, the banks and the short code tables as constant data, and turns the
// taxes into the list that orders are entered against. build_tax_list passes each published tax
// through make_row, exchanging the budget account where the D100 declares one, then appends the
// D100 obligations still lacking and the fixed rows. The finders and CodeTable::text_of scan from
// the front and hand back a pointer into the table or list searched, or null, so a caller tests
// the result before using it. Nothing here changes after it is built: the constant tables live for
// the whole run, the tax list as long as its owner keeps it.
const TaxSource impo_op[kTaxSources] = {
    {1, "20010101XX", "100", "Profit"},
    {2, "20300104XX", "101", "Varsaminte venituri nete BNR"},
    {3, "20010102XX", "102", "Profit banci"},
    {4, "20010101XX", "103", "Profit agenti economici"},
    {5, "20010101XX", "104", "Profit anual"},
    {6, "20010101XX", "105", "Profit pers. juridice straine"},
    {7, "20020105XX", "106", "Profit asociere pers. fizice"},
    {8, "20010101XX", "110", "Fond Romania"},
    {9, "20020106XX", "121", "Microintreprinderi"},
    {10, "20020107XX", "122", "Microintreprinderi asociere"},
    {11, "20020101XX", "140", "Impozit pers.jurid nerez"},
    {12, "20020103XX", "150", "Dividende pers. juridice"},
    {13, "20030117XX", "155", "Imp.avocati,notari"},
    {14, "20020104XX", "160", "Reprezentante"},
    {15, "201401XXXX", "200", "Accize"},
    {16, "2014010206", "210", "Accize alcool 31.12.2006"},
    {17, "20A140205X", "211", "Accize bere"},
    {18, "20A140203X", "212", "Accize vinuri"},
    {19, "20A140204X", "213", "Accize bauturi fermentate"},
    {20, "20A140202X", "214", "Accize prod intermediare"},
    {21, "20A140201X", "215", "Accize alcool etilic"},
    {22, "20A140208X", "216", "Accize vinuri linistite"},
    {23, "20A140207X", "217", "Accize alte bauturi linistite"},
    {24, "2014010209", "218", "Accize bauturi 31.01.2011"},
    {25, "2014010305", "220", "Accize tutun"},
    {26, "20A140301X", "221", "Accize tigarete"},
    {27, "20A140302X", "222", "Accize tigari foi"},
    {28, "2014010305", "223", "Accize tutun de fumat"},
    {29, "20A140303X", "224", "Accize tutun fin taia"},
    {30, "20A140304X", "225", "Accize alte tutunuri"},
    {31, "20140101XX", "230", "Accize produse energetice"},
    {32, "20A140101X", "231", "Accize benzina cu plumb"},
    {33, "20A140102X", "232", "Accize benzina fara plumb"},
    {34, "20A140103X", "233", "Accize motorina"},
    {35, "20A140104X", "234", "Accize pacura"},
    {36, "20A140105X", "235", "Accize gaz petrolier"},
    {37, "20A140106X", "236", "Accize gaz natural"},
    {38, "20A140107X", "237", "Accize carbune si cocs"},
    {39, "2014010108", "238", "Accize kerosen"},
    {40, "2014010109", "239", "Accize uleiuri minerale 31.12."},
    {41, "2014010404", "240", "Accize cafea"},
    {42, "2014010402", "242", "Accize cafea prajita"},
    {43, "2014010403", "243", "Accize cafea solubila"},
    {44, "2014010401", "244", "Accize cafea verde"},
    {45, "20140105XX", "250", "Accize alte produse"},
    {46, "20140107XX", "260", "Accize autoturisme"},
    {47, "20140109XX", "261", "Accize auto leasing 2007"},
    {48, "20A140600X", "270", "Accize energie electrica"},
    {49, "2014010110", "275", "Accize alte produse energetice"},
    {50, "20140108XX", "280", "Accize aer conditionat"},
    {51, "20140130XX", "283", "Accize banderole"},
    {52, "20140150XX", "290", "Accize rambursat"},
    {53, "20A100101X", "300", "Tva"},
    {54, "20100103XX", "305", "Dob.pen.TVA"},
    {55, "2010010105", "307", "TVA de plata ajustari"},
    {56, "2220030101", "411", "Cas angajator"},
    {57, "22210301XX", "412", "Cas angajat"},
    {58, "2220030102", "413", "Cas someri"},
    {59, "22360350XX", "414", "Cas pensie suplimentara"},
    {60, "22360350XX", "415", "Cas agricultori"},
    {61, "2220030401", "416", "Cas accidente munca"},
    {62, "22210306XX", "417", "Cas vechi"},
    {63, "2220030402", "418", "Cas accidente munca someri"},
    {64, "22210310XX", "419", "Cas venituri profesionale"},
    {65, "2820040201", "421", "Somaj angajator"},
    {66, "2821040201", "422", "Somaj angajat"},
    {67, "28200406XX", "423", "Fond garantare"},
    {68, "28210410XX", "424", "Somaj venituri profesionale"},
    {69, "2620050301", "431", "Sanatate angajator"},
    {70, "2621050301", "432", "Sanatate angajat"},
    {71, "2620050302", "433", "Sanatate somaj"},
    {72, "26420522XX", "434", "Sanatate militari"},
    {73, "26420523XX", "435", "Sanatate detinuti"},
    {74, "26430505XX", "436", "Sanatate concediu medical"},
    {75, "26420527XX", "437", "Sanatate crestere copil"},
    {76, "26430506XX", "438", "Sanatate concediu medical"},
    {77, "2620050304", "439", "Concedii si indemnizatii"},
    {78, "2620050305", "440", "Concedii,indemnizatii somaj"},
    {79, "2621050304", "441", "Sanatate pensionari"},
    {80, "2620050306", "442", "Concedii incapacitate munca"},
    {81, "26430513XX", "443", "Concedii accident Fd. Asig."},
    {82, "26430511XX", "444", "CASS familie ajutor social"},
    {83, "26420548XX", "445", "Sanatate expulzati"},
    {84, "26420550XX", "446", "Sanatate amanare detinuti"},
    {85, "26420549XX", "447", "Sanatate personal monahal"},
    {86, "26430513XX", "448", "Sanatate incap. munca FAAMBP"},
    {87, "26430518XX", "449", "Sanatate trafic persoane"},
    {88, "26A120900X", "450", "Contrib. FNUASS"},
    {89, "22210313XX", "451", "CAS propr. intelectuala"},
    {90, "22210314XX", "452", "CAS contracte/conventii"},
    {91, "22210315XX", "453", "CAS activitate expertiza"},
    {92, "26210516XX", "461", "Sanatate propr. Intelectuala"},
    {93, "26210517XX", "462", "Sanatate  contracte/conventii"},
    {94, "26210518XX", "463", "Sanatate activitate expertiza"},
    {95, "26210519XX", "464", "Sanatate asociere microintrep."},
    {96, "26210520XX", "465", "Sanatate asociere fara pj"},
    {97, "26210521XX", "466", "Sanatate venituri agricole"},
    {98, "2016010102", "501", "Taxa jocuri anticipata"},
    {99, "2016010102", "502", "Taxa jocuri regularizata"},
    {100, "20160106XX", "503", "Taxa timbru soc. jocuri"},
    {101, "20A160103X", "504", "Taxa anuala autorizare jocuri"},
    {102, "2016010101", "510", "Taxe organizare jocuri noroc"},
    {103, "20A160104X", "535", "Taxa acces jocuri noroc"},
    {104, "20030102XX", "602", "Venituri salarii"},
    {105, "20030104XX", "604", "Venituri dividente PF"},
    {106, "20030105XX", "605", "Venituri dobanzi"},
    {107, "20030150XX", "606", "Venituri lichidare pj"},
    {108, "20030106XX", "607", "Venituri pensii"},
    {109, "20030107XX", "608", "Venituri jocuri noroc"},
    {110, "20030109XX", "609", "Venituri titluri de valoare"},
    {111, "20030111XX", "611", "Venituri propr. intelectuala"},
    {112, "20030112XX", "612", "Venituri nerezidenti pf"},
    {113, "20030113XX", "613", "Venituri agricole"},
    {114, "20030114XX", "614", "Venituri consignatie"},
    {115, "20030115XX", "615", "Venituri activitate expertiza"},
    {116, "20030116XX", "616", "Venituri contracte/conventii"},
    {117, "20030110XX", "617", "Venituri vanz.-cump. valuta"},
    {118, "20030116XX", "618", "Venituri activitati comerciale"},
    {119, "20030121XX", "619", "Venituri arenda"},
    {120, "20A031800X", "620", "Venituri imobiliare"},
    {121, "20030150XX", "690", "Venituri alte surse"},
    {122, "20060101XX", "699", "Venituri salarii (restante)"},
    {123, "20120101XX", "710", "Titei si gaze"},
    {124, "20160105XX", "720", "Taxa daunatoare sanatatii"},
    {125, "20160103XX", "725", "Taxe si tarife autorizatii"},
    {126, "20120103XX", "730", "Fond aviatie civila"},
    {127, "20200150XX", "735", "Redizez colaboratori"},
    {128, "20120104XX", "740", "Taxa autovehicule"},
    {129, "20A160400X", "750", "Taxa prospectiune"},
    {130, "20330125XX", "752", "Recuperare chelt.judiciare"},
    {131, "20A300501X", "755", "Redevente miniere"},
    {132, "20A300502X", "756", "Redevente petroliere"},
    {133, "2030010530", "757", "Venituri inchirieri Instit.pub"},
    {134, "20120102XX", "760", "Taxa dezvoltare"},
    {135, "20330105XX", "770", "Taxa invatamant superior"},
    {136, "20330109XX", "777", "Taxe mediu"},
    {137, "20300101XX", "780", "Varsaminte profit net"},
    {138, "20120105XX", "790", "Taxe autorizare accize"},
    {139, "20200105XX", "810", "Varsaminte pentru pers. handip"},
    {140, "20200150XX", "811", "Sume pers. handicap"},
    {141, "20180150XX", "820", "Contributie invatamant"},
    {142, "20120150XX", "830", "Contributie turism"},
    {143, "20350101XX", "910", "Venituri amenzi BS"},
    {144, "22350301XX", "911", "Venituri amenzi CAS"},
    {145, "20300102XX", "915", "Cota cod Penal"},
    {146, "20350102XX", "920", "Penalitati nedepunere"},
    {147, "20350107XX", "921", "Penalitati esalonare"},
    {148, "20300108XX", "923", "Incasari bunuri confiscate"},
    {149, "20020102XX", "930", "Profit ilicit"},
    {150, "20A140308X", "941", "Contributie tutun intern"},
    {151, "20A141308X", "942", "Contributie tutun import"},
    {152, "20A140210X", "943", "Contributie alcool intern"},
    {153, "20A160103X", "944", "Contributie alcool import"},
    {154, "20A160500X", "945", "Contrib, publ. tutun, alcool"},
    {155, "26120510XX", "946", "Contrib. FNUASS sold 1.10.2011"},
    {156, "20360109XX", "955", "Fond de risc"},
    {157, "20360111XX", "956", "Ven. ajut. de stat recup"},
    {158, "20360120XX", "960", "Varsaminte reducere salarii"},
    {159, "506702XXXX", "995", "Cont disponibil popriri"},
    {160, "20A031800X", "620", "Impozit pe veniturile din transferul proprietatilor imobiliare din patri"},
    {161, "20A120112X", "712", "Impozit pe veniturile din activitatile de exploatare a resurselor natura"},
    {162, "20A300804X", "781", "Dividende de virat la bugetul de stat de catre autoritatile publice cent"},
    {163, "20A300505X", "758", "Redevente contracte concesiune..."},
    {164, "20A121300X", "713", "Impozit pe monopolul matural energie electrica si gaz natural"},
    {165, "20A121100X", "711", "Impozit venituri supl.deregl.pret gaze naturale"},
    {166, "2014010501", "251", "Accize bere 30 % Plato..."},
    {167, "2014010502", "252", "Accize bauturi fermentate..."},
    {168, "2014010503", "253", "Accize bijuterii"},
    {169, "20A160103X", "254", "Accize confectii blanuri naturale"},
    {170, "20A470300X", "XXX", "Contributia asiguratorie"},
    {171, "20A470600X", "XXX", "Contributie asiguratorie constructori"},
    {172, "2014010507", "257", "Accize arme de vanatoare"},
    {173, "2014010508", "258", "Accize cartuse cu glont"},
    {174, "2014010509", "259", "Accize motoare > 100 CP pt.iahturi"},
    {175, "20140109XX", "261", "Accize autoturisme leasing < 2007"},
    {176, "20A160107X", "536", "Taxa pt.obtinerea licentei de org.a joc.de noroc"},
    {177, "20A160108X", "537", "Taxa pt.obtinerea autoriz.de expl.a joc.de noroc"},
    {178, "20070104XX", "701", "Impozit pe constructii"},
};

// The array's size is fixed by kBanks, so adding or removing a bank means changing that constant
// too. With fewer rows than the constant says, the remaining entries would hold null pointers,
// which find_bank would hand to memcmp. The first four letters of each BIC are the search key and
// differ from row to row, so the order of the rows does not affect a search.
const Bank banks[kBanks] = {
    {"ABNAROBU", "The Royal Bank of Scotland plc, Edimburg - Sucursala Romania"},
    {"BFERROBU", "Banca Comerciala Feroviara SA"},
    {"BUCUROBU", "ALPHA BANK"},
    {"BPOSROBU", "BANC POST"},
    {"CARPRO22", "BANCA COMERCIALA CARPATICA"},
    {"DPFAROBU", "DEPFA Bank plc Dublin Sucursala Bucuresti"},
    {"RNCBROBU", "BANCA COMERCIALA ROMANA"},
    {"BCRLROBU", "BCR BANCA PENTRU LOCUINTE SA"},
    {"BROMROBU", "BANCA DI ROMA - BUCHAREST BRANCH"},
    {"ROINROBU", "IDEA BANK S.A."},
    {"BITRROBU", "Banca Italo Romena SpA Italia Volpago del Montello Sucursala Bucuresti"},
    {"NBORROBP", "BANCA NATIONALA A ROMANIEI"},
    {"BRDEROBU", "BANCA ROMANA DE DEZVOLTARE"},
    {"BRMAROBU", "BANCA ROMANEASCA"},
    {"BTRLRO22", "BANCA TRANSILVANIA"},
    {"CAIXROBX", "CAIXABANK SA (BARCELONA) - SUCURSALA ROMANIA"},
    {"CECEROBU", "CEC BANK SA"},
    {"CITIROBU", "Citibank Europe plc Dublin Sucursala Romania"},
    {"CRCOROBU", "BANCA CENTRALA COOPERATISTA CREDITCOOP"},
    {"EGNAROBX", "MARFIN BANK ROMANIA SA"},
    {"BSEAROBU", "CREDIT AGRICOLE BANK ROMANIA SA"},
    {"DAFBRO22", "BANK LEUMI ROMANIA SA"},
    {"EXIMROBU", "EXIMBANK"},
    {"FNNBROBU", "CREDIT EUROPE BANK ROMANIA SA"},
    {"FTSBROBU", "FORTIS BANK SA/NV BRUXELLES SUC.BUCURESTI"},
    {"BACXROBU", "UNICREDIT BANK SA"},
    {"INGBROBU", "ING BANK ROMANIA"},
    {"BRELROBU", "LIBRA INTERNET BANK S.A."},
    {"MINDROBU", "ATE BANK ROMANIA SA"},
    {"MIROROBU", "PROCREDIT BANK"},
    {"BLOMROBU", "BLOM BANK FRANCE SA PARIS SUCURSALA ROMANIA"},
    {"OTPVROBU", "OTP BANK ROMANIA SA"},
    {"PIRBROBU", "FIRST BANK ROMANIA"},
    {"PORLROBU", "PORSCHE BANK ROMANIA"},
    {"RZBRROBU", "RAIFFEISEN BANK"},
    {"RZBLROBU", "RAIFFEISEN BANK PENTRU LOCUINTE"},
    {"CRDZROBU", "NEXTEBANK SA"},
    {"WBANRO22", "INTESA SANPAOLO ROMANIA"},
    {"UGBIROBU", "GARANTI BANK SA"},
    {"VBBUROBU", "VOLKSBANK ROMANIA"},
    {"BCYPROBU", "BANK OF CYPRUS SUCURSALA ROMANIA"},
    {"MILBROBU", "BANCA MILLENNIUM SA"},
};

namespace {

// Both text fields come out blank-padded and without a terminating zero, so readers must go by the
// field's width and not by strlen. Longer text is cut without notice: the account keeps its first
// 10 characters and the name its first 72. An obligation of 0 stands for a row without one.
payable_tax_row make_row(uint8_t code, const char* account, unsigned obligation, const char* name) {
  payable_tax_row r{};
  r.tax_code = code;
  put_padded(r.budget_account, account);
  r.obligation_code = static_cast<uint16_t>(obligation);
  put_padded(r.name, name);
  return r;
}

// The environment fund's budget account: its IBAN from the twelfth character.
constexpr const char* kFundAccount = kFundIban + 11;

}  // namespace

// Works in three passes whose order fixes the list: the published rows, then the D100 obligations
// they lack, then the fixed rows. The second pass looks for its obligations among the rows the
// first one made, so it cannot run earlier. Tax codes are unique over the whole result, which lets
// an order store the code alone. An obligation number may occur twice, as 620 does in rows 120 and
// 160.
std::vector<payable_tax_row> build_tax_list(const char* account_620) {
  // An obligation the D100 declares and an order of its own pays goes into
  // the account the D100 declares for it, whatever the published list says.
  auto own_order = [](unsigned obligation) {
    // A linear search is enough, as the list is small and is built in one go. A code that occurs
    // in impo only with another flag gives false, and its published account then stands.
    for (const ImpoRow& r : impo)
      if (r.code == obligation && r.flag == 0) return true;
    return false;
  };
  // The rows are returned by value, so the caller owns them. Pointers that find_tax gives into the
  // list last only while the vector is neither changed nor destroyed.
  std::vector<payable_tax_row> list;
  // This is an upper bound: the published rows, at most one added row for each row of impo, and
  // the five fixed ones. The vector therefore does not reallocate while it is filled.
  list.reserve(kTaxSources + kImpoRows + 5);
  // Each published row has to give an obligation text, since strtoul reads it without a null
  // check. "100" becomes 100, while rows 170 and 171 carry "XXX" and become 0.
  for (const TaxSource& s : impo_op) {
    // "XXX" has no digits: its value is 0.
    unsigned obligation = static_cast<unsigned>(std::strtoul(s.obligation, nullptr, 10));
    // Starts from the published account, which stays for obligations that the D100 does not pay by
    // an order of their own.
    std::string account = s.budget_account;
    // The test for 0 keeps the rows without an obligation out of the D100 lookup, so 170 and 171
    // keep their published accounts. Where one obligation has two published rows, such as 620 or
    // 261, both go through the same replacement and cannot end up with different D100 accounts.
    if (obligation != 0 && own_order(obligation))
      account = d100_budget_account(static_cast<uint16_t>(obligation), account_620);
    // The published code is carried over unchanged and not recomputed from the position, because
    // orders already stored refer to it.
    list.push_back(make_row(s.code, account.c_str(), obligation, s.name));
  }
  // Such an obligation the published list lacks has a row of its own after
  // the list's, named as the D100's editor names it.
  unsigned next = kTaxSources + 1;
  // Codes are handed out from 179 on in the order of impo, and an order stores the code, not the
  // obligation. Moving rows in impo, or adding a published row for one of these obligations, would
  // shift the codes after it and make stored orders point at another tax.
  for (const ImpoRow& r : impo) {
    if (r.flag != 0) continue;
    bool listed = false;
    // The search covers the rows appended by this loop as well as the published ones. An
    // obligation that stands twice in impo with flag 0 therefore gets a single row.
    for (const payable_tax_row& t : list) listed = listed || t.obligation_code == r.code;
    if (listed) continue;
    // The added rows must stay below 199, the first fixed code. That leaves 179 to 198, room for
    // 20 obligations; one more would take the code of the monthly VAT row, and find_tax would then
    // stop at the added row first.
    assert(next < kTaxVatMonthly);
    std::string name;
    // A percent sign followed by another is skipped and the last of the run is kept, so "5%% x"
    // becomes "5% x". Looking one character ahead is within bounds, because at the last character
    // it reads the terminating zero.
    for (const char* p = r.name; *p; ++p)
      if (!(p[0] == '%' && p[1] == '%')) name += *p;  // "%%" is the stored text of '%'
    // The code is used and then advanced here only, after the checks above, so obligations that
    // are skipped leave no gap in the numbering.
    list.push_back(make_row(static_cast<uint8_t>(next++), d100_budget_account(r.code, account_620).c_str(), r.code,
                            name.c_str()));
  }
  // The fixed rows have gaps between their codes (199, 200, 202, 205, 206) and must be found by
  // code, not by position. Their obligation is 0, so a search by a declared obligation does not
  // meet them. The two VAT rows share one account and differ only in code and name.
  list.push_back(make_row(kTaxVatMonthly, "20A100101X", 0, "TVA lunar"));
  list.push_back(make_row(kTaxVatQuarterly, "20A100101X", 0, "TVA trimestrial"));
  list.push_back(make_row(kTaxConsolidated, "5503XXXXXX", 0, "Bugetul General Consolidat al Statului"));
  // kFundAccount skips the country letters, the check digits, the bank code and the treasury code
  // 706, then runs on to the end of the IBAN. That is 13 characters, of which make_row keeps the
  // first 10, giving 74181050XX. Both rows of the fund share this account, so the code alone tells
  // them apart.
  list.push_back(make_row(kTaxEnvironment, kFundAccount, 0, "Taxa de mediu"));
  list.push_back(make_row(kTaxBalanceTransfer, kFundAccount, 0, "Virare sold"));
  return list;
}

// The code is compared as a full unsigned number, so a value above 255 finds nothing instead of
// wrapping round to a small code. The result points into the caller's list.
const payable_tax_row* find_tax(const std::vector<payable_tax_row>& list, unsigned code) {
  for (const payable_tax_row& r : list)
    if (r.tax_code == code) return &r;
  // Codes that were never given out, such as 0, 201 or 203, end here.
  return nullptr;
}

// Compares exactly four bytes, so the argument may point into the middle of an IBAN and needs no
// terminating zero, but four bytes must be readable there. Case matters: the table is in capitals.
// The treasuries' own code TREZ is not in this table, so an IBAN held at a treasury gives null and
// has to be looked up with find_treasury.
const Bank* find_bank(const char* code4) {
  for (const Bank& b : banks)
    if (std::memcmp(b.bic, code4, 4) == 0) return &b;
  return nullptr;
}

// Reads the table from the start and does not depend on its ascending order. The bound is
// kTreasuries, defined with the generated rows, because the header declares the array without a
// size.
const Treasury* find_treasury(unsigned code) {
  for (size_t i = 0; i < kTreasuries; ++i)
    if (treasuries[i].code == code) return &treasuries[i];
  return nullptr;
}

// The two arrays run in parallel: position i of the codes belongs to line i. Each line must
// contain '=', because the result is the character after the first one and strchr's answer is used
// unchecked. The match is on the number, not on the digits shown: in CATF the code 3 finds
// "03=Dobanzi sau majorari de intarziere" and returns the text from "Dobanzi" on, while 2 gives
// null.
const char* CodeTable::text_of(unsigned code) const {
  for (size_t i = 0; i < count; ++i)
    if (codes[i] == code) return std::strchr(lines[i], '=') + 1;
  return nullptr;
}

namespace {

const char* const tipi_lines[] = {"0=Ordin de plata introdus", "1=Ordin de plata importat",
                                  "2=Foaie de varsamant introdusa", "3=Foaie de varsamant importata"};
// Here position and code coincide, so a position picked in the lines is itself the order kind.
// Inserting a line in the middle would break that.
const uint8_t tipi_codes[] = {0, 1, 2, 3};
const char* const codd_lines[] = {
    "10=Declaratie fiscala sau decont",
    "11=Declaratia 101",
    "20=Decizie de impunere stabilita de inspecita fiscala",
    "21=Decizie de plati anticipate",
    "22=PV de costatare contraventii si sanctiuni",
    "23=Decizie de impunere pt.impozitul pe venitul global",
    "24=Decizie de plata accesorii",
    "25=Decizie de impunere din oficiu",
    "30=Instiintare de plata",
    "40=Titlu executoriu",
    "50=Inlesnire la plata",
    "60=Poprire",
    "70=Valorificare",
};
const uint8_t coddocf[] = {10, 11, 20, 21, 22, 23, 24, 25, 30, 40, 50, 60, 70};
const char* const catf_lines[] = {"00=Rata inlesnire", "01=Debit", "03=Dobanzi sau majorari de intarziere",
                                  "05=Dobanzi la sumele de recuperat", "11=Penalitati de intarziere"};
// The leading zeros of the lines are for display only; "00" is plain 0 here, a valid category and
// not a sign for none.
const uint8_t codcatf[] = {0, 1, 3, 5, 11};
const char* const per_lines[] = {"0=Anuala", "1=Lunara", "3=Trimestriala", "6=Semestriala", "2=Ocazionala"};
// Not in ascending order: the occasional periodicity, code 2, comes last. A position picked in the
// lines has to be translated through this array, since position 2 is the quarterly code 3.
const uint8_t codper[] = {0, 1, 3, 6, 2};

}  // namespace

// The counts of these four tables are written by hand and must equal the lengths of both arrays,
// or text_of stops short or reads past the end.
const CodeTable TIPI{tipi_lines, tipi_codes, 4};
const CodeTable CODD{codd_lines, coddocf, 13};
const CodeTable CATF{catf_lines, codcatf, 5};
const CodeTable PER{per_lines, codper, 5};

}  // namespace treasury
