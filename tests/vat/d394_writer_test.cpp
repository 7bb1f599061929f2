// The D394 writer end to end: the declaration it writes from a work file
// (checked against a golden worked out by hand and against the published
// schema), its refusals, the header form, and the hub's validation of the
// file it wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "tests/harness/refused_at_start.h"
#include "tests/harness/verdict.h"
#include "tests/vat/d394_check.h"
#include "tests/vat/d394_unit.h"

namespace {

using namespace vat_test;

// The document's lines, CR LF each.
std::string crlf(const std::vector<std::string>& lines) {
  // Each line gets its own ending, the last one too, so the golden must end right after the
  // closing tag's CR LF.
  std::string t;
  for (const std::string& l : lines) t += l + "\r\n";
  return t;
}

// The header file laid, the form left at once (Esc), NU to the copy, NU
// to the view, the last key for the end.
constexpr char kRunKeys[] = "\x1bNUNUx";

// Tests that type into the form put their keys in front of kRunKeys, because the Esc that opens it
// leaves the form. The default serves a unit whose header file is already laid and complete.
harness::Run write_d394(harness::Sandbox& sb, const std::string& unit, int month = 1, const std::string& keys = kRunKeys) {
  return sb.run_deliverable("vxm39426", {"x", params(unit, month)}, keys);
}

// Compares the whole file byte for byte, so a change in the order of attributes, in indentation or
// in line endings fails here. The other tests read single attributes and would not notice it.
TEST(D394Writer, vxm39426_WritesTheDeclarationOfTheWorkFile) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  // header_values leaves rep_code at zero, which is why the golden has no cifR among the
  // representative's attributes.
  write_header(sb, "0001", header_values());
  // Range "A" 1-1000 used 1-100; one purchase from 20000005 at 21 %.
  write_work(sb, "0001",
             {range("A", 1, 1000, 1, 100),
              line({.side = 1, .vat_rate = 21, .fiscal_code = 20000005, .name = "FURNIZOR SRL", .invoice_count = 1, .base = 1000, .vat = 210})});
  harness::Run r = write_d394(sb, "0001");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  harness::fs::path xml = declaration_dir(sb) / "394_0126.XML";
  EXPECT_TRUE(shown(r, "S-a scris fisierul C:\\xml\\12345674\\394_0126.XML. Continuati cu optiunea 36/4.")) << r.last().text();
  // Rates 21 (with the purchase), 11, 19, 9 and 5: five rezumat2, the
  // constant one for 20 % left out.
  std::vector<std::string> rezumat2;
  // The order is that of the written elements, not of the size of the rate. Each rate gives the
  // same block, apart from its cota and its purchases line.
  for (unsigned rate : {21u, 11u, 19u, 9u, 5u}) {
    rezumat2.push_back(" <rezumat2");
    rezumat2.push_back("  cota='" + std::to_string(rate) + "'");
    for (const char* l : {"  bazaFSLcod='0' TVAFSLcod='0'", "  bazaFSL='0' TVAFSL='0'", "  bazaFSA='0' TVAFSA='0'",
                          "  bazaFSAI='0' TVAFSAI='0'", "  bazaBFAI='0' TVABFAI='0'",
                          "  baza_incasari_i1='0' tva_incasari_i1='0'", "  baza_incasari_i2='0' tva_incasari_i2='0'",
                          "  bazaL_PF='0' tvaL_PF='0'"})
      rezumat2.push_back(l);
    // The purchase stands in the 21 % block alone: 1000 lei with 210 VAT on one invoice. The other
    // four blocks are written with zeros.
    rezumat2.push_back(rate == 21 ? "  nrFacturiA='1' bazaA='1000' tvaA='210'" : "  nrFacturiA='0' bazaA='0' tvaA='0'");
    rezumat2.push_back("  nrFacturiL='0' bazaL='0' tvaL='0'");
    rezumat2.push_back("  nrFacturiAI='0' bazaAI='0' tvaAI='0'");
    rezumat2.push_back(" />");
  }
  std::vector<std::string> want = {
      "<?xml version='1.0'?>",
      "<declaratie394",
      " luna='1' an='2026'",
      " tip_D394='L'",
      " sistemTVA='0'",
      " op_efectuate='1'",
      " prsAfiliat='0'",
      " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'",
      " xsi:schemaLocation='mfp:anaf:dgti:d394:declaratie:v5 D394.xsd'",
      " xmlns='mfp:anaf:dgti:d394:declaratie:v5'",
      " cui='12345674' den='FIRMA DE PROBA SRL'",
      " adresa='Bucuresti, str:Str. Lunga, nr:12, sec:1, jud:Bucuresti, Cod:010101'",
      " telefon='0211234567'",
      " mail='contact@proba.ro'",
      " caen='6920'",
      // One partner and a purchase base of 1000.
      " totalPlata_A='1001'",
      " denR='Popescu Ion'",
      " functie_reprez='Administrator'",
      " adresaR='Bucuresti, Str. Lunga 12'",
      " tip_intocmit='0'",
      " den_intocmit='CONTABIL SRL'",
      " cif_intocmit='20000005'",
      " calitate_intocmit='Expert'",
      " optiune='1'",
      " schimb_optiune='1'",
      " >",
      " <informatii",
      "  nrCui1='1' nrCui2='0' nrCui3='0' nrCui4='0'",
      "  nr_BF_i1='0' incasari_i1='0' incasari_i2='0'",
      "  nrFacturi_terti='0' nrFacturi_benef='0' nrFacturi='0'",
      "  nrFacturiL_PF='0' nrFacturiLS_PF='0' val_LS_PF='0'",
      "  tvaDedAI21='0' tvaDedAI11='0' tvaDedAI19='0' tvaDedAI9='0' tvaDedAI5='0'",
      "  tvaDedAI20='0' tvaDedAI24='0'",
      "  solicit='0'",
      " />",
      " <rezumat1",
      "  tip_partener='1' cota='21'",
      "  facturiA='1' bazaA='1000' tvaA='210'",
      "  facturiL='0' bazaL='0' tvaL='0'",
      "  facturiC='0' bazaC='0' tvaC='0'",
      "  facturiAI='0' bazaAI='0' tvaAI='0'",
      " />",
  };
  // The golden is put together in the order of the file: root, informatii and rezumat1 first, then
  // the rezumat2 blocks, then the series and the partner line.
  want.insert(want.end(), rezumat2.begin(), rezumat2.end());
  // One range record gives two serieFacturi: tip 1 with the allotted numbers 1 to 1000, tip 2 with
  // the used numbers 1 to 100.
  for (const char* l : {
           " <serieFacturi tip='1' serieI='A' nrI='1' nrF='1000'/>",
           " <serieFacturi tip='2' serieI='A' nrI='1' nrF='100'/>",
           " <!-- 1 --> <op1",
           "  tip='A'",
           "  tip_partener='1'",
           "  cota='21'",
           "  denP='FURNIZOR SRL'",
           "  cuiP='20000005'",
           "  nrFact='1' baza='1000' tva='210'",
           " />",
           "</declaratie394>",
       })
    want.push_back(l);
  EXPECT_EQ(harness::read_file(xml), crlf(want));
  // These two checks do not depend on the golden: if someone changes both the writer and the
  // golden, they still hold the file to the schema and to its own sums. Comparing with an empty
  // list prints the mismatches when there are some.
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
}

