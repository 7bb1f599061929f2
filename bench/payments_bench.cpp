// The payments steps at scale, run as the programs they are: a unit of
// 50,000 customers and 50,000 suppliers whose cash and bank register holds
// 200,000 entries a month and a compensation for every fifty in its
// journal, against the physical floor measured in the same run: `cat` of
// every file the program reads and `dd` writing the bytes it appends, left
// to the page cache (x_floor) and synced (x_durable), as the step makes
// what it appends durable.
//
//   payments_bench                     the monthly step audflcl3 and the
//                                      quarter totals audflm00
//   PAYMENTS_BENCH_ENTRIES=n           another register size
//   SUITE_BENCH_SMALL=1                2,000 entries, one round
//   PAYMENTS_BENCH_ROUNDS=n            rounds counted (default 9), after one
//                                      that is not
//   PAYMENTS_BENCH_KEEP=1              keeps the generated unit, and beside
//                                      each step's D406 file its bytes
//                                      before the step (.before) and after
//                                      its last run (.after)
//   SUITE_BIN_DIR                      where the programs are
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builders/declaration_files.h"
#include "records/journal.h"
#include "builders/partner_builders.h"
#include "builders/unit_files.h"
#include "bench/program_bench.h"
#include "reference/unit_chart.h"
#include "tests/harness/d406_prefix.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kPartners = 50000;

uint32_t entries_per_month() {
  const char* n = std::getenv("PAYMENTS_BENCH_ENTRIES");
  return n ? static_cast<uint32_t>(std::strtoul(n, nullptr, 10)) : bench::small_run() ? 2000 : 200000;
}

fs::path bin_dir() {
  const char* d = std::getenv("SUITE_BIN_DIR");
  return d ? fs::path(d) : fs::path(SUITE_BIN_DIR_DEFAULT);
}

// A fixed scramble of 0..n-1.
uint32_t scrambled(uint32_t i, uint32_t n) { return static_cast<uint32_t>((uint64_t{i} * 40503u + 7) % n); }

void write_bytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The unit DEMO of 2026 under <root>/c, drive C.
struct BenchUnit {
  fs::path root = fs::temp_directory_path() / ("payments_bench." + std::to_string(getpid()));
  fs::path drive = root / "c";
  fs::path data = drive / "GLX70" / "DEMO";
  fs::path d406_dir = drive / "xml" / "12345674";
  fs::path keys = root / "keys";
  std::vector<fs::path> inputs;  // every file a step reads

