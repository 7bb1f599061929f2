// The conversion of a D394 XML into exchange records: the reading of the
// op1 elements (either quote, products, entities, the limits) and the
// records they give; the program end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tests/vat/vat_unit.h"
#include "vat/conversion/d394_conversion.h"

namespace {

using namespace vat_test;
using vat::ConversionRead;
using vat::vat_transaction_record;

// A file of the writer's form: single quotes, the ordinal comment, one
// attribute a line.
std::string d394(const std::string& body) {
  return "<?xml version='1.0'?>\r\n<declaratie394 luna='1' an='2026' xmlns='mfp:anaf:dgti:d394:declaratie:v5'>\r\n"
         " <informatii nrCui1='1'/>\r\n" +
         body + "</declaratie394>\r\n";
}

// Two paths go into the reader: the real one in the sandbox, which is opened, and "D:\in.xml",
// which is only the name the messages show. That keeps the expected error texts the same whatever
// directory the sandbox gets.
ConversionRead read_text(harness::Sandbox& sb, const std::string& text) {
  harness::fs::path p = sb.root() / "in.xml";
  harness::write_file(p, text);
  return vat::read_d394_operations(p.string(), "D:\\in.xml");
}

// The name is taken as a fixed 40 characters, not up to a terminator, so a comparison also covers
// the blanks that fill the field.
std::string name_of(const vat_transaction_record& r) { return std::string(r.partner_name, 40); }
// The text may have at most 40 characters: the subtraction is unsigned and would wrap to a huge
// count for a longer one.
std::string padded(const std::string& s) { return s + std::string(40 - s.size(), ' '); }

// One expected record, filled by position in the tests, so the order of the fields matters. Base
// and VAT are in hundredths (10000 lei is 1000000) and belong to the one slot named here. A
// product of 0 means the record has none.
struct Want {
  uint8_t side, flags, operation;
  double code;
  uint8_t doc_kind;
  std::string name;
  uint32_t doc_number;
  int slot;
  double base, vat;
  uint16_t count;
  uint8_t product;
};

// The size check returns from this helper alone, not from the test that called it. A test that
// goes on to index the records has to check their number itself.
void expect_records(const std::vector<vat_transaction_record>& got, const std::vector<Want>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    const vat_transaction_record& r = got[i];
    const Want& w = want[i];
    EXPECT_EQ(r.side, w.side);
    EXPECT_EQ(r.flags, w.flags);
    EXPECT_EQ(r.operation, w.operation);
    EXPECT_EQ(double{r.fiscal_code}, w.code);
    EXPECT_EQ(r.doc_kind, w.doc_kind);
    EXPECT_EQ(name_of(r), padded(w.name));
    EXPECT_EQ(r.day, 1);
    EXPECT_EQ(r.month, 1);
    EXPECT_EQ(uint32_t{r.doc_number}, w.doc_number);
    // Every slot is compared, not just the expected one: an amount put in a second slot as well,
    // or in the wrong one, fails here.
    for (int s = 0; s < vat::kSlots; ++s) {
      EXPECT_EQ(double{r.base[s]}, s == w.slot ? w.base : 0.0) << "slot " << s;
      EXPECT_EQ(double{r.vat[s]}, s == w.slot ? w.vat : 0.0) << "slot " << s;
    }
    EXPECT_EQ(uint16_t{r.invoice_count}, w.count);
    EXPECT_EQ(r.product_code, w.product);
    EXPECT_EQ(r.error, 0);
  }
}

TEST(D394Conversion, ReadsTheDoubleQuotedSampleIntoTwoRecords) {
  harness::Sandbox sb;
  std::string text = harness::read_file(harness::source_dir() / "tests/data/anaf/samples/d394-doc-example-2.xml");
  ConversionRead in = read_text(sb, text);
  ASSERT_EQ(in.error, "");
  // L to 2000007 at 21 %: 10000 / 2100 lei; A from 2000015: 4000 / 840.
  expect_records(vat::exchange_records(in.records, 1),
                 {{2, 0, 1, 2000007, 3, "CLIENT A SRL", 1, 1, 1000000, 210000, 1, 0},
                  {1, 0, 1, 2000015, 3, "FURNIZOR B SRL", 2, 1, 400000, 84000, 1, 0}});
}