// Letters typed past the representative's 38 cells land nowhere: the name
// keeps its 38, his function stays as it was.
TEST(D394Writer, vxm39426_LettersTypedPastTheRepresentativesNameLandNowhere) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  write_header(sb, "0001", header_values());
  // An empty work file is enough here: the writer still declares the month, and only the root
  // element is looked at.
  write_work(sb, "0001", {});
  // Enter keeps the representative's code; the name, Enter; Esc writes.
  harness::Run r = write_d394(sb, "0001", 1, "\rPopescu Ionescu Maria Alexandra Ieremia Serban\r" + std::string(kRunKeys));
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(harness::noted(r, "Campul e plin: Enter sau Tab trece la campul urmator."));
  std::vector<Attributes> root = elements(declaration_dir(sb) / "394_0126.XML", "declaratie394");
  ASSERT_EQ(root.size(), 1u);
  // The name typed has 46 characters. The 38th is the i of "Ieremi", so the last 8, "a Serban",
  // are dropped and do not run on into rep_function, which the next check reads.
  EXPECT_EQ(root[0]["denR"], "Popescu Ionescu Maria Alexandra Ieremi");
  EXPECT_EQ(root[0]["functie_reprez"], "Administrator");
}

// Follows texts from three sources, the declaration record, the header file and the work file,
// from code page 852 into UTF-8 attributes. The values read back are compared unescaped, so a bare
// & or < in the expected text is right.
TEST(D394Writer, vxm39426_ANameAndLocalityWithDiacriticsAndAmpersandStayWellFormed) {
  harness::Sandbox sb;
  builders::DeclarationValues decl;
  decl.name = "\xB8TEF\xC6N & FIUL SRL";  // code page 852: Ş, Ă
  decl.locality = "T\x83rgu Jiu & <Sud>";  // â
  lay_unit(sb, "0001", decl);
  vat::d394_header_record h = header_values();
  // The apostrophe matters because the writer delimits its attributes with apostrophes; left as it
  // is, it would end denR after the O.
  builders::put_text(h.rep_name, "O'Neil & \xB8tefan");
  write_header(sb, "0001", h);
  write_work(sb, "0001",
             {line({.side = 2, .partner_type = 2, .vat_rate = 21, .name = "Client & \"Co\" \xADi", .locality = "Ia\xADi & Co",
                    .county = 22, .invoice_count = 2, .base = 500, .vat = 105})});
  harness::Run r = write_d394(sb, "0001");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  harness::fs::path xml = declaration_dir(sb) / "394_0126.XML";
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
  std::vector<Attributes> root = elements(xml, "declaratie394");
  ASSERT_EQ(root.size(), 1u);
  // A hex escape takes in every hex digit after it. Here T and N end the escapes; a letter from A
  // to F right after one would need the literal split in two.
  EXPECT_EQ(root[0]["den"], "\xC5\x9ETEF\xC4\x82N & FIUL SRL");
  // rfind with position 0 tests only the start of the address, so the check does not depend on the
  // street and the other parts that follow.
  EXPECT_EQ(root[0]["adresa"].rfind("T\xC3\xA2rgu Jiu & <Sud>, str:", 0), 0u) << root[0]["adresa"];
  EXPECT_EQ(root[0]["denR"], "O'Neil & \xC5\x9Etefan");
  std::vector<Attributes> op1 = elements(xml, "op1");
  ASSERT_EQ(op1.size(), 1u);
  EXPECT_EQ(op1[0]["denP"], "Client & \"Co\" \xC5\x9Fi");  // ş
  // The line sets no country, and RO is expected beside its county and locality.
  EXPECT_EQ(op1[0]["taraP"], "RO");
  EXPECT_EQ(op1[0]["judP"], "22");
  EXPECT_EQ(op1[0]["locP"], "Ia\xC5\x9Fi & Co");  // ş
  // count, not operator[], since operator[] would give an empty text both for a missing attribute
  // and for an empty one. A partner without a fiscal code must have no cuiP at all.
  EXPECT_EQ(op1[0].count("cuiP"), 0u);
}

