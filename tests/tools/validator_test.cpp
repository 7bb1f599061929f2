// The validator stand-in: its verdicts on the samples the tax authority's
// validator accepted and on broken files, its result file's grammar, and
// its PDFs.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/harness/harness.h"
#include "tools/validator/check.h"

namespace {

using namespace harness;
using validator::Finding;
using validator::Level;

// Resolves in the source tree, not in a sandbox, so the samples are shared by the tests: read them
// and write changed copies elsewhere.
fs::path sample(const std::string& name) { return source_dir() / "tests/data/anaf/samples" / name; }

// The verdict is in `result`, the text of the result file. `exit_code` tells only whether the run
// itself worked: a declaration with errors still ends with code 0, so a test of findings has to
// look at `result`.
struct Outcome {
  int exit_code;
  std::string result;
};

// Runs the stand-in on a copy of the text in the sandbox.
Outcome run_validator(Sandbox& sb, const std::vector<std::string>& task_and_form, const std::string& text,
                      const std::string& name = "decl.xml", const std::vector<std::string>& tail = {}) {
  fs::path xml = sb.root() / name;
  write_file(xml, text);
  fs::path err = sb.root() / "1.err";
  // A test may call this twice in one sandbox. Without the removal, a run that wrote no result
  // file would be judged by the one the run before it left.
  fs::remove(err);
  std::vector<std::string> args = task_and_form;
  // The order is fixed by the command line: XML, result file, "0", annex, PDF. With the two of
  // `task_and_form` this makes the 7 arguments -v and -p take; `tail` adds the password and driver
  // that bring -s to 9.
  for (const std::string& a : {xml.string(), err.string(), std::string("0"), std::string("0"), std::string("$")})
    args.push_back(a);
  args.insert(args.end(), tail.begin(), tail.end());
  harness::Run r = sb.run(bin_dir() / "validator", args);
  return {r.exit_code, read_file(err)};
}

// The PDF's text, its streams uncompressed by qpdf; empty when qpdf finds
// the file damaged.
std::string pdf_content(Sandbox& sb, const fs::path& pdf) {
  // qpdf ends with a code other than 0 for warnings as well as for errors, so a PDF it merely
  // warns about also comes back as empty text.
  harness::Run check = sb.run("/usr/bin/qpdf", {"--check", pdf.string()});
  if (check.exit_code != 0) return {};
  fs::path out = sb.root() / "uncompressed.pdf";
  // --qdf writes the streams uncompressed and disabling object streams keeps the objects as plain
  // text. Without both, a search for a phrase in the returned bytes could miss text the PDF does
  // hold.
  sb.run("/usr/bin/qpdf", {"--qdf", "--object-streams=disable", pdf.string(), out.string()});
  return read_file(out);
}

// Turns the test sample into a production declaration by changing the first "d406t:declaratie", 16
// characters long, in its namespace. If the sample lost that text, `find` would give npos and
// `replace` would throw, ending the test rather than passing it on unchanged text.
std::string production_d406() {
  std::string t = read_file(sample("d406t-minimal.xml"));
  t.replace(t.find("d406t:declaratie"), 16, "d406:declaratie");
  return t;
}

// The text with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // A missing `from` is recorded as a failure but does not stop the test: the text comes back
  // unchanged and the caller goes on, so the later expectations may fail too.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Accepts a bare "ok", or warning blocks whose last line is "ok" with no line break after it.
bool only_warnings_then_ok(const std::string& result) {
  if (result == "ok") return true;
  // The size is tested first because `size() - 3` would wrap round on a shorter text and `compare`
  // would throw.
  if (result.size() < 3 || result.compare(result.size() - 3, 3, "\nok") != 0) return false;
  // Steps from one line start to the next. In "A: x\n y\nok" it looks at 'A', ' ' and 'o', then
  // leaves by the break below. Without that break, npos + 1 would wrap to 0 and the walk would
  // begin again without end.
  for (size_t at = 0; at < result.size(); at = result.find('\n', at) + 1) {
    // The level letter stands only at the start of a block's first line. The lines of detail begin
    // with a space, so an E or F inside their text does not count.
    if (result[at] == 'E' || result[at] == 'F') return false;
    if (result.find('\n', at) == std::string::npos) break;
  }
  return true;
}

TEST(Validator, EverySampleTheAuthoritysValidatorAcceptedPasses) {
  struct Case {
    const char* file;
    const char* form;
  } const cases[] = {
      {"d406t-minimal.xml", "D406T"},      {"d406t-minimal.xml", "D406"},        {"d394-doc-example-1.xml", "D394"},
      {"d394-doc-example-2.xml", "D394"},  {"d100-doc-example-1.xml", "D100"},  {"d100-doc-example-2.xml", "D100"},
      {"d205-doc-example-1.xml", "D205"},  {"d205-doc-example-2.xml", "D205"},  {"d390-doc-example-1.xml", "D390"},
      {"d390-doc-example-2.xml", "D390"},  {"d300-doc-example-1.xml", "D300"},  {"d100-valid.xml", "D100"},
      {"d390-valid.xml", "D390"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new sandbox for each case, so the decl.pdf looked at below can only come from this case's
    // run.
    Sandbox sb;
    Outcome o = run_validator(sb, {"-p", c.form}, read_file(sample(c.file)));
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_TRUE(only_warnings_then_ok(o.result)) << o.result;
    // Not empty means two things here: the PDF was written, and qpdf found nothing wrong with it.
    EXPECT_FALSE(pdf_content(sb, sb.root() / "decl.pdf").empty());
  }
}

TEST(Validator, AProductionD406IsCheckedWithTheTestNamespace) {
  Sandbox sb;
  // The name matters: the PDF is written beside the XML under the same name, so 406_0326.xml must
  // give 406_0326.pdf.
  Outcome o = run_validator(sb, {"-p", "D406"}, production_d406(), "406_0326.xml");
  EXPECT_EQ(o.result, "ok");
  std::string pdf = pdf_content(sb, sb.root() / "406_0326.pdf");
  // The parentheses are those that enclose a string in a PDF's content, so a match means the whole
  // string is exactly this, with nothing before or after it.
  EXPECT_NE(pdf.find("(Declaratia D406)"), std::string::npos);
  EXPECT_NE(pdf.find("(Cod fiscal: RO88888808)"), std::string::npos);
  EXPECT_NE(pdf.find("(Perioada: 6/2026 - 6/2026)"), std::string::npos);
  EXPECT_NE(pdf.find("<RegistrationNumber>RO88888808</RegistrationNumber>"), std::string::npos);
}

TEST(Validator, ABrokenTagIsFatalAndGetsNoPdf) {
  Sandbox sb;
  std::string t = production_d406();
  // Only the case of the last letter differs. XML names are case-sensitive, so the end tag no
  // longer matches its start tag and the text is not well formed. This is a parser's error, not a
  // schema's.
  t.replace(t.find("</SoftwareID>"), 13, "</SoftwareId>");
  Outcome o = run_validator(sb, {"-p", "D406"}, t);
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.result.rfind("F: validari globale\n eroare: Eroare fatala de parsare: '", 0), 0u) << o.result;
  EXPECT_NE(o.result.find("lineNumber: 8;"), std::string::npos) << o.result;
  EXPECT_EQ(o.result.find("ok"), std::string::npos);
  EXPECT_FALSE(fs::exists(sb.root() / "decl.pdf"));
}

TEST(Validator, AnUnknownD406ElementIsAnErrorNamingIt) {
  Sandbox sb;
  std::string t = production_d406();
  // A length of 0 makes `replace` an insertion. The new element takes the very place where the
  // schema wants SoftwareVersion, which is why the message names that one as expected.
  t.replace(t.find("<SoftwareVersion>"), 0, "<Bogus>1</Bogus>");
  Outcome o = run_validator(sb, {"-s", "D406"}, t, "decl.xml", {"abcd", "gemalto"});
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.result,
            "E: Bogus (1)\n"
            " eroare structura: Element 'Bogus': This element is not expected. Expected is ( SoftwareVersion ).\n");
  // Signing names its PDF decl-semnat.pdf, so that is the name to look for after -s; decl.pdf
  // would be missing even after a success.
  EXPECT_FALSE(fs::exists(sb.root() / "decl-semnat.pdf"));
}

