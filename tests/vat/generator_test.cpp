// The generator end to end: the base from the supplier and customer
// ledgers, the partner errors, saving to a drive and the cumulation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vat/vat_unit.h"

namespace {

using namespace vat_test;
using harness::Sandbox;
using vat::vat_transaction_record;

// Both bounds kept, option 1, Esc on the supplier choice screen (invoices
// chosen), then the save answer and the key of the end.
std::string generate_keys(const std::string& save = "0") { return std::string("\r\r1") + harness::kEsc + save + "x"; }

// A domestic supplier and invoice 100 of day 5 in two lines: 21 % and 19 %.
void lay_invoice_100(Sandbox& sb, const std::string& unit, const std::string& code = "RO20000005", uint8_t category = 1) {
  lay_unit(sb, unit);
  suppliers(sb, unit, {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = code, .category = category}});
  // Both lines carry number 100 and day 5, so they are one invoice, and .line = 2 tells the second
  // from the first. Amounts are in hundredths of a leu and the value includes the VAT: 121000 -
  // 21000 leaves 100000 at 21 %, and 11900 - 1900 leaves 10000 at 19 %.
  supplier_lines(sb, unit, 1,
                 {{.partner = 1, .type = 1, .number = 100, .day = 5, .value_with_vat = 121000, .vat_amount = 21000, .vat_rate = 21},
                  {.partner = 1, .type = 1, .number = 100, .day = 5, .value_with_vat = 11900, .vat_amount = 1900, .vat_rate = 19, .line = 2}});
}

// Lays the two-line invoice, runs the program and reads the base back field by field. The run
// starts with no base on disk, so the keys hold no answer about replacing one.
TEST(Generator, vtxbva26_WritesOneRecordPerInvoiceLineInItsRateSlot) {
  Sandbox sb;
  lay_invoice_100(sb, "0001");
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  // Two records of 230 bytes make 460. Checking the raw size first shows a header, a trailer or a
  // changed record layout before the fields are read at wrong offsets.
  EXPECT_EQ(fs::file_size(base_path(sb, "0001")), 460u);
  std::vector<vat_transaction_record> base = read_base(base_path(sb, "0001"));
  ASSERT_EQ(base.size(), 2u);
  // The 21 % line fills slot 1 and the 19 % line slot 3. Both records belong to invoice 100, so
  // the first counts 1 and the second 0; summing invoice_count over the base then gives one
  // invoice, not two.
  struct Want {
    int slot;
    double taxable, vat;
    uint16_t invoice_count;
  } const want[] = {{1, 100000, 21000, 1}, {3, 10000, 1900, 0}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const vat_transaction_record& b = base[i];
    EXPECT_EQ(b.side, 1);
    EXPECT_EQ(b.flags, 0);
    EXPECT_EQ(b.operation, 1);
    // The unary plus hands EXPECT_EQ a temporary value instead of a reference into the record,
    // whose wider fields may lie at unaligned offsets. Keep it on new checks of such fields.
    EXPECT_EQ(+b.fiscal_code, 20000005.0);
    // Bit 0 says that the partner has no error and the document type sits above it, so type 1
    // gives 3. The partner error test relies on the same layout when it looks at bit 0 alone.
    EXPECT_EQ(b.doc_kind, 1 | (1 << 1));  // no error, type 1
    // The name fills its 40 bytes with blanks: 16 letters and 24 spaces. No terminator is
    // expected, hence the string built with an explicit length.
    EXPECT_EQ(std::string(b.partner_name, 40), "FURNIZOR UNU SRL" + std::string(24, ' '));
    EXPECT_EQ(b.day, 5);
    EXPECT_EQ(b.month, 1);
    EXPECT_EQ(+b.doc_number, 100u);
    EXPECT_EQ(b.error, 0);
    EXPECT_EQ(+b.invoice_count, want[i].invoice_count);
    EXPECT_EQ(b.product_code, 0);
    // Goes over every slot, not just the expected one, so an amount written twice or left in a
    // neighbouring slot fails too.
    for (int s = 0; s < vat::kSlots; ++s) {
      EXPECT_EQ(+b.base[s], s == want[i].slot ? want[i].taxable : 0.0) << "slot " << s;
      EXPECT_EQ(+b.vat[s], s == want[i].slot ? want[i].vat : 0.0) << "slot " << s;
    }
    EXPECT_EQ(std::string(b.locality, 72), std::string(72, '\0'));  // purchases: no address
  }
  // The summary: two records without errors on the purchases side.
  EXPECT_TRUE(shown(r, "│ Fara erori" + std::string(21, ' ') + "│     2      │  OK   │            │  OK   │"));
}