TEST(D394Writer, vxm39426_EachLineNamesItsOwnPartnerWhenNamesRepeatAndChange) {
  // A partner's lines follow each other: the same name twice (at two
  // rates), then another, then a third that differs from the first only in
  // its last letter, then the first again.
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  write_header(sb, "0001", header_values());
  const std::string first = "\xB8TEF\xC6N & \"FIUL\" SRL";  // code page 852: Ş, Ă
  // The lines are laid out of code order on purpose: 20000005 comes first here and last in the
  // declaration. A name carried over from the line before, in either order, would then show
  // against the wrong code.
  write_work(sb, "0001",
             {line({.side = 1, .vat_rate = 21, .fiscal_code = 20000005, .name = first, .invoice_count = 1, .base = 100, .vat = 21}),
              line({.side = 1, .vat_rate = 11, .fiscal_code = 20000005, .name = first, .invoice_count = 1, .base = 100, .vat = 11}),
              line({.side = 1, .vat_rate = 21, .fiscal_code = 2000007, .name = "ALFA <B>", .invoice_count = 1, .base = 10, .vat = 2}),
              line({.side = 1, .vat_rate = 21, .fiscal_code = 2000015, .name = "\xB8TEF\xC6N & \"FIUL\" SRA", .invoice_count = 1,
                    .base = 10, .vat = 2}),
              line({.side = 1, .vat_rate = 21, .fiscal_code = 2000023, .name = first, .invoice_count = 1, .base = 10, .vat = 2})});
  harness::Run r = write_d394(sb, "0001");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  harness::fs::path xml = declaration_dir(sb) / "394_0126.XML";
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
  // In the order of the codes, and of the rates within one.
  const std::string utf8 = "\xC5\x9ETEF\xC4\x82N & \"FIUL\" SRL";
  // The two rows of 20000005 are alike because only the code and the name are compared; the order
  // of their rates, 21 and then 11, is not checked by this table.
  const struct {
    const char* code;
    std::string name;
  } want[] = {{"2000007", "ALFA <B>"},
              {"2000015", "\xC5\x9ETEF\xC4\x82N & \"FIUL\" SRA"},
              {"2000023", utf8},
              {"20000005", utf8},
              {"20000005", utf8}};
  std::vector<Attributes> op1 = elements(xml, "op1");
  // Must stop the test on a mismatch: the loop below indexes want by the positions of op1 and
  // would run past its end if there were more elements.
  ASSERT_EQ(op1.size(), std::size(want));
  for (size_t i = 0; i < op1.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(op1[i]["cuiP"], want[i].code);
    EXPECT_EQ(op1[i]["denP"], want[i].name);
  }
  std::vector<Attributes> info = elements(xml, "informatii");
  ASSERT_EQ(info.size(), 1u);
  // Counts partners, not lines: five lines, but 20000005 stands on two of them, which leaves four
  // codes.
  EXPECT_EQ(info[0]["nrCui1"], "4");
}

TEST(D394Writer, vxm39426_ACountryCodeWithMarkupCharactersStaysWellFormed) {
  // The country code of a partner without a code went out unescaped: one
  // apostrophe, '<' or '&' broke the file while the program reported it
  // written.
  for (const char* country : {"'X", "<X", "&X", "X'"}) {
    SCOPED_TRACE(country);
    // A new sandbox for each value, so a declaration left by the case before cannot satisfy the
    // checks of this one.
    harness::Sandbox sb;
    lay_unit(sb, "0001");
    write_header(sb, "0001", header_values());
    write_work(sb, "0001",
               {line({.side = 2, .partner_type = 2, .vat_rate = 21, .name = "CLIENT STRAIN", .country = country,
                      .invoice_count = 1, .base = 100, .vat = 21})});
    harness::Run r = write_d394(sb, "0001");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    std::vector<Attributes> op1 = elements(declaration_dir(sb) / "394_0126.XML", "op1");
    // A file that cannot be parsed yields no op1, so the count stands for well-formedness here and
    // also guards the index below.
    ASSERT_EQ(op1.size(), 1u) << "not well formed";
    EXPECT_EQ(op1[0]["taraP"], country);
  }
}

// Each case spoils one thing in a unit that is otherwise in order, so the message expected can
// come from that one cause. The exit code must be 1 and the message must be on the screen.
TEST(D394Writer, vxm39426_RefusesWhatItCannotDeclare) {
  struct Case {
    const char* what;
    int month, year;
    builders::DeclarationValues decl;
    bool work_file;
    std::string message;
  };
  // Three variants of the default values, each with one field changed: a filer by the quarter, a
  // fiscal code without its RO prefix, and a unit whose VAT period is zero.
  builders::DeclarationValues quarterly, no_ro, no_vat;
  quarterly.vat_period = 3;
  no_ro.fiscal_code = "12345674";
  no_vat.vat_period = 0;
  const Case cases[] = {
      {"before April 2022", 3, 2022, {}, true, "Pentru 03/2022 nu exista program."},
      {"a quarterly filer in a month inside the quarter", 5, 2026, quarterly, true, "Numai in lunile de sfarsit de trimestru."},
      {"a code without RO", 1, 2026, no_ro, true, "Cod fiscal 12345674 fara 'RO' in 35."},
      {"no VAT", 1, 2026, no_vat, true, "In 35 figureaza ca neplatitor de TVA."},
      {"no work file", 1, 2026, {}, false, "N-ai trecut prin 153 !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_unit(sb, "0001", c.decl, decl_2026, c.year);
    // write_work also leaves the chain's marks, so the case without a work file lacks those marks
    // as well as the file.
    if (c.work_file) write_work(sb, "0001", {}, c.month);
    // One key is all the program gets, and no header file is laid in any case: the refusals are
    // expected before the form has to be filled in.
    harness::Run r = sb.run_deliverable("vxm39426", {"x", params("0001", c.month, c.year)}, "x");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(shown(r, c.message)) << r.last().text();
    EXPECT_FALSE(harness::fs::exists(sb.drive('C') / "xml" / "12345674" / "394_0126.XML"));
  }
}

// Damage is recognised by the length of the file. The program must name the file, write no
// declaration and leave the damaged bytes as they were, so that they can still be looked into.
TEST(D394Writer, vxm39426_RefusesDamagedFilesAndKeepsThem) {
  struct Case {
    const char* what;
    std::string work, header;
    std::string message;
  } const cases[] = {
      {"a work file of a wrong length", std::string(300, 'x'), "", "Fisier 26AC0001.B01 corupt."},
      {"a header file of a wrong length", "", std::string(100, 'y'), "Fisier 26AB0001.B01 corupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_unit(sb, "0001");
    // Written as raw bytes, because write_work takes whole records and could not lay a file of a
    // wrong length. In the second case the empty text gives a work file without lines, which is
    // valid.
    harness::write_file(work_path(sb, "0001"), c.work);
    // The marks are laid by hand since write_work was not used. Without them the run could stop
    // for the chain's state before it came to the length of the files.
    mark_chain_done(sb, "0001");
    // An empty header text in the case means that a good header is laid, so just one of the two
    // files is damaged.
    if (!c.header.empty())
      harness::write_file(header_path(sb, "0001"), c.header);
    else
      write_header(sb, "0001", header_values());
    harness::Run r = write_d394(sb, "0001", 1, "\x1bx");
    EXPECT_TRUE(shown(r, c.message)) << r.last().text();
    // Compared in full, not by length alone: a program that rewrote the file with other bytes of
    // the same size would fail.
    EXPECT_EQ(harness::read_file(work_path(sb, "0001")), c.work);
    if (!c.header.empty()) {
      EXPECT_EQ(harness::read_file(header_path(sb, "0001")), c.header);
    }
    EXPECT_FALSE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));
  }
}