TEST(Validator, TheSignedPdfSaysItIsNotSignedByATokenAndHoldsNoPassword) {
  Sandbox sb;
  Outcome o = run_validator(sb, {"-s", "D406"}, production_d406(), "406_0326.xml", {"abcd", "gemalto"});
  EXPECT_EQ(o.result, "ok");
  // Signing leaves only the -semnat file; no unsigned PDF stays beside it.
  EXPECT_FALSE(fs::exists(sb.root() / "406_0326.pdf"));
  std::string pdf = pdf_content(sb, sb.root() / "406_0326-semnat.pdf");
  // Inside a PDF string a parenthesis is written with a backslash before it, so the text searched
  // for has to hold the backslashes too.
  EXPECT_NE(pdf.find("nu este semnat cu token \\(not signed by a token\\)"), std::string::npos);
  EXPECT_NE(pdf.find("tokenul gemalto"), std::string::npos);
  // "abcd" is the password passed in `tail`. The search covers the whole uncompressed file, not
  // just the visible text.
  EXPECT_EQ(pdf.find("abcd"), std::string::npos);
}

TEST(Validator, ValidationOnlyWritesNoPdf) {
  Sandbox sb;
  Outcome o = run_validator(sb, {"-v", "D406"}, production_d406());
  EXPECT_EQ(o.result, "ok");
  EXPECT_FALSE(fs::exists(sb.root() / "decl.pdf"));
}

