// The partner indexes at the size a ledger file can reach (65,535 records):
// the supplier index by ordinal and the document index of a month's lines,
// and searches of a 50,000-firm VAT-on-collection register, read once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "auditfile/indexes/ledger_indexes.h"
#include "auditfile/indexes/vat_register.h"
#include "builders/partner_builders.h"

namespace {

// The most a uint16_t holds: supplier codes run from 1 to 65,535 and none wraps to 0.
constexpr uint32_t kRecords = 65535;

// A fixed scramble of 0..n-1.
uint32_t scrambled(uint32_t i, uint32_t n) { return static_cast<uint32_t>((uint64_t{i} * 40503u + 7) % n); }

// The records are built in memory ahead of the loop, so the time is that of the index alone.
void BM_SupplierIndex(benchmark::State& state) {
  PartnerFile<supplier_record> f{"26FRDEMO.HHH", {}};
  for (uint32_t i = 0; i < kRecords; ++i)
    f.records.push_back(builders::make(builders::SupplierValues{
        .code = static_cast<uint16_t>(i + 1), .name = "FURNIZOR", .ordinal = static_cast<uint16_t>(scrambled(i, kRecords) + 1)}));
  for (auto _ : state) benchmark::DoNotOptimize(auditfile::partner_index(f));
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SupplierIndex)->Unit(benchmark::kMillisecond);

void BM_DocumentIndex(benchmark::State& state) {
  PartnerFile<supplier_document> f{"26FFDEMO.F01", {}};
  for (uint32_t i = 0; i < kRecords; ++i)
    f.records.push_back(builders::supplier_line({.partner = static_cast<uint16_t>(scrambled(i, 5000) + 1),
                                                 .number = 100000 + i / 2,
                                                 .line = static_cast<uint16_t>(i % 2 + 1)}));
  for (auto _ : state) benchmark::DoNotOptimize(auditfile::document_index(f));
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DocumentIndex)->Unit(benchmark::kMillisecond);

void BM_RegisterSearch(benchmark::State& state) {
  std::vector<builders::RegisterFirm> firms;
  // Codes rise in steps of 37, so the code one above a firm's is never in the register; the search
  // loop relies on this for its misses.
  for (uint32_t i = 0; i < 50000; ++i) firms.push_back({10000000u + 37u * i, "FIRMA DEMO SRL", {{1, 1, 2026}}});
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "partners_bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "TVAI.FFF", std::ios::binary) << builders::vat_register_file(firms);
  auditfile::VatRegister reg;
  // Opened once, ahead of the loop, so the time covers searches only.
  reg.open((dir.string() + "/").c_str());
  uint32_t i = 0;
  for (auto _ : state) {
    // Even i asks for a listed code, odd i for one just above it: i = 0 finds 10000000, i = 1
    // misses with 10000038. As 50,000 is even, the wrap keeps this alternation.
    benchmark::DoNotOptimize(reg.cauta(10000000u + 37u * (i % 50000) + i % 2));  // found, then not
    ++i;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RegisterSearch);

}  // namespace