// The run is made for June, the end of the quarter, and the form asks a quarterly filer for the
// month to declare. April, May and June belong to the quarter; March does not.
TEST(D394Writer, vxm39426_AQuarterlyFilerMayDeclareAnotherMonthOfTheQuarter) {
  harness::Sandbox sb;
  builders::DeclarationValues decl;
  decl.vat_period = 3;
  lay_unit(sb, "0001", decl);
  // Header and work file both carry the month of the run, 6, not the month that is typed later.
  write_header(sb, "0001", header_values(), 6);
  write_work(sb, "0001", {}, 6);
  // 3 is outside the quarter: refused; then 4.
  harness::Run r = write_d394(sb, "0001", 6, std::string("03\r") + "04\r" + kRunKeys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  // The file name keeps the month of the run, 06, while luna inside it holds the month typed, 4.
  // Code that looks for the file must go by the run's period.
  harness::fs::path xml = declaration_dir(sb) / "394_0626.XML";
  std::vector<Attributes> root = elements(xml, "declaratie394");
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root[0]["luna"], "4");
  // T follows from the VAT period 3 of the record; the monthly filer of the golden has L there.
  EXPECT_EQ(root[0]["tip_D394"], "T");
  EXPECT_EQ(root[0]["op_efectuate"], "0");
  EXPECT_EQ(elements(xml, "rezumat2").size(), 0u);  // no operations: informatii only
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
}

// Takes the form through all its fields once, from a header that does not exist yet: the offer to
// copy the last month, the normalising of a name, a refused code and the saving of the record.
TEST(D394Writer, vxm39426_TheFormStartsANewMonthFromTheLastAndNormalisesWhatIsTyped) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  vat::d394_header_record december = header_values();
  // The month before January 2026 lies in 2025, so both the year and the month of the name change.
  // The path is written out because write_header lays files of 2026 only.
  harness::fs::path dec = unit_dir(sb, "0001") / "25AB0001.B12";
  harness::write_file(dec, std::string(reinterpret_cast<const char*>(&december), sizeof december));
  write_work(sb, "0001", {});
  // DA creates January from December; field 0 kept, the name retyped in
  // lower case with blanks, the next four kept; the preparer's code
  // 12345674 (the unit's own) refused, then the stored one kept; the last two kept, and Esc on field 0.
  std::string keys = "DA\r";
  // The blanks in front and between the words must go and both parts of the hyphenated name get a
  // capital, giving the 17 characters of Maria Ionescu-Pop.
  keys += "   maria    ionescu-pop\r";
  keys += "\r\r\r\r";
  // The form has fields 0 to 8 and this is field 6. A refusal leaves the cursor on it, so the
  // first Enter after it keeps the stored 20000005 and the next two pass fields 7 and 8.
  keys += "12345674\r";
  keys += "\r\r\r";
  // After field 8 the form comes round to field 0, where the Esc of kRunKeys saves it.
  keys += kRunKeys;
  harness::Run r = write_d394(sb, "0001", 1, keys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Fisierul 26AB0001.B01 este absent. Se creeaza (Da,Nu):"));
  EXPECT_TRUE(shown(r, "Firma nu se poate autointocmi !"));
  EXPECT_TRUE(shown(r, "Nume     imputernicit..:"));
  std::string saved = harness::read_file(header_path(sb, "0001"));
  // Stops the test before memcpy would read past the end of a file that is too short.
  ASSERT_EQ(saved.size(), 1552u);
  vat::d394_header_record h;
  std::memcpy(&h, saved.data(), sizeof h);
  // The fields have a fixed width and are filled with blanks: 17 characters and 21 blanks make 38,
  // as 12 and 26 do for the preparer's name below.
  EXPECT_EQ(std::string(h.rep_name, 38), "Maria Ionescu-Pop" + std::string(21, ' '));
  // Nobody typed this name: it is the one December's record held, which shows that the new month
  // was copied and not started blank.
  EXPECT_EQ(std::string(h.preparer_name, 38), "CONTABIL SRL" + std::string(26, ' '));
  EXPECT_EQ(double{h.preparer_code}, 20000005.0);
  EXPECT_TRUE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));
}