// The wanted records follow from the body like this: the op1 of type C gives one record per
// product plus one for the rest, 1100 - 600 - 400 = 100 of base and 231 - 126 - 84 = 21 of VAT.
// The line without a code and the purchase at 0 % give nothing, and the op1 placed after op2 is
// not reached.
TEST(D394Conversion, SplitsProductsDecodesNamesAndStopsAtTheFirstOp2) {
  harness::Sandbox sb;
  const std::string body =
      // Two products (rows 13 and 16 of cereal: codes 23 and 34) that leave
      // 100 lei of base and 21 of VAT to a third record.
      " <!-- 1 --> <op1\r\n  tip='C'\r\n  tip_partener='1'\r\n  cota='21'\r\n  denP='A &amp; B &quot;X&quot;'\r\n"
      "  cuiP='20000005'\r\n  nrFact='3' baza='1100' tva='231'\r\n  >\r\n"
      "  <op11 codPR='23' nrFactPR='1' bazaPR='600' tvaPR='126'/>\r\n"
      "  <op11 codPR='34' nrFactPR='2' bazaPR='400' tvaPR='84'/>\r\n </op1>\r\n"
      // A partner by country and address: no code, no record.
      " <!-- 2 --> <op1\r\n  tip='L'\r\n  tip_partener='2'\r\n  cota='21'\r\n  denP='FARA COD'\r\n"
      "  taraP='RO' judP='40' locP='Iasi'\r\n  nrFact='1' baza='10' tva='2'\r\n />\r\n"
      // A purchase from a supplier under VAT on collection, by a personal
      // code, which is taken unchecked.
      " <!-- 3 --> <op1 tip='AI' tip_partener='1' cota='9' denP='Ion' cuiP='1234567890123' nrFact='2' baza='500' tva='45'/>\r\n"
      // A normal purchase at 0 %: nothing to cumulate.
      " <op1 tip='A' tip_partener='1' cota='0' denP='Zero' cuiP='20000005' nrFact='1' baza='70' tva='0'/>\r\n"
      // Reverse-charge sale with one product: written with the record's amounts.
      " <op1 tip='V' tip_partener='1' cota='0' denP='Client' cuiP='2000007' nrFact='4' baza='900'>\r\n"
      "  <op11 codPR='1001' nrFactPR='4' bazaPR='900'/>\r\n </op1>\r\n"
      " <op2 tip_op2='I1' luna='1'/>\r\n"
      " <op1 tip='A' tip_partener='1' cota='21' denP='Dupa' cuiP='2000015' nrFact='1' baza='1' tva='1'/>\r\n";
  ConversionRead in = read_text(sb, d394(body));
  ASSERT_EQ(in.error, "");
  // The element's invoice count, 3, stands on its first record only and the other two hold 0, so
  // adding up the records does not count invoices twice; the counts of the products are not used.
  // The document number is a running one, not the ordinal in the XML comment: the line without a
  // code takes no number, so AI gets 2, while the purchase at 0 % uses up 3 without a record and V
  // gets 4. The double quotes of the name come out as apostrophes.
  expect_records(vat::exchange_records(in.records, 1),
                 {{1, 0, 2, 20000005, 3, "A & B 'X'", 1, 1, 60000, 12600, 3, 13},
                  {1, 0, 2, 20000005, 3, "A & B 'X'", 1, 1, 40000, 8400, 0, 16},
                  {1, 0, 2, 20000005, 3, "A & B 'X'", 1, 1, 10000, 2100, 0, 0},
                  {1, 1, 1, 1234567890123, 3, "Ion", 2, 4, 50000, 4500, 2, 0},
                  {2, 0, 2, 2000007, 3, "Client", 4, 0, 90000, 0, 4, 1}});
}

// Slot 0 is also where the reverse-charge sale at 0 % goes in the test above, so the slot alone
// does not tell the rate of these lines; other_rate does.
TEST(D394Conversion, ALineAt24Or20KeepsItsRateBesideSlot0) {
  harness::Sandbox sb;
  ConversionRead in = read_text(
      sb, d394(" <op1 tip='L' tip_partener='1' cota='24' denP='C24' cuiP='2000007' nrFact='1' baza='1000' tva='240'/>\r\n"
               " <op1 tip='A' tip_partener='1' cota='20' denP='F20' cuiP='2000015' nrFact='2' baza='500' tva='100'/>\r\n"));
  ASSERT_EQ(in.error, "");
  std::vector<vat_transaction_record> got = vat::exchange_records(in.records, 1);
  expect_records(got, {{2, 0, 1, 2000007, 3, "C24", 1, 0, 100000, 24000, 1, 0},
                       {1, 0, 1, 2000015, 3, "F20", 2, 0, 50000, 10000, 2, 0}});
  // The helper's own size check does not stop this test, and the two lines below index the vector.
  // other_rate is checked here because Want has no field for it.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].other_rate, 24);
  EXPECT_EQ(got[1].other_rate, 20);
}

