// The suite's table of editions: for each job done by several programs (one
// per period's forms, records and rates), which program serves which
// months. Every program with editions calls refuse_unserved_period first
// thing in its main, so a period its edition does not serve is refused
// before anything is read or written, naming the program that serves it,
// or saying that none of the suite's does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace editions {

// From `from` to `to` (year x 100 + month, both included; kOpen: no end),
// the job is `program`'s (the deliverable's name as built).
struct Span {
  const char* program;
  uint32_t from, to;
};
inline constexpr uint32_t kOpen = 999912;

struct Job {
  const char* what;  // "lucreaza pentru", "face situatiile" ...: the message's verb
  bool by_year;      // the job's periods are whole years (the command line's month is not looked at)
  const Span* spans;
  size_t span_count;
  // Where none of the job's programs serves a period, what does the like
  // there: `instead`'s program, started through the launcher named, and
  // what it makes; nullptr: nothing.
  const Job* instead = nullptr;
  const char* instead_launcher = nullptr;
  const char* instead_makes = nullptr;
};

// Every job with editions.
const Job* jobs(size_t& count);
// The job `program` belongs to, and its span; nullptr when it has no
// editions.
const Job* job_of(const char* program, const Span** span = nullptr);
// The program of `job` that serves year/month; nullptr when none does.
const char* program_for(const Job& job, unsigned year, unsigned month);
// The months of a span in words: "august-decembrie 2025", "ianuarie 2024 -
// iulie 2025", "din ianuarie 2026"; for a job by years "anului 2024",
// "anilor din 2025".
std::string served_text(const Job& job, const Span& span);

// Reads the period from the command line's parameter string (its month at
// 4, its year at 6; a command line parse_command_line would refuse is left
// to it) and, when `program`'s edition does not serve it, ends the program
// with exit 1: "Programul X lucreaza pentru ... Pentru MM/YYYY folositi Y."
// (or "nu exista program", and what another job makes there in its stead).
// Reads and writes no file.
void refuse_unserved_period(const char* program, int argc, char** argv);

// What serves a period for the job of `program` (any of its editions), in
// one line: "Pentru MM/YYYY folositi X.", or that none does and what is made
// in its stead ("Pentru MM/YYYY nu exista program.\n... il face runr36
// (audflalt).").
std::string serving_line(const char* program, unsigned year, unsigned month);

// Whether a month ends a quarter (03, 06, 09, 12).
bool quarter_end(unsigned month);
// For a quarterly program or filer asked for a month that ends no
// quarter: `message` (the program's own words), then the month that does
// and the parameter string that asks for it ("Trimestrul lunii 08/2025 se
// face cu luna 09: DEMO0925001C:\..."); exit 1. Nothing when it ends one.
// Reads the command line's fields (parse_command_line first).
void refuse_unless_quarter_end(const char* message);

}  // namespace editions