// Two copies on a month without its header file would each write the
// header from what it read: the first holds the header's name from its
// start, so a second is refused at once, naming the file and the first,
// and the first writes the header and the declaration.
TEST(D394Writer, vxm39426_ASecondCopyIsRefusedAlsoBeforeTheHeaderFileExists) {
  // The two runs share one sandbox, and the first is held at a question while the second runs from
  // start to end. The order is therefore fixed and does not depend on timing.
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  write_work(sb, "0001", {});
  // The case is about a name held before its file exists; if the set-up laid the file, the test
  // would prove something else.
  ASSERT_FALSE(harness::fs::exists(header_path(sb, "0001")));
  harness::Started first(sb, harness::bin_dir() / "vxm39426", {"x", params("0001", 1)});
  first.wait_for_key(1);  // asked whether to create the header

  // The second copy gets all the keys of a complete run, so if it were let in it would write both
  // files and the two checks below would find them.
  harness::Run second = write_d394(sb, "0001", 1, std::string("DA\r") + kRunKeys);
  harness::expect_refused_at_start(second, "26AB0001.B01 folosit de alt program.", "Il foloseste programul vxm39426");
  EXPECT_FALSE(harness::fs::exists(header_path(sb, "0001")));
  EXPECT_FALSE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));

  // The first copy goes on from the question it was waiting at. Its hold on the name must have
  // survived the refusal of the other and must not stand in its own way when it creates the
  // header.
  first.send(std::string("DA\r") + kRunKeys);
  const harness::Run done = first.finish();
  EXPECT_EQ(done.exit_code, 0) << done.last().text();
  ASSERT_TRUE(harness::fs::exists(header_path(sb, "0001")));
  EXPECT_EQ(harness::fs::file_size(header_path(sb, "0001")), 1552u);
  EXPECT_TRUE(harness::fs::exists(declaration_dir(sb) / "394_0126.XML"));
}

// A required field of the header form left empty is refused with its
// label on the status line, then Esc saves.
TEST(D394Writer, vxm39426_AnEmptyRequiredFieldIsNamedOnTheStatusLine) {
  // Each case empties one field of a complete header and presses Enter up to it. The fields are
  // counted from 0, so n + 1 Enters are needed for the refusal of field n: two for the name, seven
  // for the preparer's code, eight for his name.
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas of the table capture nothing.
    void (*change)(vat::d394_header_record&);
    std::string keys;
    const char* message;
  } const cases[] = {
      {"empowered person's name", [](vat::d394_header_record& h) { builders::put_text(h.rep_name, ""); }, "\r\r",
       "Camp obligatoriu: Nume imputernicit."},
      {"preparer's code", [](vat::d394_header_record& h) { h.preparer_code = 0; }, "\r\r\r\r\r\r\r",
       "Camp obligatoriu: CNP intocmit."},
      {"preparer's name", [](vat::d394_header_record& h) { builders::put_text(h.preparer_name, ""); },
       "\r\r\r\r\r\r\r\r", "Camp obligatoriu: Denumire intocmit."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    lay_unit(sb, "0001");
    vat::d394_header_record h = header_values();
    // The change is made before the header is written, so the form reads the empty field from the
    // file and the test need not delete anything by keys.
    c.change(h);
    write_header(sb, "0001", h);
    write_work(sb, "0001", {});
    harness::Run r = write_d394(sb, "0001", 1, c.keys + kRunKeys);
    EXPECT_TRUE(shown(r, c.message)) << r.last().text();
  }
}

// The key that meets a refusal's message is the person's: the empowered
// person's address left empty refused, STR. MARE 1 typed on at once is the
// address whole.
TEST(D394Writer, vxm39426_TheKeyAfterARefusalGoesToTheField) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  vat::d394_header_record h = header_values();
  // The address is field 3: three Enters pass the code, the name and the function, and the fourth
  // meets the empty address and is refused. What is typed next goes into the same field.
  builders::put_text(h.rep_address, "");
  write_header(sb, "0001", h);
  write_work(sb, "0001", {});
  harness::Run r = write_d394(sb, "0001", 1, std::string("\r\r\r\rSTR. MARE 1\r") + kRunKeys);
  EXPECT_TRUE(shown(r, "Camp obligatoriu: Adresa imputernicit.")) << r.last().text();
  std::string saved = harness::read_file(header_path(sb, "0001"));
  ASSERT_EQ(saved.size(), 1552u);
  vat::d394_header_record stored;
  std::memcpy(&stored, saved.data(), sizeof stored);
  // "STR. MARE 1" has 11 characters. If the message had used up the key that took it away, the
  // field would begin with TR.
  EXPECT_EQ(std::string(stored.rep_address, 11), "STR. MARE 1");
  // The closing apostrophe belongs to the text searched for: it shows that nothing follows the
  // address and that the padding of the field is not written.
  EXPECT_NE(harness::read_file(declaration_dir(sb) / "394_0126.XML").find(" adresaR='STR. MARE 1'"), std::string::npos);
}

// Joins the two programs: the hub must find the file under the name and in the folder the writer
// chose, and accept its contents.
TEST(D394Writer, TheHubValidatesTheFileTheWriterWrote) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  write_header(sb, "0001", header_values());
  write_work(sb, "0001",
             {range("A", 1, 1000, 1, 100),
              line({.side = 1, .vat_rate = 21, .fiscal_code = 20000005, .name = "FURNIZOR SRL", .invoice_count = 1, .base = 1000, .vat = 210})});
  // Without a declaration the hub would have nothing to validate, so a failed writer ends the test
  // here.
  ASSERT_EQ(write_d394(sb, "0001").exit_code, 0);
  // The three names point to files the test never creates under the sandbox, so the hub cannot
  // start the machine's own Java, viewer or browser. The verdict has to come without them.
  sb.set_env("JAVA", (sb.root() / "no-java").string());
  sb.set_env("PDF_VIEWER", (sb.root() / "no-pdf-viewer").string());
  sb.set_env("BROWSER", (sb.root() / "no-browser").string());
  // Option 4, validation only, then 0.
  harness::Run r = sb.run_deliverable("dchubk26", {"x", params("0001", 1)}, "410");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  // The result is read from the verdict file the hub leaves and not from its screen.
  EXPECT_EQ(harness::read_file(harness::verdict_file(sb.drive('C') / "1")), "ok");
}

}  // namespace

