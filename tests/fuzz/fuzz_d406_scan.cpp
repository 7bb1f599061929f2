// The D406 reader against the general validator (libxml2 with the
// published schema) on mutations of a valid file, for a bounded time. Each
// input is the sample unit's January file, or an input made from it that
// both accepted, changed a few times: bits flipped, bytes set to ones that
// mean something to XML, tokens inserted (references, comments, PIs,
// CDATA, attributes, prefixes, byte sequences that are not UTF-8, the
// schema's element names as tags), ranges of elements deleted, doubled or
// swapped, texts replaced by values on a type's edges. A finding is:
//   - the reader accepting (kDone) what the general validator refuses;
//   - the reader read in parts at each Transaction, Invoice and Payment
//     ending otherwise than read in one sequence, or with other events, or
//     a part's reader refusing a part of a text the whole reader accepts.
// The inputs of a finding are kept under the findings folder. Prints the
// number of inputs tried; exits 1 when anything was found.
//
//   fuzz_d406_scan <seconds> [seed] [findings folder]
//   fuzz_d406_scan --seed-file <file>   (writes the sample's file)
//   fuzz_d406_scan --judge <file>       (a finding's file judged again)
//
// Configured with -DSUITE_LIBFUZZER=ON under clang, it is a libFuzzer
// target instead (each input a whole file, a finding an abort), its
// corpus started from the file --seed-file writes in the normal build.
#include <libxml/parser.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "auditfile/readback/d406_readback.h"
#include "tests/auditfile_ledger/d406_scan_judge.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using d406_judge::scan::Status;

// What is wrong with the reader's verdicts on `doc`; empty when nothing.
// `accepted`: whether both accepted it.
std::string problem(const std::string& doc, bool* accepted = nullptr) {
  d406_judge::Recorder whole;
  std::string fault;
  const bool reader = d406_judge::read_sequentially(doc, &whole, &fault) == Status::kDone;
  std::string events, part_fault;
  d406_judge::PartCounts counts;
  const bool parts = d406_judge::read_in_parts(doc, events, &part_fault, &counts) == Status::kDone;
  if (accepted) *accepted = false;
  if (parts != reader)
    return parts ? "read in parts it is accepted, in one sequence not: " + fault
                 : "read in one sequence it is accepted, in parts not: " + part_fault;
  if (reader && events != whole.events) return "read in parts the events differ from one sequence's";
  if (reader && counts.read_again) return "a part's reader refused a part of a text the whole reader accepts";
  if (!reader) return {};
  const readback::D406Readback general = readback::read_d406_text(doc, readback::kSchema, d406_judge::schema_path());
  if (!general.errors.empty()) return "the reader accepts what the schema refuses: " + general.errors.front();
  if (accepted) *accepted = true;
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string p = problem(std::string(reinterpret_cast<const char*>(data), size));
  if (!p.empty()) {
    std::fprintf(stderr, "fuzz_d406_scan: %s\n", p.c_str());
    std::abort();
  }
  return 0;
}