// Uses the same invoice with different supplier codes. A code without RO still yields its number,
// 20000005, beside error 1, while a blank one yields 0 beside error 7. The documents stay in the
// base in both cases; a supplier of category 2 leaves an empty base and still exit code 0.
TEST(Generator, PartnerErrorsFollowTheSuppliersCode) {
  struct Case {
    std::string code;
    uint8_t category;
    size_t records;
    uint8_t error;
    double fiscal_code;
  } const cases[] = {
      {"20000005", 1, 2, 1, 20000005},  // no RO
      {"", 1, 2, 7, 0},                 // blank
      {"RO20000005", 2, 0, 0, 0},       // a supplier of another EU state: no record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + " category " + std::to_string(c.category));
    // A new sandbox for each case keeps the base of the case before from being found. An existing
    // base brings up the question about generating again, which generate_keys() does not answer,
    // and the later keys would go to the wrong prompts.
    Sandbox sb;
    lay_invoice_100(sb, "0001", c.code, c.category);
    harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    std::vector<vat_transaction_record> base = read_base(base_path(sb, "0001"));
    // Must come before the loop: with no records the loop body does not run, so the count is the
    // whole check for the category 2 case.
    ASSERT_EQ(base.size(), c.records);
    for (const auto& b : base) {
      EXPECT_EQ(b.error, c.error);
      EXPECT_EQ(+b.fiscal_code, c.fiscal_code);
      EXPECT_EQ(b.doc_kind & 1, 0);
    }
  }
}

TEST(Generator, ALineWhoseVatMisfitsItsRateGoesToTheRateThatFits) {
  Sandbox sb;
  lay_unit(sb, "0001");
  suppliers(sb, "0001", {{.code = 1, .name = "F", .fiscal_code = "RO20000005"}});
  // 1000 lei and 190 lei VAT recorded at 21 %: 19 % fits.
  supplier_lines(sb, "0001", 1, {{.partner = 1, .number = 7, .day = 31, .value_with_vat = 119000, .vat_amount = 19000, .vat_rate = 21}});
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<vat_transaction_record> base = read_base(base_path(sb, "0001"));
  ASSERT_EQ(base.size(), 1u);
  // The taxable part is 119000 - 19000 = 100000. At the recorded 21 % the VAT would be 21000, at
  // 19 % it is exactly 19000, so the amounts belong in slot 3 and slot 1 must stay empty.
  EXPECT_EQ(+base[0].base[3], 100000.0);
  EXPECT_EQ(+base[0].vat[3], 19000.0);
  EXPECT_EQ(+base[0].base[1], 0.0);
}