TEST(D394Conversion, RefusesWhatItCannotTakeWithAMessage) {
  std::string many;
  // 27 products are one more than the 26 the message allows. Each has a base of 1, which adds up
  // to the 27 of the op1 around them, so the number of products is the only thing wrong.
  for (int i = 0; i < 27; ++i) many += "  <op11 codPR='34' nrFactPR='1' bazaPR='1' tvaPR='0'/>\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  } const cases[] = {
      {"no XML", "not xml at all", "\nFisier D:\\in.xml incorect."},
      {"no op1 before op2",
       d394(" <op2 tip_op2='I1' luna='1'/>\r\n <op1 tip='A' tip_partener='1' cota='21' denP='X' cuiP='2000015' nrFact='1' baza='1' tva='1'/>\r\n"),
       "\nFisier D:\\in.xml incorect."},
      {"a code that fails the check",
       d394(" <op1 tip='A' tip_partener='1' cota='21' denP='X' cuiP='12345' nrFact='1' baza='1' tva='1'/>\r\n"),
       "\nCod fiscal 12345 eronat !"},
      {"a value wider than its attribute",
       d394(" <op1 tip='A' tip_partener='1' cota='21' denP='X' cuiP='2000015' nrFact='1' baza='1234567890123456' tva='1'/>\r\n"),
       "\nFisier D:\\in.xml: valoare prea lunga baza='1234567890123456...'."},
      {"an invoice count above 65535",
       d394(" <op1 tip='A' tip_partener='1' cota='21' denP='X' cuiP='2000015' nrFact='70000' baza='1' tva='1'/>\r\n"),
       "\nFisier D:\\in.xml: numar de facturi 70000 peste 65535."},
      // Amounts and codes no number holds were taken as 0 or dropped their
      // line without a word; the file is refused, naming the line.
      {"a base of nan",
       d394(" <op1 tip='A' tip_partener='1' cota='21' denP='X' cuiP='2000015' nrFact='1' baza='nan' tva='1'/>\r\n"),
       "\nFisier D:\\in.xml linia 4: baza='nan' nu este un numar."},
      {"a VAT of inf",
       d394(" <op1 tip='A' tip_partener='1' cota='21' denP='X' cuiP='2000015' nrFact='1' baza='1' tva='inf'/>\r\n"),
       "\nFisier D:\\in.xml linia 4: tva='inf' nu este un numar."},
      {"a code of 1e400 on the next line",
       d394(" <op1 tip='A' tip_partener='1' cota='21' denP='X' cuiP='2000015' nrFact='1' baza='1' tva='1'/>\r\n"
            " <op1 tip='A' tip_partener='1' cota='21' denP='Y' cuiP='1e400' nrFact='1' baza='1' tva='1'/>\r\n"),
       "\nFisier D:\\in.xml linia 5: cuiP='1e400' nu este un numar."},
      {"a product's base of -inf",
       d394(" <op1 tip='C' tip_partener='1' cota='21' denP='X' cuiP='2000015' nrFact='1' baza='1' tva='0'>\r\n"
            "  <op11 codPR='34' nrFactPR='1' bazaPR='-inf' tvaPR='0'/>\r\n </op1>\r\n"),
       "\nFisier D:\\in.xml linia 5: bazaPR='-inf' nu este un numar."},
      {"more products than slots",
       d394(" <op1 tip='C' tip_partener='1' cota='21' denP='MULTE SRL' cuiP='2000015' nrFact='1' baza='27' tva='0'>\r\n" + many +
            " </op1>\r\n"),
       "\nPartenerul MULTE SRL (2000015) are mai mult de 26 produse in D:\\in.xml."},
      {"a name with a letter code page 852 lacks",
       d394(" <op1 tip='A' tip_partener='1' cota='21' denP='\xE7\x8E\x8B SRL' cuiP='2000015' nrFact='1' baza='1' tva='1'/>\r\n"),
       "\nFisier D:\\in.xml linia 4: caracterul U+738B din denP nu exista in pagina de cod 852."},
  };
  // A sandbox is made for each case, so no case can read the in.xml left by the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Sandbox sb;
    ConversionRead in = read_text(sb, c.text);
    EXPECT_EQ(in.error, c.error);
  }
}