namespace {

using namespace vat_test;

// The copy on the drive is what another unit receives, so it must equal the declaration and also
// be readable by vimpwa25, which turns it back into transaction records.
TEST(D394Writer, vxm39426_CopiesToADriveAndTheConversionReadsTheCopyBack) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  lay_unit(sb, "0009");
  // Gives the programs a drive D inside the sandbox. Nothing is set for Q, the drive the test
  // tries first.
  sb.set_env("DRIVE_D", sb.drive('D').string());
  write_header(sb, "0001", header_values());
  write_work(sb, "0001",
             {range("A", 1, 1000, 1, 100),
              line({.side = 1, .vat_rate = 21, .fiscal_code = 20000005, .name = "FURNIZOR SRL", .invoice_count = 1, .base = 1000, .vat = 210})});
  // Esc on the form, DA to the copy, drive Q (no such drive: the question
  // again, answered by the key that takes the message away), drive D, no
  // view, the end.
  harness::Run w = sb.run_deliverable("vxm39426", {"x", params("0001", 1)}, "\x1b" "DAqdNUx");
  EXPECT_EQ(w.exit_code, 0) << w.stderr_text;
  EXPECT_TRUE(shown(w, "Discul Q: nu exista."));
  harness::fs::path copy = sb.drive('D') / "394_0126_0001.xml";
  ASSERT_TRUE(harness::fs::exists(copy));
  // The copy has the same bytes under another name: the unit, 0001, is added, so that declarations
  // of several units can lie on one drive.
  EXPECT_EQ(harness::read_file(copy), harness::read_file(declaration_dir(sb) / "394_0126.XML"));
  // The only XML on D, for unit 0009.
  harness::Run c = sb.run_deliverable("vimpwa25", {"x", params("0009", 1)}, "d1\rx");
  EXPECT_EQ(c.exit_code, 0) << c.stderr_text;
  std::vector<vat::vat_transaction_record> out = read_base(sb.drive('D') / "394_0126_0009.FFF");
  // The number range of the work file does not come back: just the partner line becomes a record.
  ASSERT_EQ(out.size(), 1u);
  const vat::vat_transaction_record& r = out[0];
  EXPECT_EQ(r.side, 1);
  EXPECT_EQ(double{r.fiscal_code}, 20000005.0);
  // The declaration holds whole lei and the records hold hundredths, so 1000 comes back as 100000
  // and 210 as 21000. Slot 1 is the 21 % rate.
  EXPECT_EQ(double{r.base[1]}, 100000.0);
  EXPECT_EQ(double{r.vat[1]}, 21000.0);
  EXPECT_EQ(uint16_t{r.invoice_count}, 1);
}