TEST(Generator, SalesTakeTheCustomersAddressAndReverseChargeWithoutVat) {
  Sandbox sb;
  lay_unit(sb, "0001");
  customers(sb, "0001", {{.code = 3, .name = "CLIENT SRL", .county = "Cluj", .locality = "Cluj-Napoca", .street = "Str. Mare",
                          .street_number = "1", .fiscal_code = "RO12345674"},
                         {.code = 4, .name = "STRAIN", .fiscal_code = "GB123456789", .category = 4}});
  invoice_lines(sb, "0001", "CF", 1,
                {{.partner = 3, .number = 9, .day = 2, .value_with_vat = 50000, .vat_amount = 0, .reverse_charge = 1},
                 {.partner = 4, .number = 10, .day = 2, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21}});
  // Bounds kept, option 1, Esc on the customer screen, no save, the end.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<vat_transaction_record> base = read_base(base_path(sb, "0001"));
  ASSERT_EQ(base.size(), 2u);
  // Side 2 marks sales, where the purchases above have side 1. The reverse-charge line has no VAT,
  // so its whole value of 50000 is the taxable amount and goes to slot 0 under operation 2.
  EXPECT_EQ(base[0].side, 2);
  EXPECT_EQ(base[0].operation, 2);
  EXPECT_EQ(base[0].product_code, 16);  // none given: "Alte bunuri"
  EXPECT_EQ(+base[0].base[0], 50000.0);
  EXPECT_EQ(+base[0].vat[0], 0.0);
  EXPECT_EQ(std::string(base[0].locality, 11), "Cluj-Napoca");
  EXPECT_EQ(std::string(base[0].county, 4), "Cluj");
  EXPECT_EQ(+base[0].fiscal_code, 12345674.0);
  // A customer of type 4 (outside the EU) charged VAT: a partner abroad,
  // with a substitute code and its country.
  EXPECT_EQ(base[1].error, 4);
  // The substitute code is a fixed base plus the customer's own code, here 4, so it leads back to
  // the customer record. The GB number itself is not stored as the fiscal code.
  EXPECT_EQ(+base[1].fiscal_code, vat::kSubstituteCodeBase + 4);
  EXPECT_EQ(std::string(base[1].partner_name, 6), "STRAIN");
  // This customer was laid without a county, so the county field carries the country letters that
  // begin its fiscal code, followed by a blank.
  EXPECT_EQ(std::string(base[1].county, 3), "GB ");
  // Masks the flag before comparing, so other bits in flags may be set without failing the test.
  EXPECT_EQ(base[1].flags & vat::kOutsideEu, vat::kOutsideEu);
}

TEST(Generator, InvoicesAndReceiptsTakeTheFirstRecordOfACustomerCodeEachLeavingOutItsOwn) {
  Sandbox sb;
  lay_unit(sb, "0001");
  customers(sb, "0001", {{.code = 3, .name = "CLIENT UNU", .locality = "Cluj-Napoca", .fiscal_code = "RO12345674"},
                         {.code = 3, .name = "CLIENT DOI", .locality = "Arad", .fiscal_code = "RO20000005"},
                         {.code = 5, .name = "CLIENT TIP 2", .locality = "Wien", .fiscal_code = "ATU12345678", .category = 2}});
  // The same two lines go to both families, so any difference between the first and second pair of
  // records comes from how invoices and receipts look up the customer, not from the documents.
  for (const char* family : {"CF", "CG"})
    invoice_lines(sb, "0001", family, 1,
                  {{.partner = 3, .number = 9, .day = 2, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
                   {.partner = 5, .number = 11, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21}});
  // Bounds kept, option 1, Esc on the invoices' and the receipts' screens,
  // no save, the end.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)},
                                      std::string("\r\r1") + harness::kEsc + harness::kEsc + "0x");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  std::vector<vat_transaction_record> base = read_base(base_path(sb, "0001"));
  // Eleven zero bytes rather than an empty string: the loop compares as many bytes as the wanted
  // text has, so an empty one would compare nothing and pass for any name or locality.
  const std::string none(11, '\0');
  struct Want {
    std::string name, locality;
    uint8_t error;
    double fiscal_code;
  } const want[] = {
      {"CLIENT UNU", "Cluj-Napoca", 0, 12345674},                // invoices: the code's first record
      {"CLIENT TIP 2", "Wien", 4, vat::kSubstituteCodeBase + 5},  // type 2: abroad, a substitute code
      {"CLIENT UNU", "Cluj-Napoca", 0, 12345674},                // receipts: the same record
      {none, none, 5, 0},                                          // type 2 left out: absent
  };
  // The order matters: two invoice records, then two receipt records, each pair in the order of
  // its lines. Customer 5 is thus found for record 1 with error 4 but counts as missing for record
  // 3 with error 5, while the second record of code 3, from Arad, is never used.
  ASSERT_EQ(base.size(), std::size(want));
  for (size_t i = 0; i < base.size(); ++i) {
    SCOPED_TRACE(i);
    const Want& w = want[i];
    EXPECT_EQ(std::string(base[i].partner_name, w.name.size()), w.name);
    EXPECT_EQ(std::string(base[i].locality, w.locality.size()), w.locality);
    EXPECT_EQ(base[i].error, w.error);
    EXPECT_EQ(+base[i].fiscal_code, w.fiscal_code);
  }
}

