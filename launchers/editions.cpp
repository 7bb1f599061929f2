// Each launcher's table of editions and what it does beyond its table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "launchers/launcher.h"
#include "platform/console.h"
#include "platform/process.h"
#include "records/declaration.h"
#include "records/file_names.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/listing.h"

namespace launchers {

namespace {

// Period ranges of the rules.
constexpr Period before(uint16_t y) { return {static_cast<uint16_t>(y - 1), 99}; }  // to: year < y
constexpr Period after(uint16_t y) { return {static_cast<uint16_t>(y + 1), 0}; }    // from: year > y
constexpr Period start_of(uint16_t y) { return {y, 0}; }
constexpr Period end_of(uint16_t y) { return {y, 99}; }

constexpr Rule always(const char* p) { return {kFirst, kLast, p}; }
constexpr Rule year_is(uint16_t y, const char* p) { return {start_of(y), end_of(y), p}; }
constexpr Rule year_below(uint16_t y, const char* p) { return {kFirst, before(y), p}; }
constexpr Rule year_above(uint16_t y, const char* p) { return {after(y), kLast, p}; }
// From a month on, for good.
constexpr Rule from(uint16_t y, uint8_t m, const char* p) { return {{y, m}, kLast, p}; }
// Months of one year.
constexpr Rule months(uint16_t y, uint8_t m1, uint8_t m2, const char* p) { return {{y, m1}, {y, m2}, p}; }

template <size_t N>
constexpr LauncherEdition dispatcher(const Rule (&rules)[N], bool add_exe) {
  LauncherEdition e;
  e.rules = rules;
  e.rule_count = N;
  e.add_exe = add_exe;
  return e;
}

constexpr char kCorupt[] = "\nFisier %s corupt.";
constexpr char kPressEnter[] = "\nApasa Enter...";
constexpr char kQuarterMonthsOnly[] = "\nNumai in luni de incheiere trimestru !";
constexpr char kVariantLine[] = "\nVarianta bilant preluata din optiunea 2 campul 27 este %u";
constexpr char kVariantRefused[] =
    "\nProgramul nu 'stie' sa lucreze decat cu 2 (microentitati) sau 0 (entitati mici) !";
// Where a table names no program: what is missing, and nothing is started.
constexpr char kNoHalfYearProgram[] = "\nNu exista program de bilant semestrial pentru anul %u.";
constexpr char kNoAnnualProgram[] = "\nNu exista program de bilant pentru varianta %u.";

// ---- runr21: the VAT transaction base generator, then a client's converter ----

constexpr Rule kRunr21Rules[] = {
    always("VTXBVA16.EXE"),
    {kFirst, {2016, 6}, "VTXBWA.EXE"},
    year_below(2012, "VTXBVA.EXE"),
    from(2020, 9, "VTXBVA20.EXE"),
    from(2024, 10, "VTXBVA24.EXE"),
    months(2025, 8, 99, "VTXBVA25.EXE"),
    year_above(2025, "VTXBVA26.EXE"),
};

// The clients' codes are the installation's own: the table ships with its
// nine programs and no codes, so it starts nothing until they are filled in.
struct ClientRow {
  char fiscal_code[14];
  const char* program;
};
constexpr ClientRow kClients[] = {
    {"", "CNVX.EXE"}, {"", "CNVX.EXE"}, {"", "CNV6.EXE"}, {"", "CNV7"},      {"", "CNV7P"},
    {"", "CNV7P"},    {"", "CNV8"},     {"", "CNVX0.EXE"}, {"", "CNVX1.EXE"},
};

int runr21_after(const Launch& l, int status) {
  FileName name = patch_name(nume_decl);
  int h = Open(start.pathd, name.c_str(), kModeRead);
  if (file_length(h) < 200) fail_fast(kCorupt, name.c_str());
  char code[13];
  READ(h, code, sizeof code);
  CLOSE(h);
  const char* program = client_program(code);
  if (!program) return status;
  static constexpr LauncherEdition kClientEdition{};
  return start_named(kClientEdition, l, program);
}

// ---- runr02: the declaration data editor ----

// The editor's edition of 2024 to July 2025 is IDENTC25 (its record is the
// one of 2024): 2024 starts it too.
constexpr Rule kRunr02Rules[] = {
    year_above(2007, "IDENTKL8.EXE"), year_is(2010, "IDENTK10.EXE"), year_is(2011, "IDENTK11.EXE"),
    year_is(2012, "IDENTK12.EXE"),    year_above(2012, "IDENTC13.EXE"), year_above(2013, "IDENTC14.EXE"),
    year_above(2015, "IDENTC16.EXE"), year_above(2016, "IDENTC17.EXE"), year_above(2017, "IDENTC18.EXE"),
    year_above(2023, "IDENTC25.EXE"), months(2025, 0, 7, "IDENTC25.EXE"), months(2025, 8, 99, "IDENTCZ5.EXE"),
    year_above(2025, "IDENTC26.EXE"),
};
constexpr const char* kRunr02Models[3] = {"IDENTCL5.EXE", "IDENTCL7.EXE", "IDENTKL7.EXE"};

// Before May 2007 the user says which model of the record applies.
void runr02_before(Launch& l) {
  if (!(l.period <= Period{2007, 4})) return;
  cprintf("\n1.Model vechi (pana in dec/2006)");
  cprintf("\n2.Model nou   (ian/2007-apr/2007)");
  cprintf("\n3.Model nou   (din mai/2007)");
  cprintf("\nOptiune (1,2,3):");
  int x = wherex(), y = wherey();
  StatusLine note;
  for (;;) {
    gotoxy(x, y);
    cprintf("3");
    gotoxy(x, y);
    char answer[8] = {};
    int r = read_digit_choice(answer);
    if (r == 13) {
      l.choice = 3;
      return;
    }
    int v = answer[0] - '0';
    if (r == 0 && v >= 1 && v <= 3) {
      l.choice = v;
      return;
    }
    note.refuse(kNotAnOption);
  }
}

void runr02_choose(Launch& l) {
  if (l.program.empty()) l.program = kRunr02Models[l.choice - 1];
}

// ---- runr09: the half-year statements by year ----

constexpr Rule kRunr09Rules[] = {
    year_below(2006, "FSRH2005"), year_is(2006, "FSRH2006"),    year_is(2007, "FSRH2007"),
    year_is(2008, "FSRH2008"),    year_above(2008, "FSRH2009"), year_above(2009, "FSRH2010"),
    year_above(2010, "FSRH2011"), year_above(2011, "FSRH2012"), year_above(2012, "FSRH2013"),
    year_above(2013, "FSRH2014"), year_above(2015, "FSRH2016"), year_above(2016, "FSRH2017"),
    year_above(2017, "FSRH2018"), year_above(2018, "FSRH2019"), year_above(2019, "FSRH2020"),
    year_above(2020, "FSRH2021"), year_above(2021, "FSRH2022"), year_above(2022, "FSRH2023"),
    year_above(2023, "FSRH2024"), year_above(2024, "FSRH2025"),
};

// 2015 had one program per statements variant (at most 2).
void runr09_choose(Launch& l) {
  if (l.period.year != 2015) return;
  char name[16];
  std::snprintf(name, sizeof name, "FS%cH2015", "RSK"[std::min<unsigned>(l.antet.balance_variant, 2)]);
  l.program = name;
}

// ---- runr10: the newest annual selector of the last five years (fsry2025
// serves 2025 and the years after it, fsry2024 the year 2024) ----

std::string runr10_name(Period p) {
  // The program folder is looked in once per selector: a refusal lists the
  // periods served by asking this for every month of a century.
  static std::map<std::string, bool> installed;
  for (unsigned i = 0; i < 5; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "FSRY%04u", p.year - i);
    auto found = installed.find(name);
    if (found == installed.end())
      found = installed.emplace(name, !plat::find_program(std::string(start.pathp) + name + ".EXE").empty()).first;
    if (found->second) return name;
  }
  return "";
}

// ---- runr32: the quarterly statements by year ----

void runr32_before(Launch&) {
  editions::refuse_unless_quarter_end(kQuarterMonthsOnly);
}

// ---- runr08: the VAT listing and D394 data entry ----

int runr08_after(const Launch& l, int status) {
  static constexpr LauncherEdition kNamesCarryExe{};
  std::string command = program_path(kNamesCarryExe, l.program) + " " + l.first + " " + l.parameter;
  cprintf("\n%s", command.c_str());
  gatov();
  return status;
}

// ---- the statements selectors ----

// The quarterly variant test: small (0) or micro (2); the program of each.
const char* quarterly_variant_program(const Launch& l, const char* small, const char* micro) {
  unsigned v = l.antet.balance_variant;
  cprintf(kVariantLine, v);
  if (v != 0 && v != 2) fail_fast(kVariantRefused);
  cprintf(v == 2 ? " (microentitate)." : " (entitate mica).");
  return v == 2 ? micro : small;
}

void wait_enter(const char* text) {
  cprintf("%s", text);
  MYgetch();
}

void fsrq_choose(Launch& l) {
  l.program = quarterly_variant_program(l, "FSSQ2025", "FSMQ2025");
  wait_enter(kPressEnter);
}

void fsrh_choose(Launch& l) {
  if (l.period.year >= 2025) {
    // The small and the micro editions keep their records under one name:
    // the unit's variant says which edition is its own, and the screen
    // says which one starts and why.
    l.program = quarterly_variant_program(l, "FSSH2025", "FSMH2025");
    cprintf("\nPornesc %s.", l.program.c_str());
    wait_enter(kPressEnter);
    return;
  }
  quarterly_variant_program(l, "", "");
  fail_fast(kNoHalfYearProgram, l.period.year);
}

// The annual statements' programs of one year, by entity class.
struct AnnualPrograms {
  const char* non_profit;
  const char* micro;
  const char* small;
  const char* large;
};
// Non-profit units have no 2025 edition among the suite's statements
// programs: the 2024 one stays the program named for them.
constexpr AnnualPrograms kAnnual2024{"FSMN2024", "FSMY2024", "FSSY2024", "FSGY2024"};
constexpr AnnualPrograms kAnnual2025{"FSMN2024", "FSMY2025", "FSSY2025", "FSGY2025"};

template <const AnnualPrograms& P>
void fsry_choose(Launch& l) {
  struct Kind {
    const char* text;
    const char* program;
  };
  const unit_header& a = l.antet;
  Kind k{nullptr, nullptr};
  if (a.entity_kind == 2)
    k = {"(entitate non profit).", P.non_profit};
  else if (a.balance_variant == 2)
    k = {"(microentitate).", P.micro};
  else if (a.balance_variant == 0)
    k = {"(entitate mica).", P.small};
  else if (a.balance_variant == 3)
    k = {"(entitate mijlocie/mare).", P.large};
  else
    fail_fast(kNoAnnualProgram, a.balance_variant);
  cprintf("\n%s", k.text);
  wait_enter("\nApasa Enter....");
  l.program = k.program;
}

constexpr LauncherEdition selector(const char* title, const char* subtitle, void (*choose)(Launch&)) {
  LauncherEdition e;
  e.title = title;
  e.subtitle = subtitle;
  e.unit = UnitCheck::selector;
  e.add_exe = false;
  e.choose = choose;
  return e;
}

// ---- runr35, runr36: the complete D406 files ----

// A complete file is made whole in one run, under the same name as the
// other kind's file of the month: only the unit's own kind is started, so
// that a finished file of the other kind is never replaced.
template <bool Quarterly>
void complete_file_before(Launch& l) {
  // A period no form of the record serves is the chosen program's to
  // refuse, naming what serves it (there is no record of it to read).
  if (!declaration_edition_for(l.period.year, l.period.month)) return;
  const uint8_t vat_period = read_identification_any_edition(start.pathd, patch_name(nume_decl)).vat_period;
  if (Quarterly && !files_d406_quarterly(vat_period))
    fail_fast("\nFirma nu face SAFT trimestrial.\nFirma face SAFT lunar: fisierul complet il face runr35.");
  if (!Quarterly && !files_d406_monthly(vat_period))
    fail_fast("\nFirma nu face SAFT lunar.\nFirma face SAFT trimestrial: fisierul complet il face runr36.");
}

// ---- the plain dispatchers ----

constexpr Rule kRunr36Rules[] = {always("AUDFLALT"), months(2025, 8, 99, "AUDFLBLT"), year_above(2025, "AUDFLCLT")};
constexpr Rule kRunr35Rules[] = {always("AUDFLAL"), months(2025, 8, 99, "AUDFLBL"), year_above(2025, "AUDFLCL")};
constexpr Rule kRunr38Rules[] = {always("RUNR4062"), year_above(2025, "RUNR4162")};

constexpr Rule kRunr34Rules[] = {
    year_below(2010, "DCHUBCL8.EXE"), year_below(2007, "DCHUBCL5.EXE"),    year_is(2010, "DCHUBC10.EXE"),
    year_is(2011, "DCHUBC11.EXE"),    months(2011, 11, 99, "DCHUBC12.EXE"), year_is(2012, "DCHUBK12.EXE"),
    year_above(2012, "DCHUBK13.EXE"), year_above(2013, "DCHUBK14.EXE"),    year_above(2015, "DCHUBK16.EXE"),
    year_above(2016, "DCHUBK17.EXE"), year_above(2017, "DCHUBK19.EXE"),    from(2021, 6, "DCHUBK21.EXE"),
    year_above(2023, "DCHUBK24.EXE"), months(2025, 8, 99, "DCHUBK25.EXE"), year_above(2025, "DCHUBK26.EXE"),
};

constexpr Rule kRunr12Rules[] = {
    year_below(2008, "VIMPVAV.EXE"),      year_above(2007, "VIMPVA.EXE"),  year_above(2011, "VIMPWA.EXE"),
    months(2013, 12, 99, "VIMPWA13.EXE"), year_above(2013, "VIMPWA14.EXE"), from(2016, 7, "VIMPWA16.EXE"),
    from(2025, 8, "VIMPWA25.EXE"),
};

constexpr Rule kRunr32Rules[] = {year_above(2017, "FSRQ2018"), year_above(2024, "FSRQ2025")};

constexpr Rule kRunr33Rules[] = {
    always("BEN20516"),         year_above(2017, "BEN20518"), year_above(2022, "BEN20523"),
    year_above(2023, "BEN20524"), year_is(2025, "BEN20525"), year_above(2025, "BEN20526"),
};

constexpr Rule kRunr15Rules[] = {
    year_below(2010, "BUDPAY.EXE"),   year_is(2010, "BUDPAY10.EXE"),    year_is(2011, "BUDPAY11.EXE"),
    year_is(2012, "BUDPAY12.EXE"),    year_above(2012, "BUDPAY13.EXE"), year_above(2013, "BUDPAY14.EXE"),
    year_above(2015, "BUDPAY16.EXE"), year_above(2017, "BUDPAY18.EXE"), from(2018, 6, "BUDP0718.EXE"),
    year_above(2018, "BUDPAY19.EXE"), year_above(2021, "BUDPAY22.EXE"), year_above(2023, "BUDPAY24.EXE"),
    months(2025, 8, 99, "BUDPAY25.EXE"), year_above(2025, "BUDPAY26.EXE"),
};

constexpr Rule kRunr22Rules[] = {
    always("VCKLWA16.EXE"), {kFirst, {2016, 6}, "VCKLWA.EXE"}, year_below(2012, "VCKLVA.EXE"),
    months(2025, 8, 99, "VCKLWA25.EXE"), year_above(2025, "VCKLWA26.EXE"),
};

constexpr Rule kRunr08Rules[] = {
    year_below(2008, "VRPTVA.EXE"),      year_above(2007, "VRPTVA1.EXE"),  year_above(2011, "VRPTWA.EXE"),
    year_above(2013, "VRPTVA14.EXE"),    months(2016, 7, 9, "VXN39416.EXE"), from(2016, 10, "VDET394.EXE"),
    from(2022, 4, "VDE39422.EXE"),       months(2025, 8, 99, "VDE39425.EXE"), year_above(2025, "VDE39426.EXE"),
};

template <typename F>
constexpr LauncherEdition with(LauncherEdition e, F change) {
  change(e);
  return e;
}

}  // namespace