  BenchUnit() {
    builders::UnitFiles unit;
    unit.data_folder = data;
    unit.unit = "DEMO";
    unit.year = 2026;
    fs::create_directories(data);
    inputs.push_back(builders::write_unit_header(unit, {}));
    inputs.push_back(builders::write_declaration(unit, decl_2026, {}));

    std::vector<reference::unit_chart_record> chart;
    for (const char* a : {"4111", "401", "5311", "5121", "581", "421", "4423", "4315", "444"}) {
      auto c = builders::zeroed<reference::unit_chart_record>();
      c.account = builders::account(a);
      std::memset(c.unread_4, ' ', 28);
      std::memcpy(c.unread_4, "CONT DIN PLANUL UNITATII", 24);
      chart.push_back(c);
    }
    inputs.push_back(data / "26CONT00.BAL");
    write_bytes(inputs.back(), builders::bytes_of(chart));

    std::vector<customer_record> customers;
    std::vector<supplier_record> suppliers;
    for (uint32_t i = 0; i < kPartners; ++i) {
      uint16_t code = static_cast<uint16_t>(i + 1);
      uint16_t rank = static_cast<uint16_t>(scrambled(i, kPartners) + 1);
      std::string fiscal = "RO" + std::to_string(10000000 + i);
      customers.push_back(builders::make(builders::CustomerValues{
          .code = code, .name = "CLIENT DEMO " + std::to_string(i) + " SRL", .fiscal_code = fiscal, .name_rank = rank}));
      bool eu = i % 10 == 0;
      suppliers.push_back(builders::make(builders::SupplierValues{.code = code,
                                                                  .name = "FURNIZOR & FIU " + std::to_string(i),
                                                                  .fiscal_code = eu ? "DE" + std::to_string(i) : fiscal,
                                                                  .category = static_cast<uint8_t>(eu ? 2 : 1),
                                                                  .ordinal = rank}));
    }
    inputs.push_back(drive / "CST5" / "DEMO" / "26CLDEMO.HHH");
    write_bytes(inputs.back(), builders::bytes_of(customers));
    inputs.push_back(drive / "SPL5" / "DEMO" / "26FRDEMO.HHH");
    write_bytes(inputs.back(), builders::bytes_of(suppliers));

    // Receipts from customers, payments to suppliers, and transfers without
    // partner, in cash and at the bank, over the quarter's three months,
    // each posted by a note of the month's journal (its date, accounts,
    // amount and partner), as the step finds a payment's note.
    uint32_t n = entries_per_month();
    std::vector<fs::path> journals;
    for (int month = 4; month <= 6; ++month) {
      std::vector<cash_bank_entry> reg;
      std::vector<journal_entry> notes;
      reg.reserve(n);
      notes.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        auto e = builders::zeroed<cash_bank_entry>();
        uint16_t partner = static_cast<uint16_t>(scrambled(i, kPartners) + 1);
        e.register_kind = i % 4 == 0 ? kCashRegister : kBankRegister;
        e.day = static_cast<uint8_t>(i % 28 + 1);
        e.document_number = 100000 + i;
        e.amount = 100.0 * (i % 5000) + 37;
        switch (i % 5) {
          case 0:
          case 1:
            e.side = kRegisterDebit;
            e.debit_account = builders::account(e.register_kind == kCashRegister ? "5311" : "5121");
            e.credit_account = builders::account("4111");
            e.customer_code = partner;
            break;
          case 2:
          case 3:
            e.side = kRegisterCredit;
            e.debit_account = builders::account("401");
            e.credit_account = builders::account(e.register_kind == kCashRegister ? "5311" : "5121");
            e.supplier_code = partner;
            break;
          default:
            e.side = kRegisterCredit;
            e.debit_account = builders::account(i % 2 ? "4423" : "421");
            e.credit_account = builders::account("5121");
            break;
        }
        reg.push_back(e);
        auto note = builders::zeroed<journal_entry>();
        note.number = static_cast<uint16_t>(1000 + i % 60000);  // never a partner documents' note (905, 915)
        note.debit = e.debit_account;
        note.credit = e.credit_account;
        note.amount = e.amount;
        note.day = e.day;
        note.month = static_cast<uint8_t>(month);
        note.year = 26;
        note.partner = e.supplier_code ? e.supplier_code : e.customer_code;
        notes.push_back(note);
      }
      // One compensation for every fifty entries: a partner's invoice as a
      // supplier set against its own as a customer, 401 = 4111 in a note
      // of its own, which the step finds in the journal and writes after
      // the register's payments.
      for (uint32_t k = 0; k < n / 50; ++k) {
        auto note = builders::zeroed<journal_entry>();
        note.number = static_cast<uint16_t>(61000 + k % 4500);
        note.debit = builders::account("401");
        note.credit = builders::account("4111");
        note.amount = 100.0 * (k % 3000) + 51;
        note.day = static_cast<uint8_t>(k % 28 + 1);
        note.month = static_cast<uint8_t>(month);
        note.year = 26;
        note.partner = static_cast<uint16_t>(scrambled(k * 7, kPartners) + 1);
        notes.push_back(note);
      }
      char name[16];
      std::snprintf(name, sizeof name, "26CBDEMO.L%02d", month);
      inputs.push_back(data / name);
      write_bytes(inputs.back(), builders::bytes_of(reg));
      std::snprintf(name, sizeof name, "26DDDEMO.L%02d", month);
      journals.push_back(data / name);
      write_bytes(journals.back(), builders::bytes_of(notes));
    }
    inputs.insert(inputs.end(), journals.begin(), journals.end());
    fs::create_directories(d406_dir);
    fs::create_directories(root / "work");
    // Enter at both prompts of a step, and the key its end waits for.
    write_bytes(keys, "\r\rk");
  }
  ~BenchUnit() {
    if (!keep()) fs::remove_all(root);
  }
  static bool keep() { return std::getenv("PAYMENTS_BENCH_KEEP") != nullptr; }

  fs::path d406(int month) const { return d406_dir / ("406_0" + std::to_string(month) + "26.xml"); }
  fs::path kept(int month, const char* suffix) const { return d406(month).string() + suffix; }

  // Runs a program for a month, the file reset to what the earlier pieces
  // leave for it (the bytes they write for a unit without books of the
  // period, as the step checks them); `opening` receives its size.
  bench::ProcessRun run_step(const std::string& program, int month, uintmax_t& opening) const {
    harness::D406Unit period;
    period.month = month;
    opening = harness::write_d406_before(d406(month), program, period).size();
    if (keep()) fs::copy_file(d406(month), kept(month, ".before"), fs::copy_options::overwrite_existing);
    char params[64];
    std::snprintf(params, sizeof params, "DEMO%02d26001C:\\GLX70\\DEMO\\", month);
    // Dirty pages of the file reset above, or of the floor's file, are
    // written back before the clock starts.
    bench::settle();
    return bench::run_process({(bin_dir() / program).string(), "C", params}, root / "work", keys,
                              {"DRIVE_C=" + drive.string(), "SystemDrive=C:", "HOME=" + (root / "home").string()});
  }
};