// One work file with a record of every section built here, so that the schema is tried on the
// elements the smaller tests leave out. The counts at the end tie the elements back to the records
// laid.
TEST(D394Writer, vxm39426_EverySectionPassesTheSchema) {
  harness::Sandbox sb;
  builders::DeclarationValues decl;
  // Comes out as sistemTVA 1 on the root element.
  decl.vat_on_collection = true;
  builders::DeclarationMonth january;
  january.month = 1;
  // The refund asked for in January's block of the declaration record comes out as solicit 1 in
  // informatii.
  january.refund = true;
  decl.months = {january};
  lay_unit(sb, "0001", decl);
  vat::d394_header_record h = header_values();
  h.rep_code = 2000015;
  h.preparer_code = 1800101420010;  // a person: functie_intocmit
  write_header(sb, "0001", h);
  // The three cells have different values so that a swapped column shows: tvaDed21 must be 20, the
  // middle one.
  auto tv = section<d394_collection_record>(d394::kOnCollection);
  tv.vat[0][0] = 10;
  tv.vat[0][1] = 20;
  tv.vat[0][2] = 30;
  auto rs = section<d394_schemes_record>(d394::kSpecialSchemes);
  // The 500 is looked for again as pret_vanzare. A different number in the other cell keeps the
  // two from being confused.
  rs.rows[1][0] = 500;
  rs.rows[1][3] = 95;
  auto dr = section<d394_rights_record>(d394::kRights);
  dr.flags[10][1] = 1;  // BUN21
  dr.flags[5][2] = 1;   // achizitiiB11
  auto ls = section<d394_simplified_record>(d394::kSimplified);
  ls.supplies[1][0] = {1, 100};
  auto vm = section<d394_cash_record>(d394::kCashRegisters);
  vm.months[0].registers = 1;
  vm.months[0].receipts = 12;
  // 63 is 21 % of 300, so the pair is consistent at the first rate; the other takings use another
  // rate column.
  vm.months[0].cash_base[0] = 300;
  vm.months[0].cash_vat[0] = 63;
  vm.months[0].other_base[3] = 50;
  vm.months[0].other_vat[3] = 5;
  auto ad = section<d394_activity_record>(d394::kActivity);
  ad.caen = 4520;
  ad.supplies[0] = 1000;
  ad.supplies[1] = 210;
  // An invoice issued by the beneficiary, counted in nrFacturi_benef; the ampersands in its series
  // and name have to pass the schema too. The next record, ET, is counted in nrFacturi_terti.
  Work eb = d394::record_of(builders::make_issued({"EB", "E&B", 5, 2000007, "BENEFICIAR & CO"}));
  Work et = d394::record_of(builders::make_issued({"ET", "", 6, 0, "TERT"}));
  builders::SelfInvoiceValues self{"AF", 3};
  self.base[0] = 100;
  self.vat[0] = 21;
  Work fa = d394::record_of(builders::make_self_invoice(self));
  Work fr = d394::record_of(builders::make_invoice({"FR", "", 8}));
  Work fb = d394::record_of(builders::make_invoice({"FB", "B", 4}));
  // The products of a line add up to the line: 600 + 400 = 1000 for the base and 126 + 84 = 210
  // for the VAT of the first purchase. Keep this when changing the figures, since the summaries
  // are checked against the lines.
  write_work(sb, "0001",
             {d394::record_of(tv), d394::record_of(rs), d394::record_of(dr), d394::record_of(ls), d394::record_of(vm),
              d394::record_of(ad), eb, et, fa, fr, fb, range("A", 1, 1000, 1, 100),
              line({.side = 1, .vat_rate = 21, .fiscal_code = 20000005, .name = "FURNIZOR SRL", .invoice_count = 2, .base = 1000, .vat = 210,
                    .reverse_charge = 2, .products = {{1001, 1, 600, 126}, {34, 1, 400, 84}}}),
              line({.side = 2, .vat_rate = 0, .fiscal_code = 2000007, .name = "CLIENT SRL", .invoice_count = 1, .base = 300, .reverse_charge = 2,
                    .products = {{30, 1, 300, 0}}}),
              line({.side = 2, .partner_type = 3, .vat_rate = 21, .name = "EU GMBH", .country = "DE", .locality = "Berlin", .invoice_count = 1,
                    .base = 80, .vat = 17, .reverse_charge = 0}),
              line({.side = 2, .partner_type = 4, .vat_rate = 21, .fiscal_code = 1000000000012, .name = "FARA COD", .invoice_count = 1, .base = 10,
                    .vat = 2}),
              line({.side = 1, .vat_rate = 9, .fiscal_code = 2000015, .name = "AI SRL", .invoice_count = 1, .base = 100, .vat = 9, .vat_on_collection = true, .affiliated = true})});
  harness::Run r = sb.run_deliverable("vxm39426", {"x", params("0001", 1)}, kRunKeys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  harness::fs::path xml = declaration_dir(sb) / "394_0126.XML";
  EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
  EXPECT_EQ(summary_mismatches(xml), std::vector<std::string>{});
  std::vector<Attributes> root = elements(xml, "declaratie394");
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root[0]["sistemTVA"], "1");
  // Set by one line alone, the last one, which is marked affiliated.
  EXPECT_EQ(root[0]["prsAfiliat"], "1");
  EXPECT_EQ(root[0]["cifR"], "2000015");
  // Follows from the preparer's code of 13 digits, a person's. With the firm's code of
  // header_values the golden has tip_intocmit 0 and calitate_intocmit instead.
  EXPECT_EQ(root[0]["tip_intocmit"], "1");
  EXPECT_EQ(root[0]["functie_intocmit"], "Expert");
  std::vector<Attributes> info = elements(xml, "informatii");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0]["solicit"], "1");
  EXPECT_EQ(info[0]["BUN21"], "1");
  EXPECT_EQ(info[0]["achizitiiB11"], "1");
  EXPECT_EQ(info[0]["efectuat"], "1");
  EXPECT_EQ(info[0]["tvaDed21"], "20");
  EXPECT_EQ(info[0]["pret_vanzare"], "500");
  EXPECT_EQ(info[0]["nrFacturi_benef"], "1");
  EXPECT_EQ(info[0]["nrFacturi_terti"], "1");
  EXPECT_EQ(elements(xml, "rezumat2").size(), 5u);
  EXPECT_EQ(elements(xml, "op2").size(), 2u);
  // One op11 for each product: two on the purchase from FURNIZOR SRL and one on the sale to CLIENT
  // SRL.
  EXPECT_EQ(elements(xml, "op11").size(), 3u);
  EXPECT_EQ(elements(xml, "detaliu").size(), 3u);  // groups 21 and 34 of C, 30 of V
  // The self-invoice AF and the invoices FR and FB.
  EXPECT_EQ(elements(xml, "facturi").size(), 3u);
  // Two from the one range, allotted and used numbers, and one each from EB and ET.
  EXPECT_EQ(elements(xml, "serieFacturi").size(), 4u);
  EXPECT_EQ(elements(xml, "lista").size(), 1u);
}

}  // namespace

namespace {

using namespace vat_test;

// A declaration record may be longer than the edition needs, as the extra bytes at its end are not
// read, but not shorter. The cases cross the records and the programs of two years to try both
// sides.
TEST(D394Writer, EachEditionReadsAtLeastItsDeclarationRecordLength) {
  struct Case {
    const char* program;
    const DeclarationEdition* laid;
    int year;
    bool accepted;
  } const cases[] = {
      {"vxm39426", &decl_aug_dec_2025, 2026, true},   // longer: its first 22740 bytes
      {"vxm39425", &decl_2026, 2025, false},          // shorter than 23700
      {"vxm39425", &decl_aug_dec_2025, 2025, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.laid->period);
    harness::Sandbox sb;
    lay_unit(sb, "0001", {}, *c.laid, c.year);
    write_header(sb, "0001", header_values(), 12);
    // The header file and the work file of December of the year.
    harness::fs::rename(header_path(sb, "0001", 12), header_path(sb, "0001", 12, c.year));
    char work[16];
    // The name is built here because work_path always begins it with 26.
    std::snprintf(work, sizeof work, "%02dAC0001.B12", c.year % 100);
    harness::write_file(unit_dir(sb, "0001") / work, "");
    // The year must be given, since the marks cover the files of that year's period and the
    // default is 2026.
    mark_chain_done(sb, "0001", 12, c.year);
    harness::Run r = sb.run_deliverable(c.program, {"x", params("0001", 12, c.year)}, kRunKeys);
    EXPECT_EQ(r.exit_code, c.accepted ? 0 : 1) << r.stderr_text;
    char xml[32];
    std::snprintf(xml, sizeof xml, "394_12%02d.XML", c.year % 100);
    EXPECT_EQ(harness::fs::exists(declaration_dir(sb) / xml), c.accepted) << r.last().text();
    if (!c.accepted) {
      // The year in the name can be fixed, as the one refused case is of 2025.
      EXPECT_TRUE(shown(r, "Fisier 25XX0001.BAL corupt."));
    }
  }
}

}  // namespace