#ifndef SUITE_LIBFUZZER
namespace {

// Tokens that mean something to an XML reader or to the schema.
const std::vector<std::string>& tokens() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> t = {"&amp;",
                                  "&lt;",
                                  "&#x41;",
                                  "&#65;",
                                  "&#0;",
                                  "&#xD;",
                                  "&#32;",
                                  "&#xD800;",
                                  "&foo;",
                                  "&",
                                  "<",
                                  ">",
                                  "]]>",
                                  "<!-- c -->",
                                  "<!-- a -- b -->",
                                  "<?pi x?>",
                                  "<?xml version='1.0'?>",
                                  "<![CDATA[x]]>",
                                  "<![CDATA[ ]]>",
                                  "<!DOCTYPE AuditFile>",
                                  " a='1'",
                                  " xmlns='urn:x'",
                                  " xmlns='mfp:anaf:dgti:d406:declaratie:v1'",
                                  " xmlns:p='mfp:anaf:dgti:d406:declaratie:v1'",
                                  " xsi:nil='true'",
                                  "p:",
                                  ":",
                                  "xsi:",
                                  "</",
                                  "/>",
                                  "\xEF\xBB\xBF",
                                  "\xC0\xAF",
                                  "\xE0\x80\xAF",
                                  "\xED\xA0\x80",
                                  "\xF4\x90\x80\x80",
                                  "\xEF\xBF\xBE",
                                  "\xC8\x99",
                                  "\xC3",
                                  "\x80",
                                  "\x01",
                                  "\r",
                                  "\t",
                                  " ",
                                  "\n",
                                  "-",
                                  "+",
                                  ".",
                                  "E",
                                  "Z",
                                  "T00:00:00",
                                  "+02:00",
                                  "2026-02-29",
                                  "2024-02-29",
                                  "9999999999999999.99",
                                  "0.001",
                                  std::string(257, 'A')};
    for (size_t n = 1; !d406_judge::scan::name_text(static_cast<d406_judge::scan::Name>(n)).empty(); ++n) {
      const std::string name(d406_judge::scan::name_text(static_cast<d406_judge::scan::Name>(n)));
      t.push_back("<" + name + ">");
      t.push_back("</" + name + ">");
      t.push_back("<" + name + ">1</" + name + ">");
    }
    return t;
  }();
  return t;
}

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  void change(std::string& doc) {
    for (int i = 1 + static_cast<int>(below(3)); i > 0 && !doc.empty(); --i) {
      switch (below(8)) {
        case 0:  // a bit flipped
          doc[below(doc.size())] ^= static_cast<char>(1u << below(8));
          break;
        case 1: {  // a byte that means something to XML
          static const char odd[] = {'<', '>', '&', ';', '/', ' ', '\n', '\r', '\t', '\0',   '"',    '\'',   '=',
                                     ':', '!', '?', '-', '.', '+', 'E',  '0',  '9',  '\x80', '\xC0', '\xFF', '\x7F'};
          doc[below(doc.size())] = odd[below(sizeof odd)];
          break;
        }
        case 2:  // a token anywhere
          doc.insert(below(doc.size() + 1), tokens()[below(tokens().size())]);
          break;
        case 3:  // a token at a tag's edge
          doc.insert(edge(doc), tokens()[below(tokens().size())]);
          break;
        case 4: {  // elements deleted: from one tag's edge to another's
          size_t a = edge(doc), b = edge(doc);
          if (a > b) std::swap(a, b);
          if (b - a < 4096) doc.erase(a, b - a);
          break;
        }
        case 5: {  // elements doubled
          size_t a = edge(doc), b = edge(doc);
          if (a > b) std::swap(a, b);
          if (b - a < 4096) doc.insert(b, doc.substr(a, b - a));
          break;
        }
        case 6: {  // two neighbouring ranges swapped
          size_t e[3] = {edge(doc), edge(doc), edge(doc)};
          std::sort(e, e + 3);
          if (e[2] - e[0] < 4096)
            doc =
                doc.substr(0, e[0]) + doc.substr(e[1], e[2] - e[1]) + doc.substr(e[0], e[1] - e[0]) + doc.substr(e[2]);
          break;
        }
        case 7: {  // a text replaced by an edge value
          const size_t gt = doc.find('>', below(doc.size()));
          const size_t lt = gt == std::string::npos ? gt : doc.find('<', gt);
          if (lt == std::string::npos || lt - gt > 300) break;
          static const char* const values[] = {"",           " 1",
                                               "1 ",         "+1",
                                               ".5",         "5.",
                                               "1E2",        "-0",
                                               "1.001",      "12345678901234567.00",
                                               "00001.00",   "2026-1-01",
                                               "2026-02-29", "2024-02-29",
                                               "2026-13-01", "2026-01-01Z",
                                               "12:00:00",   "activ",
                                               "ACTIV",      "c"};
          doc.replace(gt + 1, lt - gt - 1, values[below(std::size(values))]);
          break;
        }
      }
    }
  }

 private:
  size_t below(size_t n) { return static_cast<size_t>(rng_() % n); }
  // A tag's '<' or the place after its '>', at random.
  size_t edge(const std::string& doc) {
    const size_t at = below(doc.size());
    if (below(2)) {
      const size_t lt = doc.find('<', at);
      return lt == std::string::npos ? doc.size() : lt;
    }
    const size_t gt = doc.find('>', at);
    return gt == std::string::npos ? doc.size() : gt + 1;
  }

  std::mt19937_64 rng_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--seed-file") {
    const std::string seed = d406_judge::sample_month();
    if (seed.empty()) return 2;
    harness::write_file(argv[2], seed);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--judge") {
    const std::string p = problem(harness::read_file(argv[2]));
    std::printf("%s\n", p.empty() ? "no finding" : p.c_str());
    return p.empty() ? 0 : 1;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_d406_scan <seconds> [seed] [findings folder]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : std::random_device{}();
  const fs::path findings = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "fuzz_d406_scan_findings";
  xmlInitParser();
  const std::string sample = d406_judge::sample_month();
  if (sample.empty() || !problem(sample).empty()) {
    std::fprintf(stderr, "fuzz_d406_scan: the sample's file not made, or not accepted by both\n");
    return 2;
  }

  // Inputs both accepted, mutated further; the sample stays the first.
  std::vector<std::string> pool{sample};
  std::mutex pool_lock;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::atomic<int> tried{0}, accepted{0}, found{0};
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      Mutator m(seed * 1000003 + w);
      std::mt19937_64 pick(seed + w);
      while (std::chrono::steady_clock::now() < until) {
        std::string doc;
        {
          std::lock_guard<std::mutex> hold(pool_lock);
          doc = pool[pick() % 2 ? 0 : pick() % pool.size()];
        }
        m.change(doc);
        const int number = tried++;
        bool both = false;
        const std::string p = problem(doc, &both);
        if (both) {
          ++accepted;
          std::lock_guard<std::mutex> hold(pool_lock);
          if (pool.size() < 32)
            pool.push_back(doc);
          else
            pool[1 + pick() % (pool.size() - 1)] = doc;
        }
        if (p.empty()) continue;
        ++found;
        const fs::path to = findings / ("finding-" + std::to_string(number));
        fs::create_directories(to);
        harness::write_file(to / "d406.xml", doc);
        harness::write_file(to / "what.txt", p + "\n");
        std::fprintf(stderr, "fuzz_d406_scan: finding %d: %s\n", number, p.substr(0, 400).c_str());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::printf("fuzz_d406_scan: %d inputs tried, %d accepted by both (seed %llu, %u workers, %.0f s), %d findings\n",
              tried.load(), accepted.load(), static_cast<unsigned long long>(seed), workers, seconds, found.load());
  return found > 0 ? 1 : 0;
}
#endif
