// Damaged unit files against the D406 first step and the complete quarterly
// file, and the D205 editor's control listing, for a bounded time: each
// input is a sound unit laid out by the builders with its header,
// declaration data, account archive or beneficiary list damaged (bytes
// flipped or set, amounts, codes and income types no real file holds, the
// length cut or grown, control characters in texts), run through the
// program as the users run it. Built with the sanitizers, a finding is any of:
//   - a sanitizer report or a crash (no exit code of the program's own);
//   - an exit code other than 0 (every end of the program) or 3 (the keys
//     ran out);
//   - a declaration that is not well formed (the first step's open
//     document closed first), that holds "nan" or "inf", or a part-written
//     file left beside it.
// The inputs of a finding are kept under the findings folder. Prints the
// number of inputs tried; exits 1 when anything was found.
//
//   fuzz_d406 <seconds> [seed] [findings folder]
#include <libxml/parser.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "builders/d205_files.h"
#include "builders/declaration_files.h"
#include "builders/ledger_files.h"
#include "builders/unit_files.h"
#include "records/declaration.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using harness::Sandbox;

struct Program {
  const char* name;
  bool quarterly;      // a quarter's last month; the file is a whole document
  bool beneficiaries;  // the D205 editor: its list damaged, its control listing run
};
constexpr Program kPrograms[] = {{"audflcl1", false, false}, {"audflclt", true, false}, {"ben20526", false, true}};

// Doubles that no real amount or fiscal code is, and some that are.
const double kOddDoubles[] = {std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              1e308,
                              1e300,
                              1e31,
                              -1e31,
                              1e13,
                              9999999999999.0,
                              0.5,
                              -0.0,
                              12345674.0};

struct Input {
  const Program* program;
  int month;
  std::string keys;
};

class Fuzzer {
 public:
  Fuzzer(uint64_t seed, fs::path findings) : rng_(seed), findings_(std::move(findings)) {}