const BenchUnit& unit() {
  static BenchUnit u;
  return u;
}

// A step as the benchmark runs it: the program, its month, the files it
// reads.
struct Step {
  const char* program;
  int month;
  std::vector<fs::path> read;
};

// What the rounds measured of a step.
struct StepFigures {
  bench::Rounds rounds;
  uintmax_t written = 0;
  int failed_status = 0;  // the exit code of a run that failed, which ends the step's rounds
};

uint32_t rounds() {
  const char* n = std::getenv("PAYMENTS_BENCH_ROUNDS");
  return n ? std::max<uint32_t>(1, static_cast<uint32_t>(std::strtoul(n, nullptr, 10)))
           : static_cast<uint32_t>(bench::rounds_or_one(bench::kShortProgramRounds));
}

// Every step's rounds, interleaved: each round runs every step and, next
// to it, its floor, so that whatever else the machine does in a round
// weighs on both; every other round takes the floor first, so that a
// load that rises or falls through a round favours neither. A first
// round, not counted, leaves each program and its inputs in the page
// cache as every later round finds them.
std::vector<StepFigures> measure_all(const std::vector<Step>& steps) {
  const BenchUnit& u = unit();
  std::vector<StepFigures> out(steps.size());
  const uint32_t n = rounds();
  for (uint32_t round = 0; round <= n; ++round) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& st = steps[i];
      if (out[i].failed_status != 0) continue;
      // The bytes the floor writes are those of the step's own run: the
      // warm-up round learns them.
      auto run = [&] {
        uintmax_t opening = 0;
        bench::ProcessRun r = u.run_step(st.program, st.month, opening);
        std::error_code ec;
        uintmax_t size = fs::file_size(u.d406(st.month), ec);
        if (r.status != 0 || ec || size < opening) {
          out[i].failed_status = r.status != 0 ? r.status : -1;
          r.status = out[i].failed_status;
        }
        out[i].written = out[i].failed_status != 0 ? 0 : size - opening;
        // Its pages, still to be written back, are dropped so that dd
        // does not wait for them (kept, the step has made them durable).
        if (BenchUnit::keep())
          fs::rename(u.d406(st.month), u.kept(st.month, ".after"), ec);
        else
          fs::remove(u.d406(st.month));
        return r;
      };
      // Each step makes what it appends durable before it ends: the floor
      // of cached writes and the durable one, both.
      auto floor = [&] { return out[i].rounds.durable_floor(st.read, out[i].written, u.root); };
      if (round == 0)
        out[i].rounds.warm_up(run, floor, st.read);
      else
        out[i].rounds.pair(run, floor, st.read);
    }
  }
  return out;
}

// Header, declaration, chart, customers, suppliers, April's register and
// journal for audflcl3; header, customers, suppliers and the quarter's three
// registers and three journals (read for the compensations) for audflm00.
const std::vector<StepFigures>& figures() {
  static const std::vector<StepFigures> f = [] {
    const BenchUnit& u = unit();
    std::vector<fs::path> monthly(u.inputs.begin(), u.inputs.begin() + 6);
    monthly.push_back(u.inputs[8]);
    std::vector<fs::path> quarter{u.inputs[0], u.inputs[3], u.inputs[4], u.inputs[5],
                                  u.inputs[6], u.inputs[7], u.inputs[8], u.inputs[9], u.inputs[10]};
    return measure_all({{"audflcl3", 4, monthly}, {"audflm00", 6, quarter}});
  }();
  return f;
}

// A step's rounds reported: the figures every benchmark reports
// (bench/program_bench.h), with the bytes written, the register's size and
// the peak memory.
void report(benchmark::State& state, size_t step) {
  const StepFigures& f = figures()[step];
  const bench::Rounds& r = f.rounds;
  if (f.failed_status != 0) {
    state.SkipWithError(("the step ended with status " + std::to_string(f.failed_status)).c_str());
    return;
  }
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(r.wall[i++ % r.wall.size()]);
  bench::floor_counters(state, r);
  state.counters["written_MB"] = static_cast<double>(f.written) / 1e6;
  state.counters["entries"] = entries_per_month();
  state.counters["peak_MB"] = static_cast<double>(r.peak_kb) / 1024;
}

void BM_audflcl3(benchmark::State& state) { report(state, 0); }
BENCHMARK(BM_audflcl3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds());

void BM_audflm00(benchmark::State& state) { report(state, 1); }
BENCHMARK(BM_audflm00)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds());

}  // namespace
