// The suite's table of editions and the one period check of its programs.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "toolkit/editions.h"
#include "toolkit/files.h"
#include "toolkit/globals.h"

namespace editions {

namespace {

// The months of the declaration record's editions: 2024 to July 2025, August
// to December 2025, from 2026.
constexpr uint32_t kA1 = 202401, kA2 = 202507, kB1 = 202508, kB2 = 202512, kC1 = 202601;

template <size_t N>
constexpr Job job(const char* what, const Span (&spans)[N], bool by_year = false) {
  return {what, by_year, spans, N};
}
// A job whose periods without a program of its own have another's.
template <size_t N>
constexpr Job job_or(const char* what, const Span (&spans)[N], const Job& instead, const char* launcher,
                     const char* makes) {
  return {what, false, spans, N, &instead, launcher, makes};
}
constexpr char kWorks[] = "lucreaza pentru";

// Programs bound to the declaration record of their period.
constexpr Span kHub[] = {{"dchubk24", kA1, kA2}, {"dchubk25", kB1, kB2}, {"dchubk26", kC1, kOpen}};
constexpr Span kEditor[] = {{"identc25", kA1, kA2}, {"identcz5", kB1, kB2}, {"identc26", kC1, kOpen}};
constexpr Span kTreasury[] = {{"budpay24", kA1, kA2}, {"budpay25", kB1, kB2}, {"budpay26", kC1, kOpen}};
// The D406 from the balance: generation A, B, C by the record; the
// quarterly generations L (the record of August-December 2025) and M.
constexpr Span kFirstStep[] = {{"AUDFLAL1", kA1, kA2}, {"audflbl1", kB1, kB2}, {"audflcl1", kC1, kOpen}};
constexpr Span kJournalStep[] = {{"AUDFLAL2", kA1, kA2}, {"audflbl2", kB1, kB2}, {"audflcl2", kC1, kOpen}};
constexpr Span kPaymentsStep[] = {{"audflal3", kA1, kA2}, {"audflbl3", kB1, kB2}, {"audflcl3", kC1, kOpen}};
constexpr Span kTaxTable[] = {{"audflal4", kA1, kA2}};
constexpr Span kCompleteMonthly[] = {{"audflal", kA1, kA2}, {"audflbl", kB1, kB2}, {"audflcl", kC1, kOpen}};
constexpr Span kCompleteQuarterly[] = {{"audflalt", kA1, kA2}, {"audflblt", kB1, kB2}, {"audflclt", kC1, kOpen}};
constexpr Span kQuarterTotals[] = {{"audfll00", kB1, kB2}, {"audflm00", kC1, kOpen}};
// The D406 launchers without a menu, by the record they read: the monthly
// chain (generation A, B, C) and the quarterly one (L, M).
constexpr Span kMonthlyChain[] = {{"runr416l", kA1, kA2}, {"runr406l", kB1, kB2}, {"runr426l", kC1, kOpen}};
constexpr Span kQuarterlyChain[] = {{"runr4062", kB1, kB2}, {"runr4162", kC1, kOpen}};
// The D406 launchers with a menu serve every form's periods, each on the
// record of its period's form.
constexpr Span kMonthlyMenu[] = {{"runr4061", kA1, kOpen}};
constexpr Span kQuarterlyMenu[] = {{"runr406t", kB1, kOpen}};
constexpr Span kQuarterFirstStep[] = {{"audfll01", kB1, kB2}, {"audflm01", kC1, kOpen}};
constexpr Span kQuarterJournal[] = {{"audfll02", kB1, kB2}, {"audflm02", kC1, kOpen}};
constexpr Span kQuarterPayments0[] = {{"audfll_0", kB1, kB2}, {"audflm_0", kC1, kOpen}};
constexpr Span kQuarterPayments1[] = {{"audfll_1", kB1, kB2}, {"audflm_1", kC1, kOpen}};
constexpr Span kQuarterPayments2[] = {{"audfll_2", kB1, kB2}, {"audflm_2", kC1, kOpen}};
// The VAT chain by its rates and forms.
constexpr Span kVatBase[] = {{"vtxbva24", 202410, kA2}, {"vtxbva25", kB1, kB2}, {"vtxbva26", kC1, kOpen}};
constexpr Span kD394Entry[] = {{"vde39425", kB1, kB2}, {"vde39426", kC1, kOpen}};
constexpr Span kD394Writer[] = {{"vxm39425", kB1, kB2}, {"vxm39426", kC1, kOpen}};
constexpr Span kD394Control[] = {{"vcklwa25", kB1, kB2}, {"vcklwa26", kC1, kOpen}};
constexpr Span kD394Conversion[] = {{"vimpwa25", kB1, kOpen}};
// The yearly D205 at the year's dividend rate.
constexpr Span kD205[] = {{"ben20524", 202401, 202412}, {"ben20525", 202501, 202512}, {"ben20526", kC1, kOpen}};
// The financial statements by the year's forms.
constexpr Span kAnnualLarge[] = {{"fsgy2024", 202401, 202412}, {"fsgy2025", 202501, kOpen}};
constexpr Span kAnnualSmall[] = {{"fssy2024", 202401, 202412}, {"fssy2025", 202501, kOpen}};
constexpr Span kAnnualMicro[] = {{"fsmy2024", 202401, 202412}, {"fsmy2025", 202501, kOpen}};
constexpr Span kHalfYearSmall[] = {{"fssh2025", 202501, kOpen}};
constexpr Span kHalfYearMicro[] = {{"fsmh2025", 202501, kOpen}};
constexpr Span kQuarterSmall[] = {{"fssq2025", 202501, kOpen}};
constexpr Span kQuarterMicro[] = {{"fsmq2025", 202501, kOpen}};

constexpr char kStatements[] = "face situatiile";

// Before the quarterly chain (August 2025), a quarterly filer's D406 is
// the complete file of balances, which runr36 starts.
constexpr Job kCompleteQuarterlyJob = job(kWorks, kCompleteQuarterly);
constexpr char kRunr36[] = "runr36";
constexpr char kBalancesFile[] = "Fisierul trimestrial (numai cu solduri)";
template <size_t N>
constexpr Job quarterly_job(const Span (&spans)[N]) {
  return job_or(kWorks, spans, kCompleteQuarterlyJob, kRunr36, kBalancesFile);
}

constexpr Job kJobs[] = {
    job(kWorks, kHub),
    job(kWorks, kEditor),
    job(kWorks, kTreasury),
    job(kWorks, kFirstStep),
    job(kWorks, kJournalStep),
    job(kWorks, kPaymentsStep),
    job(kWorks, kTaxTable),
    job(kWorks, kCompleteMonthly),
    kCompleteQuarterlyJob,
    quarterly_job(kQuarterTotals),
    quarterly_job(kQuarterFirstStep),
    quarterly_job(kQuarterJournal),
    quarterly_job(kQuarterPayments0),
    quarterly_job(kQuarterPayments1),
    quarterly_job(kQuarterPayments2),
    job(kWorks, kMonthlyChain),
    quarterly_job(kQuarterlyChain),
    job(kWorks, kMonthlyMenu),
    quarterly_job(kQuarterlyMenu),
    job(kWorks, kVatBase),
    job(kWorks, kD394Entry),
    job(kWorks, kD394Writer),
    job(kWorks, kD394Control),
    job(kWorks, kD394Conversion),
    job("face declaratia 205 a", kD205, true),
    job(kStatements, kAnnualLarge, true),
    job(kStatements, kAnnualSmall, true),
    job(kStatements, kAnnualMicro, true),
    job(kStatements, kHalfYearSmall, true),
    job(kStatements, kHalfYearMicro, true),
    job(kStatements, kQuarterSmall, true),
    job(kStatements, kQuarterMicro, true),
};

constexpr const char* kMonths[12] = {"ianuarie", "februarie", "martie",     "aprilie",   "mai",      "iunie",
                                     "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};

std::string month_text(uint32_t at) { return std::string(kMonths[at % 100 - 1]) + " " + std::to_string(at / 100); }

}  // namespace

const char* program_for(const Job& job, unsigned year, unsigned month);

namespace {

// What serves `period` for `job`: the line that names its program, or that
// none does and what is made in its stead.
std::string serving_text(const Job& job, const char* period, unsigned year, unsigned month) {
  if (const char* serving = program_for(job, year, month))
    return std::string("Pentru ") + period + " folositi " + serving + ".";
  std::string line = std::string("Pentru ") + period + " nu exista program.";
  if (const char* other = job.instead ? program_for(*job.instead, year, month) : nullptr)
    line += std::string("\n") + job.instead_makes + " il face " + job.instead_launcher + " (" + other + ").";
  return line;
}

}  // namespace

const Job* jobs(size_t& count) {
  count = std::size(kJobs);
  return kJobs;
}

const Job* job_of(const char* program, const Span** span) {
  for (const Job& j : kJobs)
    for (size_t i = 0; i < j.span_count; ++i)
      if (std::strcmp(j.spans[i].program, program) == 0) {
        if (span) *span = &j.spans[i];
        return &j;
      }
  return nullptr;
}

const char* program_for(const Job& job, unsigned year, unsigned month) {
  // A month outside the calendar (a program giving 0 or 13 a meaning of
  // its own) stands for its year's first or last.
  month = month < 1 ? 1 : month > 12 ? 12 : month;
  const uint32_t at = job.by_year ? year * 100 + 1 : year * 100 + month;
  for (size_t i = 0; i < job.span_count; ++i)
    if (at >= job.spans[i].from && at <= job.spans[i].to) return job.spans[i].program;
  return nullptr;
}

std::string served_text(const Job& job, const Span& s) {
  const uint32_t y1 = s.from / 100, y2 = s.to / 100;
  if (job.by_year) {
    if (s.to == kOpen) return "anilor din " + std::to_string(y1);
    if (y1 == y2) return "anului " + std::to_string(y1);
    return "anilor " + std::to_string(y1) + "-" + std::to_string(y2);
  }
  if (s.to == kOpen) return "perioadele din " + month_text(s.from);
  if (y1 == y2) return std::string(kMonths[s.from % 100 - 1]) + "-" + month_text(s.to);
  return month_text(s.from) + " - " + month_text(s.to);
}

void refuse_unserved_period(const char* program, int argc, char** argv) {
  const Span* span = nullptr;
  const Job* job = job_of(program, &span);
  if (!job || argc != 3) return;
  const char* ps = argv[2];
  auto digits = [&](size_t at) {
    return std::strlen(ps) >= at + 2 && ps[at] >= '0' && ps[at] <= '9' && ps[at + 1] >= '0' && ps[at + 1] <= '9';
  };
  if (!digits(4) || !digits(6)) return;
  const unsigned month = static_cast<unsigned>((ps[4] - '0') * 10 + ps[5] - '0');
  const unsigned year = 2000u + static_cast<unsigned>((ps[6] - '0') * 10 + ps[7] - '0');
  // A month outside the calendar is the program's to refuse (or to read
  // as it gives it a meaning of its own).
  if (!job->by_year && (month < 1 || month > 12)) return;
  const char* serving = program_for(*job, year, month);
  if (serving == span->program) return;
  char period[16];
  if (job->by_year)
    std::snprintf(period, sizeof period, "anul %u", year);
  else
    std::snprintf(period, sizeof period, "%02u/%04u", month, year);
  const std::string served = served_text(*job, *span);
  fail_fast("\nProgramul %s %s %s.\n%s", program, job->what, served.c_str(),
            serving_text(*job, period, year, month).c_str());
}

std::string serving_line(const char* program, unsigned year, unsigned month) {
  const Job* job = job_of(program);
  char period[16];
  std::snprintf(period, sizeof period, "%02u/%04u", month, year);
  if (!job) return std::string("Pentru ") + period + " folositi " + program + ".";
  return serving_text(*job, period, year, month);
}

bool quarter_end(unsigned month) { return month >= 3 && month <= 12 && month % 3 == 0; }

void refuse_unless_quarter_end(const char* message) {
  const unsigned month = start.ILUNA;
  if (quarter_end(month)) return;
  if (month < 1 || month > 12) fail_fast("%s", message);
  const unsigned last = (month + 2) / 3 * 3;
  fail_fast("%s\nTrimestrul lunii %02u/%04u se face cu luna %02u: %.4s%02u%.2s%02u%u%s", message, month,
            static_cast<unsigned>(start.IANUL), last, start.unit_code, last, start.year_chars,
            static_cast<unsigned>(start.margine_stanga), static_cast<unsigned>(start.tip_prn), start.pathd);
}

}  // namespace editions