const char* client_program(const char fiscal_code[13]) {
  for (const ClientRow& c : kClients) {
    size_t n = std::strlen(c.fiscal_code);
    if (n == 0) continue;
    char padded[13];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, c.fiscal_code, std::min<size_t>(n, 13));
    if (std::memcmp(padded, fiscal_code, 13) == 0) return c.program;
  }
  return nullptr;
}

const LauncherEdition kRunr21 =
    with(dispatcher(kRunr21Rules, false), [](LauncherEdition& e) { e.after = runr21_after; });
const LauncherEdition kRunr02 = with(dispatcher(kRunr02Rules, false), [](LauncherEdition& e) {
  e.before = runr02_before;
  e.choose = runr02_choose;
});
const LauncherEdition kRunr09 = with(dispatcher(kRunr09Rules, true), [](LauncherEdition& e) {
  e.unit = UnitCheck::header;
  e.choose = runr09_choose;
});
const LauncherEdition kRunr10 = with(LauncherEdition{}, [](LauncherEdition& e) { e.name_for = runr10_name; });
const LauncherEdition kRunr36 =
    with(dispatcher(kRunr36Rules, true), [](LauncherEdition& e) { e.before = complete_file_before<true>; });
const LauncherEdition kRunr34 = dispatcher(kRunr34Rules, false);
const LauncherEdition kRunr12 = dispatcher(kRunr12Rules, false);
const LauncherEdition kRunr32 = with(dispatcher(kRunr32Rules, true), [](LauncherEdition& e) {
  e.unit = UnitCheck::header;
  e.before = runr32_before;
});
const LauncherEdition kRunr33 = dispatcher(kRunr33Rules, true);
const LauncherEdition kRunr15 = dispatcher(kRunr15Rules, false);
const LauncherEdition kRunr22 = dispatcher(kRunr22Rules, false);
const LauncherEdition kRunr08 = with(dispatcher(kRunr08Rules, false), [](LauncherEdition& e) { e.after = runr08_after; });
const LauncherEdition kRunr35 =
    with(dispatcher(kRunr35Rules, true), [](LauncherEdition& e) { e.before = complete_file_before<false>; });
const LauncherEdition kRunr38 = dispatcher(kRunr38Rules, false);
const LauncherEdition kFsrq2025 = selector("F S R Q 2 0 2 5", "Bilant TRIMESTRU 2025", fsrq_choose);
const LauncherEdition kFsrh2025 = selector("F S R H 2 0 2 5", "Bilant SEMESTRU 2025", fsrh_choose);
const LauncherEdition kFsry2024 = selector("F S R Y 2 0 2 4", "Bilant AN 2024", fsry_choose<kAnnual2024>);
const LauncherEdition kFsry2025 = selector("F S R Y 2 0 2 5", "Bilant AN 2025", fsry_choose<kAnnual2025>);

}  // namespace launchers