TEST(Generator, AFailedWriteOfTheBaseNamesItsBytesAndKeepsTheOldBase) {
  Sandbox sb;
  lay_invoice_100(sb, "0001");
  harness::write_file(base_path(sb, "0001"), "old");
  // The two records are 460 bytes; the disk takes 100 of them.
  sb.set_env("SUITE_FAIL_WRITES_AFTER", "100");
  // DA answers the question raised by the old base laid above. No save answer follows the Esc,
  // because the failed write ends the generation before a base exists to be saved.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, std::string("\r\r1DA") + harness::kEsc + "x");
  EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
  EXPECT_TRUE(shown(r, "EROARE de SCRIERE pe DISC sau DISC PLIN")) << r.last().text();
  EXPECT_TRUE(shown(r, "De scris:460 Scrise:100")) << r.last().text();
  // The old bytes can survive a write that stops after 100 of 460 only if the new base does not
  // overwrite them in place. The scan below then makes sure that no unfinished file is left beside
  // it.
  EXPECT_EQ(harness::read_file(base_path(sb, "0001")), "old");
  for (const auto& e : fs::directory_iterator(base_path(sb, "0001").parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
}

TEST(Generator, AnsweringNuKeepsTheExistingBase) {
  Sandbox sb;
  lay_invoice_100(sb, "0001");
  harness::write_file(base_path(sb, "0001"), "old");
  // NU ends the run, so no Esc, save answer or end key follows it. Declining is a normal end with
  // exit code 0, unlike the failed write, which gives 1.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, "\r\r1NU");
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Faceti din nou generarea (Da,Nu):"));
  EXPECT_EQ(harness::read_file(base_path(sb, "0001")), "old");
}

TEST(Generator, RefusesPeriodsBeforeItsEditionAndQuarterlyUnitsMidQuarter) {
  // A vat_period of 1 stands for a monthly unit and 3 for a quarterly one. May lies inside the
  // quarter that ends in June, so the quarterly unit is sent to month 06 with the parameter
  // 00010626: unit 0001, month 06, year 26. That case appears twice because each row looks for one
  // message.
  struct Case {
    const char* program;
    int month, year;
    uint8_t vat_period;
    const char* message;
  } const cases[] = {
      {"vtxbva26", 7, 2025, 1, "Pentru 07/2025 folositi vtxbva24."},
      {"vtxbva24", 9, 2024, 1, "Pentru 09/2024 nu exista program."},
      {"vtxbva26", 5, 2026, 3, "Numai in lunile de sfarsit de trimestru."},
      {"vtxbva26", 5, 2026, 3, "Trimestrul lunii 05/2026 se face cu luna 06: 00010626"},
      {"vtxbva26", 1, 2026, 0, "Vrei sa faci 394 si nu pui cod fiscal cu RO in 35?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Sandbox sb;
    builders::DeclarationValues d;
    d.vat_period = c.vat_period;
    // Lays just the folder and the declaration, with no ledgers, so the refusals have to rest on
    // the parameters and the declaration. The declaration goes under the year of the case, where a
    // run for that year would look for it.
    fs::create_directories(unit_dir(sb, "0001"));
    builders::write_declaration(files(unit_dir(sb, "0001"), "0001", c.year), decl_2026, d);
    harness::Run r = sb.run_deliverable(c.program, {"x", params("0001", c.month, c.year)}, "x");
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    EXPECT_TRUE(shown(r, c.message));
  }
}

TEST(Generator, SavesABaseToADriveAndAnotherUnitCumulatesIt) {
  Sandbox sb;
  sb.set_env("DRIVE_T", sb.drive('T').string());
  lay_invoice_100(sb, "0001");
  harness::Run r1 = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys("T"));
  ASSERT_EQ(r1.exit_code, 0) << r1.stderr_text;
  // The exchange name holds month and year, 0126, then the unit, 0001. Cumulation picks its files
  // by that name, as the next test shows with a file of month 02.
  fs::path exchange = sb.drive('T') / "394_0126_0001.FFF";
  ASSERT_TRUE(fs::exists(exchange));
  EXPECT_EQ(harness::read_file(exchange), harness::read_file(base_path(sb, "0001")));
  EXPECT_TRUE(shown(r1, "S-au scris 2 inregistrari in T:\\394_0126_0001.FFF."));

  // Unit 0002 gathers it: option 2, drive T, D for unit 1, the end.
  lay_unit(sb, "0002");
  // No DA is among the keys because unit 0002 has no base yet. In the next test even an empty base
  // file counts as existing and the question has to be answered.
  harness::Run r2 = sb.run_deliverable("vtxbva26", {"x", params("0002", 1)}, "\r\r2TDx");
  ASSERT_EQ(r2.exit_code, 0) << r2.stderr_text;
  EXPECT_TRUE(shown(r2, "T:\\394_0126_0001.FFF (D,N):D"));
  EXPECT_EQ(harness::read_file(base_path(sb, "0002")), harness::read_file(exchange));
  EXPECT_TRUE(shown(r2, "Puteti continua cu 108 !"));
}

TEST(Generator, CumulationSkipsDamagedRecordsAndAsksBeforeReplacingTheBase) {
  Sandbox sb;
  sb.set_env("DRIVE_T", sb.drive('T').string());
  lay_unit(sb, "0002");
  harness::write_file(base_path(sb, "0002"), "");
  vat_transaction_record good;
  // Clears the whole record, since the final memcmp compares all its bytes, including fields that
  // this test does not set.
  std::memset(&good, 0, sizeof good);
  good.side = 1;
  good.fiscal_code = 20000005;
  good.base[1] = 100;
  vat_transaction_record side9 = good, product200 = good, absent = good;
  side9.side = 9;
  product200.product_code = 200;
  absent.fiscal_code = 0;  // a partner that was missing: dropped
  // The good record stands between refused ones, so skipping must go on to the next record rather
  // than end the file. The message counts two bad records, side 9 and product code 200; the one
  // with fiscal code 0 is dropped without being counted.
  write_base(sb.drive('T') / "394_0126_0003.FFF", {side9, good, product200, absent});
  // One byte more than a 230-byte record, so the size is no whole number of records and the file
  // is refused as a whole.
  harness::write_file(sb.drive('T') / "394_0126_0007.FFF", std::string(231, '\0'));
  harness::write_file(sb.drive('T') / "394_0226_0005.FFF", std::string(230, '\0'));  // another month: not offered
  // Option 2, drive T, DA to replacing the base, D for units 3 and 7, the end.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0002", 1)}, "\r\r2TDADDx");
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Fisier T:\\394_0126_0003.FFF: 2 inregistrari eronate ignorate."));
  EXPECT_TRUE(shown(r, "Fisier T:\\394_0126_0007.FFF corupt."));
  EXPECT_FALSE(shown(r, "0005"));
  std::vector<vat_transaction_record> base = read_base(base_path(sb, "0002"));
  ASSERT_EQ(base.size(), 1u);
  EXPECT_EQ(std::memcmp(&base[0], &good, sizeof good), 0);
}

TEST(Generator, SavingToAnUnmappedDriveSaysSoAndAsksAgain) {
  Sandbox sb;
  lay_invoice_100(sb, "0001");
  // No DRIVE_Q is set, so the answer Q fails; after a blank, the question is answered again with
  // 0, which saves nothing. The exit code stays 0, since the base itself was already made.
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys("Q 0"));
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(shown(r, "Discul Q: nu exista."));
}

}  // namespace