// The S with a cedilla and the S with a comma below (what a modern
// keyboard writes) are both code page 852's Ş.
TEST(D394Conversion, NamesLongerThanTheFieldAreCutAndDiacriticsComeBackInCodePage852) {
  for (const char* s : {"\xC5\x9E", "\xC8\x98"}) {  // Ş, Ș in UTF-8
    SCOPED_TRACE(s);
    harness::Sandbox sb;
    // The cut has to count characters of code page 852, not bytes of the file. The start of the
    // name, up to and including the blank, is 9 bytes in UTF-8 but 7 after conversion, which
    // leaves room for 33 of the 60 N's; a cut at 40 bytes before converting would keep only 31.
    std::string name = s + std::string("TEF\xC4\x82N ") + std::string(60, 'N');  // Ă in UTF-8
    ConversionRead in = read_text(
        sb, d394(" <op1 tip='A' tip_partener='1' cota='21' denP='" + name + "' cuiP='2000015' nrFact='1' baza='1' tva='1'/>\r\n"));
    ASSERT_EQ(in.error, "");
    ASSERT_EQ(in.records.size(), 1u);
    // The name is taken from the records as read, before exchange_records, so the conversion and
    // the cut are shown to happen in the reading.
    std::string got(in.records[0].partner_name, 40);
    EXPECT_EQ(got, "\xB8" "TEF\xC6N " + std::string(33, 'N'));
  }
}

// A name is read as every imported text is: Ştefan Ţuţea in cedilla or
// comma-below letters, typographic quotes as the page's (a double quote
// then an apostrophe, as the system reads it).
TEST(D394Conversion, NamesAreReadAsEveryImportedText) {
  // den is UTF-8 as it stands in the XML, want the code page 852 bytes expected in the record.
  // Some literals are split before "ea" because e and a are hexadecimal digits and would otherwise
  // be read as part of the escape before them.
  struct Case {
    const char* name;
    std::string den;
    std::string want;
  } const cases[] = {
      {"cedilla letters", "\xC5\x9Etefan \xC5\xA2u\xC5\xA3" "ea", "\xB8tefan \xDDu\xEE" "ea"},
      {"comma-below letters", "\xC8\x98tefan \xC8\x9Au\xC8\x9B" "ea", "\xB8tefan \xDDu\xEE" "ea"},
      {"typographic quotes and a no-break blank", "\xE2\x80\x9EX\xE2\x80\x9D\xC2\xA0SRL", "'X' SRL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Sandbox sb;
    ConversionRead in = read_text(
        sb, d394(" <op1 tip='A' tip_partener='1' cota='21' denP='" + c.den + "' cuiP='2000015' nrFact='1' baza='1' tva='1'/>\r\n"));
    ASSERT_EQ(in.error, "");
    ASSERT_EQ(in.records.size(), 1u);
    EXPECT_EQ(std::string(in.records[0].partner_name, 40), padded(c.want));
  }
}

// The whole path is run here: the program lists the XML files of a drive, reads the chosen one and
// writes its records to a file on the same drive, which is read back and compared.
TEST(D394Conversion, vimpwa25_WritesTheExchangeFileOfTheChosenXml) {
  harness::Sandbox sb;
  lay_unit(sb, "0009");
  sb.set_env("DRIVE_D", sb.drive('D').string());
  // Two files on drive D; the list is sorted, the second is chosen.
  harness::write_file(sb.drive('D') / "394_0126_0001.xml",
                      d394(" <!-- 1 --> <op1\r\n  tip='A'\r\n  tip_partener='1'\r\n  cota='21'\r\n  denP='FURNIZOR SRL'\r\n"
                           "  cuiP='20000005'\r\n  nrFact='1' baza='1000' tva='210'\r\n />\r\n"));
  // Written second but expected first in the list, so the order shown cannot be that of creation.
  // It has no op1, so choosing it by mistake would not give the record expected below.
  harness::write_file(sb.drive('D') / "000.xml", d394(""));
  // The keys are d for the drive, 2 and Enter for the second file, then x to leave.
  harness::Run r = sb.run_deliverable("vimpwa25", {"x", params("0009", 1)}, "d2\rx");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "1) 000.xml")) << r.last().text();
  EXPECT_TRUE(shown(r, "2) 394_0126_0001.xml"));
  // The file written ends in 0009, the unit the program was started for, and not in the 0001 of
  // the XML it was made from.
  std::vector<vat_transaction_record> out = read_base(sb.drive('D') / "394_0126_0009.FFF");
  expect_records(out, {{1, 0, 1, 20000005, 3, "FURNIZOR SRL", 1, 1, 100000, 21000, 1, 0}});
}

TEST(D394Conversion, vimpwa25_SaysSoWhenTheDriveHoldsNoXml) {
  harness::Sandbox sb;
  lay_unit(sb, "0009");
  // The drive is given a file that is not XML, so the message has to come from the filter on the
  // type and not from an empty directory.
  harness::write_file(sb.drive('E') / "a.txt", "x");
  sb.set_env("DRIVE_E", sb.drive('E').string());
  // After e for the drive there is no list to choose from, so the next key is already the x that
  // leaves.
  harness::Run r = sb.run_deliverable("vimpwa25", {"x", params("0009", 1)}, "ex");
  EXPECT_TRUE(shown(r, "Nu exista fisiere XML pe discul E:"));
}

}  // namespace