TEST(Validator, KnownDifferencesOfThePublishedSchemas) {
  struct Case {
    const char* what;
    const char* form;
    std::string text;
    std::string want_start;  // the result begins with it
  };
  std::string d205 = read_file(sample("d205-doc-example-1.xml"));
  std::string d205_cifss = d205;
  // Keeps d_succ at 0 and adds cifSS after it. The pair breaks the rule between the two
  // attributes, while each attribute by itself is left in place.
  d205_cifss.replace(d205_cifss.find("d_succ=\"0\""), 10, "d_succ=\"0\" cifSS=\"1234565\"");
  std::string d100 = read_file(sample("d100-doc-example-1.xml"));
  std::string d100_email = d100;
  // Inserted before the space of " luna=", with a space of its own in front, so the attributes
  // stay separated and the XML stays well formed.
  d100_email.replace(d100_email.find(" luna="), 0, " email=\"a@b.ro\"");
  std::string d300 = read_file(sample("d300-doc-example-1.xml"));
  // The two S1003 cases differ only in the year: 2024 gets a warning that the file was checked for
  // well-formedness alone, while 2025 is held to the schema and the nearly empty root gives
  // errors. The last two cases differ likewise: an unknown root is fatal (F), but a known root in
  // another form's namespace is an error (E).
  const Case cases[] = {
      {"D300 bank name with a comma and '#'", "D300", replaced(d300, "banca=\"Banca Exemplu\"", "banca=\"Banca Ex, Suc. #1\""),
       "E: validari globale\n eroare regula: R15: banca (Banca Ex, Suc. #1) nu poate contine caracterele ',' si '#'\n"},
      {"D205 successor code without d_succ 1", "D205", d205_cifss,
       "E: validari globale\n eroare regula: cifSS trebuie sa lipseasca atunci cand d_succ nu este 1\n"},
      {"D100 e-mail attribute the schema lacks", "D100", d100_email,
       "E: validari globale\n va rugam sa verificati daca folositi versiunea corecta de PDF inteligent sau daca "
       "XML-ul creat contine namespace-ul conform schemei XSD (pentru perioada de raportare)\n"
       " eroare atribut: email: atribut necunoscut ('email') in namespace='mfp:anaf:dgti:d100:declaratie:v2'\n"},
      {"a form without a schema here", "F4109", "<a/>",
       "A: validari globale\n atentionare: validatorul local nu are schema formularului F4109"},
      {"statements of a year before the schema's first", "S1003",
       "<Bilant1003 xmlns=\"mfp:anaf:dgti:s1003:declaratie:v15\" luna=\"12\" an=\"2024\"/>",
       "A: validari globale\n atentionare: validatorul local nu are schema formularului S1003 pentru anul 2024 (schema "
       "s1003_20260210.xsd este din 2025): s-a verificat doar ca fisierul este XML bine format\n"},
      {"statements of the schema's years", "S1003",
       "<Bilant1003 xmlns=\"mfp:anaf:dgti:s1003:declaratie:v15\" luna=\"12\" an=\"2025\"/>", "E: validari globale\n"},
      {"a declaration of another form", "D394", read_file(sample("d100-doc-example-1.xml")),
       "F: validari globale\n eroare structura: sectiune necunoscuta ('declaratie100')\n"},
      {"the form's root in another form's namespace", "D100", replaced(d100, "d100:declaratie", "d394:declaratie"),
       "E: validari globale\n eroare structura: namespace 'mfp:anaf:dgti:d394:declaratie:v2' nu este al formularului "
       "D100\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    Outcome o = run_validator(sb, {"-v", c.form}, c.text);
    // `rfind` with position 0 can match only at the start, so this is a "begins with" test. What
    // follows the prefix, such as further findings, is left free.
    EXPECT_EQ(o.result.rfind(c.want_start, 0), 0u) << o.result;
  }
}

TEST(Validator, WarningsEndInOkOnlyAfterThePdfAsTheAuthoritysResultFile) {
  std::vector<Finding> warning{{Level::warning, "validari globale", "atribut", "email: Email invalid ('x@')"}};
  // The second argument says that a PDF goes with the result. It decides whether the same warning
  // is followed by "ok"; an empty list of findings gives "ok" without it.
  EXPECT_EQ(validator::result_text(warning, true), read_file(sample("d301-warning-pdf.txt")));
  EXPECT_EQ(validator::result_text(warning), read_file(sample("d301-warning-validate.txt")));
  EXPECT_EQ(validator::result_text({}), "ok");
  // The second finding has an empty kind, so its line reads " eroare: " with no word between. An
  // error or fatal result ends in a line break and has no "ok".
  std::vector<Finding> error{{Level::error, "sectiune (1)", "atribut", "data_doc: data calendaristica eronata"},
                             {Level::fatal, "validari globale", "", "Eroare fatala de parsare: 'x'"}};
  EXPECT_EQ(validator::result_text(error),
            "E: sectiune (1)\n eroare atribut: data_doc: data calendaristica eronata\n"
            "F: validari globale\n eroare: Eroare fatala de parsare: 'x'\n");
}

// A result file line by line with what differs between declarations
// masked: the block's location, the finding's details after its kind (and
// after the attribute's name); a trailing "ok" is kept.
std::vector<std::string> shape(const std::string& result) {
  static const std::regex header(R"(([AEF]): (validari globale|[A-Za-z_][A-Za-z0-9_]* \(\d+\))( \[.*\])?)");
  static const std::regex attribute(R"( (eroare|atentionare) atribut: [A-Za-z_][A-Za-z0-9_]*: .+)");
  static const std::regex finding(R"( (eroare|atentionare)( regula| structura)?: .+)");
  // Matches any line with one space in front, the attribute and finding lines included, so it has
  // to be tried after them or it would hide their kinds.
  static const std::regex free_text(R"( [^ ].*)");
  std::vector<std::string> out;
  std::smatch m;
  size_t at = 0;
  // Reads up to each line break, and up to the end for a last line without one. "ok" is accepted
  // only as such a last line: "ok\n" would come out as an unknown line.
  while (at < result.size()) {
    size_t end = result.find('\n', at);
    std::string line = result.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? result.size() : end + 1;
    // For example, "E: obligatie (1)" becomes "E: <location>", and " eroare atribut: scadenta:
    // ..." becomes " eroare atribut: <name>: <what>". A line of no known form keeps its text, so a
    // failed comparison shows it.
    if (std::regex_match(line, m, header))
      out.push_back(m[1].str() + ": <location>");
    else if (std::regex_match(line, m, attribute))
      out.push_back(" " + m[1].str() + " atribut: <name>: <what>");
    else if (std::regex_match(line, m, finding))
      out.push_back(" " + m[1].str() + m[2].str() + ": <what>");
    else if (std::regex_match(line, free_text))
      out.push_back(" <text>");
    else
      out.push_back(end == std::string::npos && line == "ok" ? "ok" : "unknown line: " + line);
  }
  // The loop cannot tell "x" from "x\n", since both give one line. This mark keeps the difference
  // in the comparison.
  if (!result.empty() && result.back() == '\n') out.push_back("<line break at the end>");
  return out;
}

// The shapes of a result file's blocks, sorted: what the blocks say,
// whatever their order.
std::vector<std::vector<std::string>> block_shapes(const std::string& result) {
  std::vector<std::vector<std::string>> blocks;
  for (const std::string& line : shape(result)) {
    // Position 1 is right after the level letter, which is where a masked header has it. The test
    // for empty gives lines before the first header a block to go into.
    if (blocks.empty() || line.find(": <location>") == 1) blocks.emplace_back();
    blocks.back().push_back(line);
  }
  // The mark for a line break at the end was added before the sorting, so it stays with the block
  // that came last in the file.
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

// The real result file from its block `first` (0 the first) on.
std::string blocks_from(const std::string& result, int first) {
  size_t at = 0;
  // Looks for the line break before the next "E: " and steps past it. With `first` 1, "E: a\n
  // x\nE: b" has the break at 7, so the text returned starts at 8 with "E: b". Only error blocks
  // are counted after the first.
  for (int block = 0; block < first; ++block) at = result.find("\nE: ", at) + 1;
  return result.substr(at);
}

TEST(Validator, ResultFilesReadLineForLineAsTheAuthoritysValidatorWritesThem) {
  std::string d100 = read_file(sample("d100-valid.xml"));
  // A code of 2026 the 2022 schema lacks: its warning, and under -v no "ok".
  {
    Sandbox sb;
    // The text stays valid but for the one code, so the warning about it is the only finding.
    std::string newer = replaced(d100, "cod_oblig=\"604\"", "cod_oblig=\"628\"");
    Outcome o = run_validator(sb, {"-v", "D100"}, newer);
    EXPECT_EQ(o.result, "A: obligatie (1)\n atentionare atribut: cod_oblig: valoare nepermisa ('628') (schema din 24.02.2022)\n");
    EXPECT_EQ(shape(o.result), shape(read_file(sample("d301-warning-validate.txt"))));
    // With the PDF the same findings end in "ok".
    o = run_validator(sb, {"-p", "D100"}, newer);
    EXPECT_EQ(shape(o.result), shape(read_file(sample("d301-warning-pdf.txt"))));
    EXPECT_TRUE(fs::exists(sb.root() / "decl.pdf"));
  }
  // The D100 validated as another form: the authority's very result, and
  // no PDF.
  for (const char* form : {"D301", "D300"}) {
    SCOPED_TRACE(form);
    Sandbox sb;
    Outcome o = run_validator(sb, {"-p", form}, d100);
    // One expected file serves both forms, so the text may not depend on the form asked for.
    EXPECT_EQ(o.result, read_file(sample("wrong-type.txt")));
    EXPECT_FALSE(fs::exists(sb.root() / "decl.pdf"));
  }
  // Attribute errors: a required one missing, an unknown one, a wrong date
  // in the first obligation, as the real file's last three blocks.
  {
    Sandbox sb;
    // Putting foo in the place of functie_declar makes two errors with one change, a required
    // attribute missing and an unknown one present. The date is a real day, but in another
    // notation than the sample's dd.mm.yyyy.
    std::string bad = replaced(replaced(d100, " functie_declar=\"TITULAR\"", " foo=\"1\""), "scadenta=\"25.09.2026\"",
                               "scadenta=\"2026-08-10\"");
    Outcome o = run_validator(sb, {"-p", "D100"}, bad);
    std::string real = read_file(sample("d301-invalid-attributes.txt"));
    // The real file speaks of another declaration, so only the masked shapes can be compared, and
    // without regard to order. The exact names and texts are checked one by one below.
    EXPECT_EQ(block_shapes(o.result), block_shapes(blocks_from(real, 1))) << o.result;
    EXPECT_NE(o.result.find("E: validari globale\n eroare atribut: functie_declar: atributul trebuie sa existe\n"),
              std::string::npos);
    EXPECT_NE(o.result.find(" eroare atribut: foo: atribut necunoscut ('foo') in "
                            "namespace='mfp:anaf:dgti:d100:declaratie:v2'\n"),
              std::string::npos);
    EXPECT_NE(o.result.find("E: obligatie (1)\n eroare atribut: scadenta: "), std::string::npos);
    EXPECT_FALSE(fs::exists(sb.root() / "decl.pdf"));
  }
}

TEST(Validator, AnotherSchemaFolderAndABadCommandLine) {
  Sandbox sb;
  fs::create_directories(sb.root() / "empty");
  // Stays set for every later run in this sandbox. The runs below do not depend on a schema: a
  // malformed file fails in the parser, and the bad command lines are refused first.
  sb.set_env("XSD_DIR", (sb.root() / "empty").string());
  Outcome o = run_validator(sb, {"-v", "D406"}, production_d406());
  EXPECT_EQ(o.result.rfind("A: validari globale\n atentionare: schema ", 0), 0u) << o.result;
  EXPECT_EQ(o.result.back(), '\n');  // validation only: no "ok" after a warning
  fs::path broken = sb.root() / "broken.xml";
  write_file(broken, "<a><b></a>");
  // One argument alone, the XML, is the graphical mode: no form and no result file are named, and
  // the result goes to standard output.
  harness::Run graphical = sb.run(bin_dir() / "validator", {broken.string()});
  EXPECT_EQ(graphical.exit_code, 0);
  EXPECT_EQ(graphical.stdout_text.rfind("F: validari globale\n", 0), 0u) << graphical.stdout_text;
  // A command line it cannot take: code 1, what is wrong on standard
  // error; --help says what it is and validates no file named so.
  struct Bad {
    // The counts in the messages include the task itself: "-v D406 broken.xml" is 3 arguments.
    std::vector<std::string> args;
    const char* why;
  } const bads[] = {
      {{"-x", "D406"}, "validator: the task -x is none of -v, -p, -s\n"},
      {{"-v", "D406", broken.string()}, "validator: 3 arguments; -v takes 7\n"},
      {{"-s", "D406", broken.string(), "r.err", "0", "0", "$"}, "validator: 7 arguments; -s takes 9\n"},
      {{"-q"}, "validator: unknown option -q\n"},
      {{}, "validator: no XML given\n"},
  };
  for (const Bad& b : bads) {
    harness::Run bad = sb.run(bin_dir() / "validator", b.args);
    EXPECT_EQ(bad.exit_code, 1) << b.why;
    EXPECT_EQ(bad.stderr_text.rfind(b.why, 0), 0u) << bad.stderr_text;
    EXPECT_NE(bad.stderr_text.find("usage: validator -v|-p|-s <form> <xml> <result file> 0 <annex> <pdf> "
                                   "[<password> <driver>]\n"),
              std::string::npos);
  }
  harness::Run help = sb.run(bin_dir() / "validator", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.stdout_text.rfind("validator: the suite's stand-in", 0), 0u) << help.stdout_text;
  // Had --help been taken for an XML's name, its PDF would be named like this, as decl.xml gives
  // decl.pdf.
  EXPECT_FALSE(fs::exists(sb.work_dir() / "--help.pdf"));
}

// The stand-in held to a data limit of three times kWholeDocument.
harness::Run run_held_to_data_limit(Sandbox& sb, const std::vector<std::string>& args) {
#if defined(SUITE_SANITIZED)
  // The sanitizer's shadow memory counts as data: no limit there.
  return sb.run(bin_dir() / "validator", args);
#else
  // prlimit sets the limit, in bytes, and then runs the program named after it under that limit,
  // so the validator's path must come before its own arguments.
  std::vector<std::string> limited = {"--data=" + std::to_string(3 * validator::kWholeDocument),
                                      (bin_dir() / "validator").string()};
  limited.insert(limited.end(), args.begin(), args.end());
  return sb.run("/usr/bin/prlimit", limited);
#endif
}

// A D406 larger than the stand-in takes whole is read as a stream, held to
// a data limit a tree of it would exceed (some 9 times the file), whether
// the hub names the form or not (the graphical mode): a sound file is "ok"
// with its PDF (its first lines, and how many it has), an element out of
// place far into it is named with its line, a file whose every account
// holds one lists each (the findings past the first hundred are not held),
// a cut file is fatal.
TEST(Validator, ALargeD406IsCheckedAsAStreamInMemoryIndependentOfItsSize) {
  // As the chain writes it: the invoice and payment sections, empty.
  const std::string text = replaced(production_d406(), "<MovementOfGoods/>",
                                    "<SalesInvoices/><PurchaseInvoices/><Payments/><MovementOfGoods/>");
  // Starts at the indentation and ends after the line break: "</Account>" is 10 characters and the
  // break 1, hence 11. The piece is made of whole lines, so copies of it can be joined and the
  // line counts stay right.
  const size_t from = text.find("      <Account>"), to = text.find("</Account>") + 11;
  const std::string account = text.substr(from, to - from);
  std::string accounts;
  while (accounts.size() < static_cast<size_t>(validator::kWholeDocument) * 2) accounts += account;
  // The copies go in front of the account they were taken from, which stays. That is why
  // `account_count` is the number of copies plus 1.
  const std::string large = text.substr(0, from) + accounts + text.substr(from);
  const size_t lines = static_cast<size_t>(std::count(large.begin(), large.end(), '\n'));
  std::string misplaced = large;
  // The last account, so nearly the whole stream has been read before the fault appears.
  const size_t bogus_at = misplaced.rfind("      <Account>");
  misplaced.insert(bogus_at, "<Bogus/>");
  const auto bogus_line = static_cast<size_t>(std::count(large.begin(), large.begin() + bogus_at, '\n')) + 1;
  const size_t account_count = accounts.size() / account.size() + 1;
  std::string every_misplaced;
  size_t copied = 0;
  // Copies up to and including each start tag, 9 characters, then adds the stray element. `large`
  // itself is not changed, so the positions found in it stay valid.
  for (size_t at = large.find("<Account>"); at != std::string::npos; at = large.find("<Account>", at + 1)) {
    every_misplaced.append(large, copied, at + 9 - copied).append("<Bogus/>");
    copied = at + 9;
  }
  // What follows the last start tag; without it the text would be cut and the case would be fatal
  // instead.
  every_misplaced.append(large, copied);
  struct Case {
    const char* what;
    std::string xml;
    std::string result_start;
    bool pdf;
    size_t blocks;  // the result's blocks
  } const cases[] = {
      {"sound", large, "ok", true, 0},
      {"an element out of place", misplaced, "E: Bogus (linia " + std::to_string(bogus_line) + ")\n eroare structura: Element 'Bogus'", false, 1},
      {"every account holding one", every_misplaced, "E: Bogus (linia ", false, account_count},
      {"cut short", large.substr(0, large.size() / 2), "F: validari globale\n eroare: Eroare fatala de parsare: '", false, 1},
  };
  const auto blocks = [](const std::string& result) {
    // A block at the very start has no line break before it, so it is counted here and the others
    // by the search below. A plain "ok" counts as 0 blocks.
    size_t n = result.rfind("E: ", 0) == 0 || result.rfind("F: ", 0) == 0 ? 1 : 0;
    for (const char* head : {"\nE: ", "\nF: "})
      for (size_t at = result.find(head); at != std::string::npos; at = result.find(head, at + 1)) ++n;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    const fs::path xml = sb.root() / "406_0126.xml", err = sb.root() / "1.err";
    write_file(xml, c.xml);
    const harness::Run graphical = run_held_to_data_limit(sb, {xml.string()});
    EXPECT_EQ(graphical.exit_code, 0) << graphical.stderr_text;
    // Only the first 400 characters are shown on a failure, as the result with a finding for every
    // account is very long.
    EXPECT_EQ(graphical.stdout_text.rfind(c.result_start, 0), 0u) << graphical.stdout_text.substr(0, 400);
    EXPECT_EQ(blocks(graphical.stdout_text), c.blocks);
    const harness::Run r = run_held_to_data_limit(sb, {"-p", "D406", xml.string(), err.string(), "0", "0", "$"});
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string result = read_file(err);
    EXPECT_EQ(result.rfind(c.result_start, 0), 0u) << result.substr(0, 400);
    EXPECT_EQ(blocks(result), c.blocks);
    EXPECT_EQ(fs::exists(sb.root() / "406_0126.pdf"), c.pdf);
    if (c.pdf) {
      const std::string pdf = pdf_content(sb, sb.root() / "406_0126.pdf");
      // The count is that of the whole declaration, not of the lines the PDF prints, so the stream
      // must have been counted to its end.
      EXPECT_NE(pdf.find("(Continutul XML \\(" + std::to_string(lines) + " linii\\):)"), std::string::npos);
      EXPECT_NE(pdf.find("(Cod fiscal: RO88888808)"), std::string::npos);
    }
  }
}

// A declaration read whole past the 2 GB the parser takes in one piece (a
// file with holes, nothing written) is refused by its size, unread, whether
// a form is named or not: never parsed from a length cut to 32 bits.
TEST(Validator, AFileReadWholePast2GbIsRefusedUnread) {
  Sandbox sb;
  const fs::path xml = sb.root() / "394_0126.xml", err = sb.root() / "1.err";
  write_file(xml, "");
  // 2^31 + 1 is 2147483649, the size the refusal must state. It does not fit a signed 32-bit
  // length, where it would turn negative.
  fs::resize_file(xml, (uintmax_t{1} << 31) + 1);
  // Stops before the limit is named, so the test holds the file's name and exact size but not the
  // wording after them.
  const std::string refusal =
      "F: validari globale\n eroare: fisierul " + xml.string() + " are 2147483649 octeti, mai mult decat";
  const harness::Run graphical = run_held_to_data_limit(sb, {xml.string()});
  EXPECT_EQ(graphical.stdout_text.rfind(refusal, 0), 0u) << graphical.stdout_text;
  const harness::Run r = run_held_to_data_limit(sb, {"-v", "D394", xml.string(), err.string(), "0", "0", "$"});
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(read_file(err).rfind(refusal, 0), 0u) << read_file(err);
}

}  // namespace