namespace {

TEST(Generator, ALimitSetByMemorieIsNamedWhenTheBaseOutgrowsIt) {
  // Five lines make 1150 bytes of base; MEMORIE=1 gives 1024.
  Sandbox sb;
  lay_unit(sb, "0001");
  suppliers(sb, "0001", {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = "RO20000005"}});
  // Five is the smallest count that passes the limit: four records take 4 * 230 = 920 bytes and
  // still fit in 1024, five take 1150.
  std::vector<builders::LineValues> lines;
  for (uint32_t n = 1; n <= 5; ++n)
    lines.push_back({.partner = 1, .type = 1, .number = n, .day = 5, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21});
  supplier_lines(sb, "0001", 1, lines);
  sb.set_env("MEMORIE", "1");
  harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys());
  EXPECT_TRUE(shown(r, "Nu pot sa aloc 1150 baiti de memorie.")) << r.last().text();
  EXPECT_TRUE(shown(r, "MEMORIE=1: mariti valoarea sau stergeti-o.")) << r.last().text();
  EXPECT_FALSE(fs::exists(base_path(sb, "0001")));
}

TEST(Generator, ALineAtARateOnlyTheDeclarationTakesKeepsItBesideSlot0) {
  Sandbox sb;
  lay_unit(sb, "0001");
  suppliers(sb, "0001", {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = "RO20000005"}});
  // 1000 lei at 24 % and 500 lei at 20 %: no slot stands for either; a
  // line at 0 % with 2 lei VAT keeps slot 0 and no other rate.
  supplier_lines(sb, "0001", 1,
                 {{.partner = 1, .type = 1, .number = 1, .day = 5, .value_with_vat = 124000, .vat_amount = 24000, .vat_rate = 24},
                  {.partner = 1, .type = 1, .number = 2, .day = 5, .value_with_vat = 60000, .vat_amount = 10000, .vat_rate = 20},
                  {.partner = 1, .type = 1, .number = 3, .day = 5, .value_with_vat = 10200, .vat_amount = 200, .vat_rate = 0}});
  ASSERT_EQ(sb.run_deliverable("vtxbva26", {"x", params("0001", 1)}, generate_keys()).exit_code, 0);
  std::vector<vat_transaction_record> base = read_base(base_path(sb, "0001"));
  ASSERT_EQ(base.size(), 3u);
  // The recorded rates agree with the amounts of the first two lines: 24000 of 100000 is 24 % and
  // 10000 of 50000 is 20 %. The third has 200 of 10000, which is 2 %, and other_rate stays 0 there
  // instead of taking a computed rate.
  const uint8_t want[] = {24, 20, 0};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(base[i].other_rate, want[i]);
    EXPECT_NE(+base[i].vat[0], 0.0);
  }
}

}  // namespace