  // One input: true when it ran clean.
  bool one(int number) {
    Sandbox sb;
    fs::path folder = sb.drive('C') / "GLX70" / "DEMO";
    fs::create_directories(folder);
    Input in = lay(sb, folder);
    std::vector<fs::path> files{folder / "ANTEDEMO.BAL", folder / "26AADEMO.BAL", declaration_};
    if (in.program->beneficiaries) files = {declaration_, folder / "26IGDEMO.BAL"};
    int rounds = 1 + static_cast<int>(rng_() % 6);
    for (int i = 0; i < rounds; ++i) damage(files[rng_() % files.size()]);

    char params[64];
    std::snprintf(params, sizeof params, "DEMO%02d26001C:\\GLX70\\DEMO\\", in.month);
    std::string problem;
    try {
      harness::Run r = sb.run_deliverable(in.program->name, {"C", params}, in.keys);
      // 0 done, 1 refused (a damaged file named), 3 the keys ran out.
      if (r.exit_code != 0 && r.exit_code != 1 && r.exit_code != 3)
        problem = "exit code " + std::to_string(r.exit_code) + "\n" + r.stderr_text;
      else
        problem = check_output(sb, in);
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (problem.empty()) return true;
    keep(sb, number, in, params, problem);
    return false;
  }

 private:
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  Input lay(Sandbox& sb, const fs::path& folder) {
    Input in;
    in.program = &kPrograms[below(std::size(kPrograms))];
    in.month = in.program->quarterly ? 3 * (1 + static_cast<int>(below(4))) : 1 + static_cast<int>(below(12));
    // Enough keys for the questions about accounts outside the chart; at
    // times an 'x' among them ends the program there.
    in.keys = std::string(below(6), 'k');
    if (below(4) == 0) in.keys += 'x';
    // The control listing: a D to each type's question, the details, the
    // page's rows, the viewer, then the end.
    if (in.program->beneficiaries) in.keys = "LC" + std::string(1 + below(9), 'D') + "N\re2TP";

    builders::UnitFiles unit;
    unit.data_folder = folder;
    unit.unit = "DEMO";
    unit.year = 2026;
    builders::UnitHeaderValues h;
    h.name = "FIRMA & FIUL SRL";
    h.county = below(2) ? "Cluj" : "Bucuresti";
    builders::write_unit_header(unit, h);
    builders::DeclarationValues d;
    d.name = "A <&> B SRL";
    d.manager = "Ion Popescu";
    declaration_ = builders::write_declaration(unit, decl_2026, d);
    static const char* const symbols[] = {"4111", "401", "5311", "4099", "8035", "105", "601", "707", "411101"};
    std::vector<builders::Account> accounts;
    for (int i = static_cast<int>(below(8)); i > 0; --i) {
      builders::Account a;
      a.symbol = symbols[below(std::size(symbols))];
      a.opening_debit = below(100000) / 100.0;
      a.opening_credit = below(3) == 0 ? below(100000) / 100.0 : 0;
      a.debit[below(12)] = below(1000000) / 100.0;
      a.credit[below(12)] = below(1000000) / 100.0;
      accounts.push_back(a);
    }
    builders::write_account_archive(unit, accounts);
    static const uint8_t types[] = {8, 9, 11, 12, 16, 18, 21, 22, 29};
    std::vector<builders::BeneficiaryValues> beneficiaries;
    for (int i = static_cast<int>(below(6)); i > 0; --i)
      beneficiaries.push_back({.income_type = types[below(std::size(types))],
                               .cnp = 1800101221144.0 + below(1000),
                               .name = "Ion & <Fiul>",
                               .first_amount = below(100000) * 1.0,
                               .second_amount = below(100000) * 1.0,
                               .base = below(100000) * 1.0,
                               .tax = below(10000) * 1.0});
    builders::write_beneficiaries(unit, beneficiaries);
    (void)sb;
    return in;
  }

  void damage(const fs::path& file) {
    std::string bytes = harness::read_file(file);
    switch (below(7)) {
      case 0:  // bytes flipped
        for (int i = 1 + static_cast<int>(below(8)); i > 0 && !bytes.empty(); --i)
          bytes[below(static_cast<uint32_t>(bytes.size()))] ^= static_cast<char>(1u << below(8));
        break;
      case 1:  // bytes set to values that mean something to a reader
        for (int i = 1 + static_cast<int>(below(4)); i > 0 && !bytes.empty(); --i) {
          static const char odd[] = {0, 1, 9, 10, 13, 26, 31, ' ', '&', '<', '\'', '"', 127, '\xFF', '\x80', '\\'};
          bytes[below(static_cast<uint32_t>(bytes.size()))] = odd[below(sizeof odd)];
        }
        // A beneficiary's income type, any byte.
        if (file.filename() == "26IGDEMO.BAL" && bytes.size() >= 92)
          bytes[92 * below(static_cast<uint32_t>(bytes.size() / 92))] = static_cast<char>(below(256));
        break;
      case 2:  // a double no real file holds, at an amount's place or anywhere
      case 3: {
        if (bytes.size() < 8) break;
        double v = kOddDoubles[below(std::size(kOddDoubles))];
        size_t at;
        if (file.filename() == "ANTEDEMO.BAL" && below(2) == 0)
          at = 58;  // the fiscal code
        else if (file.filename() == "26AADEMO.BAL" && bytes.size() >= 48 + 212 && below(2) == 0)
          at = 48 + 212 * below(static_cast<uint32_t>((bytes.size() - 48) / 212)) + 4 + 8 * below(26);
        else if (file.filename() == "26IGDEMO.BAL" && bytes.size() >= 92 && below(2) == 0)  // the code, an amount
          at = 92 * below(static_cast<uint32_t>(bytes.size() / 92)) + (below(5) == 0 ? 1 : 59 + 8 * below(4));
        else
          at = below(static_cast<uint32_t>(bytes.size() - 7));
        if (at + 8 <= bytes.size()) std::memcpy(bytes.data() + at, &v, 8);
        break;
      }
      case 4:  // cut
        bytes.resize(below(static_cast<uint32_t>(bytes.size() + 1)));
        break;
      case 5: {  // grown by whole records or by odd bytes
        uint32_t record = file.filename() == "26IGDEMO.BAL" ? 92 : 212;
        uint32_t n = below(2) ? record * (1 + below(3)) : 1 + below(300);
        for (uint32_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(rng_()));
        break;
      }
      case 6:  // control characters in a text
        for (int i = 1 + static_cast<int>(below(6)); i > 0 && !bytes.empty(); --i)
          bytes[below(static_cast<uint32_t>(std::min<size_t>(bytes.size(), 400)))] = static_cast<char>(below(32));
        break;
    }
    harness::write_file(file, bytes);
  }

  static std::string check_output(Sandbox& sb, const Input& in) {
    fs::path dir = sb.drive('C') / "xml";
    if (!fs::exists(dir)) return {};
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      std::string name = e.path().filename().string();
      if (name.size() < 4 || name.substr(name.size() - 4) != ".xml") return "a file left beside the declaration: " + name;
      std::string text = harness::read_file(e.path());
      for (const char* word : {">nan<", ">-nan<", ">inf<", ">-inf<"})
        if (text.find(word) != std::string::npos) return std::string("the declaration holds ") + word;
      // The first step leaves the document open for the pieces after it.
      if (!in.program->quarterly) text += "</MasterFiles></AuditFile>";
      xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "d406.xml", nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
      if (!doc) {
        const xmlError* err = xmlGetLastError();
        return std::string("not well formed: ") + (err && err->message ? err->message : "?");
      }
      xmlFreeDoc(doc);
    }
    return {};
  }

  void keep(Sandbox& sb, int number, const Input& in, const char* params, const std::string& problem) {
    fs::path to = findings_ / ("finding-" + std::to_string(number));
    fs::create_directories(to);
    fs::copy(sb.drive('C'), to / "c", fs::copy_options::recursive);
    harness::write_file(to / "what.txt", std::string(in.program->name) + " C '" + params + "' keys '" + in.keys +
                                             "'\n" + problem + "\n");
    std::fprintf(stderr, "fuzz: finding %d (%s): %s\n", number, in.program->name, problem.substr(0, 400).c_str());
  }

  std::mt19937_64 rng_;
  fs::path findings_;
  fs::path declaration_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_d406 <seconds> [seed] [findings folder]\n");
    return 2;
  }
  double seconds = std::atof(argv[1]);
  uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : static_cast<uint64_t>(std::random_device{}());
  fs::path findings = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "fuzz_d406_findings";
  xmlInitParser();

  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::atomic<int> tried{0}, found{0};
  unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      Fuzzer f(seed * 1000003 + w, findings);
      while (std::chrono::steady_clock::now() < until) {
        int n = tried++;
        if (!f.one(n)) ++found;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::printf("fuzz: %d inputs tried (seed %llu, %u workers, %.0f s), %d findings\n", tried.load(),
              static_cast<unsigned long long>(seed), workers, seconds, found.load());
  return found > 0 ? 1 : 0;
}
