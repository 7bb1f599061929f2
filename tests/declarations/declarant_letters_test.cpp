// The declarant's name typed or pasted in the declaration data editor with
// Romanian letters reaches the D300 the hub writes from it whole, each
// name with its capital.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builders/unit_files.h"
#include "platform/cp852.h"
#include "tests/declarations/hub_unit.h"
#include "tests/declarations/hub_xml.h"

namespace {

using namespace hub_test;
using harness::Sandbox;

// The root of the D300 of March the hub writes after `typed` (UTF-8, given
// to the editor in code page 852) was typed or pasted into the declaration
// data field reached with `downs` keys; the D300 checked against its schema.
void d300_after_typing(int downs, const char* typed, bool pasted, std::map<std::string, std::string>& root) {
  Sandbox sb;
  lay_unit(sb, march_d300());
  builders::UnitHeaderValues h;
  builders::write_unit_header(unit_files(sb, 2026), h);
  const std::string text = plat::utf8_to_cp852(typed);
  std::string keys;
  for (int i = 0; i < downs; ++i) keys += harness::kDown();
  keys += (pasted ? harness::burst(text) : text) + "\r" + harness::kEsc + harness::kEsc;
  harness::Run edit = sb.run_deliverable("identc26", {"x", params(2)}, keys);
  ASSERT_EQ(edit.exit_code, 0) << edit.stderr_text << edit.last().text();
  harness::Run hub = sb.run_deliverable("dchubk26", {"x", params(3)}, "1DA2NU0");
  ASSERT_EQ(hub.exit_code, 0) << hub.stderr_text << hub.last().text();
  const std::string xml = harness::read_file(xml_dir(sb) / "300_0326.xml");
  root = root_attributes(xml);
  EXPECT_EQ(schema_errors(xml, anaf_schema("d300_v12_11022026.xml")), std::vector<std::string>{});
}

TEST(DeclarantLetters, TheManagersNameKeepsEveryRomanianLetterInTheD300) {
  struct Case {
    const char* typed;  // UTF-8, given to the editor in code page 852: first names, then surname
    bool pasted;
    const char* surname;
    const char* first_names;
  } const cases[] = {
      {"ŢICU-ĂLIN ŞTEFĂNESCU", false, "Ştefănescu", "Ţicu-Ălin"},
      {"ÂNCA ĂRĂŞTEANU", false, "Ărăşteanu", "Ânca"},
      {"ştefania-îna ţăran", true, "Ţăran", "Ştefania-Îna"},
      {"âna-ţăţă îonescu", true, "Îonescu", "Âna-Ţăţă"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::map<std::string, std::string> a;
    d300_after_typing(13, c.typed, c.pasted, a);
    EXPECT_EQ(a["nume_declar"], c.surname);
    EXPECT_EQ(a["prenume_declar"], c.first_names);
  }
}

// The declarant's function typed or pasted beginning with a Romanian
// letter takes its capital, the rest as typed.
TEST(DeclarantLetters, TheManagersFunctionTakesTheCapitalOfItsRomanianFirstLetter) {
  struct Case {
    const char* typed;  // UTF-8, given to the editor in code page 852: first names, then surname
    bool pasted;
    const char* function;
  } const cases[] = {
      {"şef de ţară", false, "Şef de ţară"},
      {"ţesător", true, "Ţesător"},
      {"ăsistent ÎNGER", false, "Ăsistent ÎNGER"},
      {"împuternicit", true, "Împuternicit"},
      {"âdministrator", false, "Âdministrator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::map<std::string, std::string> a;
    d300_after_typing(14, c.typed, c.pasted, a);
    EXPECT_EQ(a["functie_declar"], c.function);
  }
}

}  // namespace