// The ledgers' document lines are read by the D406's rule, on a unit laid
// record by record: a line the D406 refuses stops the generation naming the
// file and the record (exit 1), the earlier base and its mark as they were;
// no line is left out of the base or taken without its partner.
TEST(Generator, ADocumentLineTheD406RefusesStopsTheGenerationNamingItsFileAndRecord) {
  using builders::LineValues;
  // Day 28 is the last day of February 2026, so this line is accepted at the very edge of the day
  // check. It is laid first in its ledger, which makes the bad line record 2 in the messages.
  const LineValues sound{.partner = 1, .number = 7, .day = 28, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21};
  // A null family means that no line is bad and the file or folder is at fault instead. The texts
  // in says are looked for one by one, so a message may be spread over several screen lines.
  struct Case {
    const char* what;
    const char* family;  // the file the bad line goes to
    LineValues bad;
    std::vector<std::string> says;
    bool linked = false;  // the customers' folder a link to another's: named as a link, not absent
  } const cases[] = {
      {"an invoice of 31 February", "CF", {.partner = 1, .number = 8, .day = 31, .value_with_vat = 484000, .vat_amount = 84000, .vat_rate = 21},
       {"Documentul 1/8 al clientului 1 (C:\\CST5\\0001\\26CF0001.F02, inregistrarea 2):", "tipul 1 sau ziua 31 nu exista."}},
      {"an invoice without a number", "CF", {.partner = 1, .number = 0, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
       {"Documentul 1/0 al clientului 1 (C:\\CST5\\0001\\26CF0001.F02, inregistrarea 2)", "nu are numar."}},
      {"a purchase of type 10", "FF", {.partner = 1, .type = 10, .number = 9, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
       {"Documentul 10/9 al furnizorului 1 (C:\\SPL5\\0001\\26FF0001.F02, inregistrarea 2):", "tipul 10 sau ziua 3 nu exista."}},
      {"an invoice with amounts and partner code 0", "CF", {.partner = 0, .number = 10, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
       {"Documentul 1/10 (C:\\CST5\\0001\\26CF0001.F02, inregistrarea 2)", "are sume, dar nu are partener (cod 0)."}},
      {"a purchase with amounts and partner code 0", "FF", {.partner = 0, .number = 11, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
       {"Documentul 1/11 (C:\\SPL5\\0001\\26FF0001.F02, inregistrarea 2)", "are sume, dar nu are partener (cod 0)."}},
      {"a customer the master lacks", "CF", {.partner = 99, .number = 12, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
       {"Clientul 99 lipseste din 26CL0001.HHH: documentul 1/12", "(C:\\CST5\\0001\\26CF0001.F02, inregistrarea 2) nu se poate declara."}},
      {"a supplier the master lacks", "FF", {.partner = 98, .number = 13, .day = 3, .value_with_vat = 12100, .vat_amount = 2100, .vat_rate = 21},
       {"Furnizorul 98 lipseste din 26FR0001.HHH: documentul 1/13", "(C:\\SPL5\\0001\\26FF0001.F02, inregistrarea 2) nu se poate declara."}},
      {"the month's invoice file missing", nullptr, {}, {"Fisier C:\\CST5\\0001\\26CF0001.F02 absent."}},
      {"the customers' folder a link", nullptr, {}, {"Fisier C:\\CST5\\0001\\26CF0001.F02 refuzat: directorul", "este o legatura"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    lay_unit(sb, "0001");
    suppliers(sb, "0001", {{.code = 1, .name = "FURNIZOR UNU SRL", .fiscal_code = "RO20000005"}});
    customers(sb, "0001", {{.code = 1, .name = "CLIENT SRL", .fiscal_code = "RO2000007"}});
    // The null test must come first, because building a std::string from a null pointer is
    // undefined behaviour.
    const bool bad_purchase = c.family && std::string(c.family) == "FF";
    const bool bad_sale = c.family && !bad_purchase;
    // Both ledgers get the sound line and at most one gets the bad line after it, so the refusal
    // can come from nothing but the fault under test.
    supplier_lines(sb, "0001", 2, bad_purchase ? std::vector<LineValues>{sound, c.bad} : std::vector<LineValues>{sound});
    invoice_lines(sb, "0001", "CF", 2, bad_sale ? std::vector<LineValues>{sound, c.bad} : std::vector<LineValues>{sound});
    if (c.linked) {
      // The folder is moved, not emptied, so the invoice file can still be reached through the
      // link. The program must therefore refuse the link by name and not report the file as
      // absent.
      fs::rename(cst_dir(sb, "0001"), sb.root() / "theirs");
      fs::create_directory_symlink(sb.root() / "theirs", cst_dir(sb, "0001"));
    } else if (!c.family) {
      fs::remove(cst_dir(sb, "0001") / "26CF0001.F02");
    }
    // An earlier base, which the run is told to make anew.
    write_base(base_path(sb, "0001", 2), invoice_100());
    // Read back from disk so that the comparison after the run covers the exact bytes of the
    // earlier base.
    const std::string earlier = harness::read_file(base_path(sb, "0001", 2));
    // DA agrees to replace the earlier base, so its survival is due to the refusal and not to the
    // answer. The remaining keys would carry a run that accepted the line through to its end,
    // where the exit code would show it.
    harness::Run r = sb.run_deliverable("vtxbva26", {"x", params("0001", 2)},
                                        std::string("\r\r1DA") + harness::kEsc + harness::kEsc + harness::kEsc + "0x");
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text << r.last().text();
    for (const std::string& line : c.says) EXPECT_TRUE(shown(r, line)) << line << "\n" << r.last().text();
    if (c.linked) {
      EXPECT_FALSE(shown(r, " absent.")) << r.last().text();
    }
    EXPECT_EQ(harness::read_file(base_path(sb, "0001", 2)), earlier);
    // A refused generation must not create this file in the unit's folder, nor leave a partial
    // one, which the loop below looks for.
    EXPECT_FALSE(fs::exists(unit_dir(sb, "0001") / "26TX0001.G02"));
    for (const auto& e : fs::directory_iterator(unit_dir(sb, "0001")))
      EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
  }
}