namespace {

using namespace vat_test;

// A refused code must not reach the record. After two refusals and a key that cannot leave the
// first field, Esc saves the header with the code it had, zero.
TEST(D394Writer, vxm39426_TheRepresentativesCodeIsChecked) {
  harness::Sandbox sb;
  lay_unit(sb, "0001");
  write_header(sb, "0001", header_values());
  write_work(sb, "0001", {});
  // The unit's own code, then a code with a wrong check digit (a key for
  // each message), then Up on field 0 (refused), Esc.
  harness::Run r = write_d394(sb, "0001", 1, "12345674\rk12345\rk" + harness::kUp() + kRunKeys);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Firma nu se poate autoreprezenta !"));
  // 12345 fails by its last digit: 1, 2, 3 and 4 weighted by 7, 5, 3 and 2 give 34, and 340 leaves
  // 10 when divided by 11, which counts as 0 and not 5. 12345674 has a right check digit and is
  // refused only for being the unit's own.
  EXPECT_TRUE(shown(r, "CUI eronat !"));
  std::string saved = harness::read_file(header_path(sb, "0001"));
  ASSERT_EQ(saved.size(), 1552u);
  vat::d394_header_record h;
  std::memcpy(&h, saved.data(), sizeof h);
  EXPECT_EQ(double{h.rep_code}, 0.0);
}

}  // namespace

namespace {

// The header form's address over two rows, broken between its parts: the
// county and the postal code at its end show whole; the telephone and the
// e-mail share the row below.
TEST(D394Writer, TheHeaderFormShowsALongAddressWholeWithItsPostalCode) {
  // Zero-filled, so the texts copied in next, without their terminator, are followed by zeros.
  declaration_identification id{};
  std::memcpy(id.telephone, "0264123456", 10);
  std::memcpy(id.email, "office@firma.ro", 15);
  const char address[] =
      "CLUJ-NAPOCA, str:BULEVARDUL 21 DECEMBRIE 1989, nr:123A, bl:A12, sc:B, et:4, apt:56, jud:CLUJ, Cod:400001";
  // The unit takes the address of id, so id must live until the form is drawn.
  vat::HeaderFormUnit unit{&id, address, 12345674};
  vat::d394_header_record h{};
  uint8_t cells[25][80][2];
  // Draws into an array in memory, so the layout is tested without starting the program.
  vat::draw_header_form(unit, h, cells);
  // Rows are counted from 1 as on the screen. The 80th column is left out, codes below a blank are
  // read as blanks, and trailing blanks are cut so that the expected texts can end at their last
  // letter.
  auto row = [&](int y) {
    std::string s;
    for (int x = 0; x < 79; ++x) s += cells[y - 1][x][0] >= ' ' ? static_cast<char>(cells[y - 1][x][0]) : ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  // The frame and the label take 16 columns and this part of the address 63, together 79. " sc:B,"
  // would need 6 more, so the break comes after the comma before it.
  EXPECT_EQ(row(6), "\xB3Sediul social :CLUJ-NAPOCA, str:BULEVARDUL 21 DECEMBRIE 1989, nr:123A, bl:A12,");
  // The second row starts in the same column as the address above, after the frame and 15 blanks.
  EXPECT_EQ(row(7), "\xB3               sc:B, et:4, apt:56, jud:CLUJ, Cod:400001");
  EXPECT_EQ(row(8), "\xB3Telefon.......:0264123456  Email: office@firma.ro");
}

}  // namespace

namespace {

// Names of the header form typed or pasted with Romanian letters, the
// first of them any one: the empowered person's capitalised word by word,
// a firm preparing it in capitals, every letter kept, written in UTF-8 in
// a declaration the schema accepts.
TEST(D394Writer, vxm39426_HeaderNamesKeepTheirRomanianLettersInTheirCase) {
  // Covers both ways of entering a name, typed and pasted, and both rules of case. Each name
  // begins with a Romanian letter, the place where changing the case of plain ASCII letters only
  // would show.
  struct Case {
    const char* typed;  // UTF-8, given to the form in code page 852
    bool pasted;
    int field;  // 1 the empowered person, 7 the preparer (a firm)
    const char* attribute;
    const char* want;
  } const cases[] = {
      {"ŢĂRAN ŞTEFANIA", false, 1, "denR", "Ţăran Ştefania"},
      {"ÂNCA ÎONESCU-ĂLEXE", false, 1, "denR", "Ânca Îonescu-Ălexe"},
      {"ăâîşţ şerban", true, 1, "denR", "Ăâîşţ Şerban"},
      {"ţăran şi fiii srl", true, 7, "den_intocmit", "ŢĂRAN ŞI FIII SRL"},
      {"îngerul ărieş", false, 7, "den_intocmit", "ÎNGERUL ĂRIEŞ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    harness::Sandbox sb;
    lay_unit(sb, "0001");
    write_header(sb, "0001", header_values());
    write_work(sb, "0001", {});
    // The cases are kept in UTF-8, like the expected values, but the form takes keys in code page
    // 852, one byte a letter, which also keeps the width of the field right.
    const std::string name = plat::utf8_to_cp852(c.typed);
    // As many Enters as the number of the field lead to it: one keeps field 0, seven keep fields 0
    // to 6. The Enter at the end accepts the name.
    const std::string keys = std::string(static_cast<size_t>(c.field), '\r') + (c.pasted ? harness::burst(name) : name) + "\r";
    harness::Run r = write_d394(sb, "0001", 1, keys + kRunKeys);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text << r.last().text();
    harness::fs::path xml = declaration_dir(sb) / "394_0126.XML";
    EXPECT_EQ(d394_schema_errors(xml), std::vector<std::string>{});
    std::vector<Attributes> root = elements(xml, "declaratie394");
    ASSERT_EQ(root.size(), 1u);
    // The preparer's code of header_values is a firm's, so field 7 comes out in capitals, while
    // field 1 has a capital only at the start of each word and after the hyphen.
    EXPECT_EQ(root[0][c.attribute], c.want);
  }
}

}  // namespace
