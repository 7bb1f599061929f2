// The stand-in's table of forms.
#include "tools/validator/forms.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>

namespace validator {

namespace {

constexpr const char kD406[] = "mfp:anaf:dgti:d406:declaratie:v1";
constexpr const char kD406Test[] = "mfp:anaf:dgti:d406t:declaratie:v1";

// The schemas' sources and their known differences from the authority's
// validator are written down in the schema folder's PROVENANCE.md.
constexpr FormSchema kForms[] = {
    // The D406 schema declares the test form's namespace; the validator
    // checks a production file against it with the namespace swapped.
    {"D406", "AuditFile", "Ro_SAFT_Schema_v249_2025.xsd", kD406Test, {kD406, kD406Test}, false, nullptr, {}, {}},
    {"D406T", "AuditFile", "Ro_SAFT_Schema_v249_2025.xsd", kD406Test, {kD406Test, kD406}, false, nullptr, {}, {}},
    {"D394", "declaratie394", "d394_20250917.xml", "mfp:anaf:dgti:d394:declaratie:v5", {"mfp:anaf:dgti:d394:declaratie:v5"}, false,
     nullptr, {}, {}},
    // The D300 v12 schema lists the CAEN classes of revision 2 only; the
    // authority's validator takes revision 3's as well.
    {"D300", "declaratie300", "d300_v12_11022026.xml", "mfp:anaf:dgti:d300:declaratie:v12", {"mfp:anaf:dgti:d300:declaratie:v12"},
     false, nullptr, {}, {}, "Str_listaCaenSType", {}},
    // The D100 schema of February 2022 is older than the declarations of
    // 2026: it lacks the obligation codes added since (251 to 259 among
    // them), which the authority's validator takes. What only it refuses
    // is a warning; an attribute it lacks is an error, as there.
    {"D100", "declaratie100", "d100_24022022.xsd", "mfp:anaf:dgti:d100:declaratie:v2", {"mfp:anaf:dgti:d100:declaratie:v2"}, false,
     "24.02.2022", {"cod_oblig"}, {}},
    // The published D205 schema declares targetNamespace v2 beside its
    // default namespace v3 and does not compile; declarations the
    // authority's validator accepts carry v3. It also demands `cifSS`,
    // which that validator wants absent unless d_succ is 1 (a rule the
    // stand-in checks itself). Samples: anafpy's D205 examples, accepted
    // by the authority's validator.
    // Its years start at 2025: a declaration of 2024, which that year's
    // validator took, is checked with the bound moved to its year.
    {"D205", "declaratie205",
     "d205_2025_v3.xsd",
     "mfp:anaf:dgti:d205:declaratie:v3",
     {"mfp:anaf:dgti:d205:declaratie:v3"},
     false,
     nullptr,
     {},
     {{"targetNamespace=\"mfp:anaf:dgti:d205:declaratie:v2\"", "targetNamespace=\"mfp:anaf:dgti:d205:declaratie:v3\""},
      {"<xs:attribute name=\"cifSS\" type=\"CifSType\" use=\"required\"/>",
       "<xs:attribute name=\"cifSS\" type=\"CifSType\"/>"}},
     nullptr,
     {"anSType", 2025, 2024}},
    // The D390 schema of 2021 demands at least one `cos`; the authority's
    // validator accepts a declaration without one (anafpy's D390 examples
    // and ridelance-anaf-validator's d390-valid.xml).
    {"D390", "declaratie390",
     "d390_12022021.xsd",
     "mfp:anaf:dgti:d390:declaratie:v3",
     {"mfp:anaf:dgti:d390:declaratie:v3"},
     false,
     nullptr,
     {},
     {{"<xs:element name=\"cos\" type=\"CosType\" maxOccurs=\"unbounded\"/>",
       "<xs:element name=\"cos\" type=\"CosType\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"}}},
    {"D392", "declaratie392", "d392.xsd", "mfp:anaf:dgti:d392:declaratie:v1", {"mfp:anaf:dgti:d392:declaratie:v1"}, false, nullptr,
     {}, {}},
    // The current statements' schemas are of the financial year 2025 on
    // (their `an` starts there); the forms of 2024 have none here.
    {"S1002", "Bilant1002", "s1002_20260128.xsd", "mfp:anaf:dgti:s1002:declaratie:v15", {"mfp:anaf:dgti:s1002:declaratie:v15"},
     false, nullptr, {}, {}, nullptr, {}, 2025},
    {"S1003", "Bilant1003", "s1003_20260210.xsd", "mfp:anaf:dgti:s1003:declaratie:v15", {"mfp:anaf:dgti:s1003:declaratie:v15"},
     false, nullptr, {}, {}, nullptr, {}, 2025},
    // The micro statements are written as v15 while the schema of March
    // 2026 declares v14: the content is checked with the namespace
    // swapped, and the swap is warned.
    {"S1005", "Bilant1005",
     "s1005_20260312.xsd",
     "mfp:anaf:dgti:s1005:declaratie:v14",
     {"mfp:anaf:dgti:s1005:declaratie:v15", "mfp:anaf:dgti:s1005:declaratie:v14"},
     true,
     nullptr,
     {},
     {},
     nullptr,
     {},
     2025},
};

}  // namespace

const FormSchema* form_schema(const std::string& form) {
  for (const FormSchema& f : kForms)
    if (strcasecmp(f.form, form.c_str()) == 0) return &f;
  return nullptr;
}

std::string form_number(const std::string& form) {
  if (form.size() < 2 || (form[0] != 'D' && form[0] != 'd')) return {};
  for (size_t i = 1; i < form.size(); ++i)
    if (form[i] < '0' || form[i] > '9') return {};
  return form.substr(1);
}

bool signed_envelope(const std::string& form) { return strcasecmp(form.c_str(), "A4200") == 0; }

std::string enveloped_xml(const std::string& bytes) {
  size_t begin = bytes.find("<?xml");
  if (begin == std::string::npos) begin = bytes.find('<');
  size_t end = bytes.rfind('>');
  if (begin == std::string::npos || end == std::string::npos || end < begin) return bytes;
  return bytes.substr(begin, end - begin + 1);
}

std::string schema_folder() {
  if (const char* d = std::getenv("XSD_DIR"); d && *d) return d;
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "anaf";
  std::string p(self, static_cast<size_t>(n));
  return p.substr(0, p.find_last_of('/') + 1) + "anaf";
}

}  // namespace validator
