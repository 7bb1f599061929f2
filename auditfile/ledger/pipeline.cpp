// The D406 launchers: start-up checks, the menu and the runs of pieces.
#include "auditfile/ledger/pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "auditfile/ledger/d406_file.h"
#include "auditfile/readback/d406_readback.h"
#include "auditfile/ledger/messages.h"
#include "platform/console.h"
#include "platform/end_of_keys.h"
#include "platform/fileio.h"
#include "records/file_names.h"
#include "records/unit_header.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/editions.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/start_program.h"

namespace ledger {

// Monthly pieces, generation columns A (22836-byte declaration data),
// B (23700) and C (22740). AUDFLAL2 is expected in the program folder as
// the generation-A journal step.
static constexpr PieceRow<MonthlyGeneration> kMonthlyRows[] = {
    {1, {"AUDFLAL1", "audflbl1", "audflcl1"}},
    {2, {"audfcsn",  "audfcsn",  "audfcsn"}},
    {3, {"audfspn",  "audfspn",  "audfspn"}},
    {4, {"AUDFLAL2", "audflbl2", "audflcl2"}},
    {4, {"audfcsn2", "audfcsn2", "audfcsn2"}},
    {4, {"audfspn2", "audfspn2", "audfspn2"}},
    {5, {"audfcsn0", "audfcsn0", "audfcsn0"}},
    {5, {"audfcsn1", "audfcsn1", "audfcsn1"}},
    {5, {"audfcsn3", "audfcsn3", "audfcsn3"}},
    {6, {"audfspn1", "audfspn1", "audfspn1"}},
    {7, {"audflal3", "audflbl3", "audflcl3"}},
};

// Quarterly pieces, generation columns L (23700) and M (22740).
static constexpr PieceRow<QuarterlyGeneration> kQuarterlyRows[] = {
    {1, {"audfll01", "audflm01"}},
    {2, {"audfcs01", "audfcs01"}},
    {3, {"audfsp01", "audfsp01"}},
    {4, {"audfll02", "audflm02"}},
    {4, {"audfcs-2", "audfcs-2"}},
    {4, {"audfcs-1", "audfcs-1"}},
    {4, {"audfcs-0", "audfcs-0"}},
    {4, {"audfsp-2", "audfsp-2"}},
    {4, {"audfsp-1", "audfsp-1"}},
    {4, {"audfsp-0", "audfsp-0"}},
    {5, {"audfcs00", "audfcs00"}},
    {5, {"audfcs_2", "audfcs_2"}},
    {5, {"audfcs_1", "audfcs_1"}},
    {5, {"audfcs_0", "audfcs_0"}},
    {5, {"audfcs!2", "audfcs!2"}},
    {5, {"audfcs!1", "audfcs!1"}},
    {5, {"audfcs!0", "audfcs!0"}},
    {6, {"audfsp00", "audfsp00"}},
    {6, {"audfsp_2", "audfsp_2"}},
    {6, {"audfsp_1", "audfsp_1"}},
    {6, {"audfsp_0", "audfsp_0"}},
    {7, {"audfll00", "audflm00"}},
    {7, {"audfll_2", "audflm_2"}},
    {7, {"audfll_1", "audflm_1"}},
    {7, {"audfll_0", "audflm_0"}},
};

static_assert(every_column_named(kMonthlyRows));
static_assert(every_column_named(kQuarterlyRows));
static_assert(static_cast<int>(MonthlyGeneration::C) + 1 == GenerationTable<MonthlyGeneration>::kColumns);
static_assert(static_cast<int>(QuarterlyGeneration::M) + 1 == GenerationTable<QuarterlyGeneration>::kColumns);

const Pipeline<MonthlyGeneration> kMonthlyPipeline{kMonthlyRows, static_cast<int>(std::size(kMonthlyRows))};
const Pipeline<QuarterlyGeneration> kQuarterlyPipeline{kQuarterlyRows, static_cast<int>(std::size(kQuarterlyRows))};

namespace {

// Menu rows inside the frame (screen rows 4 to 11, 21, 22, 24).
constexpr const char* kOptionRows[] = {
    " 0 = Terminare program",
    " 1 = Generare 406 cu soldurile din Balanta",
    " 2 = Adaugare solduri Clienti in fisierul XML",
    " 3 = Adaugare solduri Furnizori in fisierul XML",
    " 4 = Adaugare Note Contabile in fisierul XML",
    " 5 = Adaugare facturi catre Clienti in fisierul XML",
    " 6 = Adaugare facturi de la Furnizori in fisierul XML",
    " 7 = Adaugare Plati si Incasari in fisierul XML",
};
constexpr const char kAdviceAll[] = "Se apeleaza toate programele, in ordine, de la 1 la 7";
constexpr const char kAdviceRedo[] = "Daca ati gresit ordinea sau ati apelat un program de doua ori, reluati de la 1";
constexpr const char kPrompt[] = " Optiune (0-7):";
constexpr int kMenuPromptRow = 24;

constexpr uint8_t kMenuAttr = 0x3F;

constexpr char kPieceStopped[] = "\nProgramul %s nu s-a incheiat.\nFisierul %s a ramas cel de dinainte.";
constexpr char kFileNotPrepared[] = "\nNu pot pregati fisierul %s: %s.";
constexpr char kFileNotReplaced[] = "\nNu pot inlocui fisierul %s: %s. A ramas cel de dinainte.";
constexpr char kChecking[] = "\nVerific fisierul %s inainte sa-l inlocuiesc ...";
// A sound run's last line: the file written, and whether it was read back.
constexpr char kDoneChecked[] = "\nGata: fisierul %s este scris si verificat.";
constexpr char kDoneUnchecked[] = "\nGata: fisierul %s este scris.";
constexpr char kCheckFailed[] =
    "\nFisierul facut nu trece verificarea (%zu greseli); prima:\n  %s\nFisierul %s a ramas cel de dinainte.";
constexpr char kRefusedKept[] = "\nCel facut e pastrat ca %s, sa-l vedeti.";
// The name under which the file a read-back refused is kept beside the
// period's, until the next chain that passes it.
constexpr char kRefusedSuffix[] = "_refuzat";

// A piece of the period's generation column.
struct Piece {
  uint8_t option;
  const char* name;
};

// What a launcher runs on: the edition's untyped parts and the pieces of
// the generation its period takes.
struct LauncherState {
  const DeclarationEdition* declaration;
  Filer filer;
  uint8_t menu_column;
  std::string parameter_string;
  uint8_t vat_period = 0;  // the unit's D406 filing period
  unit_header antet{};
  std::vector<Piece> pieces;  // in the order they run
};

void read_declaration_period(LauncherState& s) {
  DeclarationRecord artdl = read_declaration(start.pathd, patch_name(nume_decl), *s.declaration);
  s.vat_period = artdl.id().vat_period;
}

// A filer of the other kind is told which launcher serves its period: a
// quarterly filer the quarter's chain (with the quarter's last month), a
// monthly one the month's.
void check_period(const LauncherState& s) {
  const unsigned year = start.IANUL, month = start.ILUNA;
  if (s.filer == Filer::Monthly) {
    if (files_d406_monthly(s.vat_period)) return;
    const unsigned last = (month + 2) / 3 * 3;
    fail_fast("%s\nFirma face SAFT trimestrial, cu ultima luna a trimestrului (%02u/%04u).\n%s", msg::kNotMonthly, last,
              year, editions::serving_line("runr4162", year, last).c_str());
  }
  editions::refuse_unless_quarter_end(msg::kQuarterOnly);
  if (!files_d406_quarterly(s.vat_period))
    fail_fast("%s\nFirma face SAFT lunar.\n%s", msg::kNotQuarterly,
              editions::serving_line("runr426l", year, month).c_str());
}

// The launchers name the length found and the one demanded.
void read_unit_header(LauncherState& s) {
  FileName name = patch_name(nume_ant);
  int h = Open(start.pathd, name, kModeRead);
  int64_t len = file_length(h);
  if (len != kUnitHeaderSize)
    fail_fast(msg::kCoruptLength, name.c_str(), static_cast<unsigned long>(len),
              static_cast<unsigned long>(kUnitHeaderSize));
  READ(h, &s.antet, kUnitHeaderSize);
  CLOSE(h);
  check_unit_header(s.antet, name);
}

// Ends the launcher after a chain that did not finish: the message, a key,
// code 1, or 3 when the piece stopped because the key script ran out (the
// end of the script there ends the launcher with the same code).
[[noreturn]] void stop_launcher(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void stop_launcher(int code, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vcprintf_laid(fmt, ap);
  va_end(ap);
  plat::set_end_of_keys_code(code);
  MYgetch();
  plat::exit_program(code);
}

// Starts a piece and waits for it; its exit status (a missing piece: -1).
int run_piece(const Piece& piece, const std::string& parameter_string) {
  std::string program = start.pathp;
  for (const char* p = piece.name; *p; ++p)
    program += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  // With keys piped in nobody sees the screen, whose first messages
  // scroll off: each missing piece is named on the error output too.
  bool missing = false;
  int rc = run_suite_program(program, {std::string(1, start.disk_sistem), parameter_string}, &missing);
  if (missing && !plat::terminal_backend()) std::fprintf(stderr, "missing piece: %s\n", piece.name);
  return rc;
}

// The chain's file, once its last part is written, read back as a reviewer
// reads it (the schema, the books, the partners, the documents) before it
// replaces the earlier one: a fault ends the chain and the launcher (code
// 1), naming the first, the earlier file as it was. A chain that ran the
// last piece must leave a finished file; one that stops short of it (a step
// of the menu) leaves it unfinished, checked once a later step finishes it.
// Whether the file was read back (a finished file is) and passed.
bool check_finished_file(const D406Path& file, const D406Path& refused, bool ran_last_piece) {
  const char* copy = std::getenv("SUITE_CHAIN_COPY");
  if (!copy || !*copy || ::access(copy, F_OK) != 0) return false;
  if (!ran_last_piece && !readback::d406_finished(copy)) return false;
  cprintf(kChecking, file.Nume);
  // The disk takes the file while it is read back, so that the sync that
  // makes it durable before it replaces the earlier one has little left.
  // (No thread to be had: the sync does it all.)
  std::thread write_back;
  try {
    write_back = std::thread([copy] {
      const int fd = ::open(copy, O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      const off_t size = ::lseek(fd, 0, SEEK_END);
      if (size > 0) plat::start_write_back(fd, 0, static_cast<uint64_t>(size));
      ::close(fd);
    });
  } catch (const std::system_error&) {
  }
  const readback::D406Readback back = readback::read_d406_file(copy, readback::kEverything, readback::d406_schema_path());
  if (write_back.joinable()) write_back.join();
  if (back.errors.empty()) return true;
  // The chain's copy, which the read-back refused, is kept for the person
  // to look at under the refusal's name: the period's file stands for the
  // chain's copy while the chain runs.
  const bool kept = plat::rename_file(file.Nume, refused.Nume) == 0;
  plat::end_chain(false);
  if (!plat::terminal_backend()) std::fprintf(stderr, "refused file: %s\n", back.errors.front().c_str());
  if (kept) cprintf(kRefusedKept, refused.Nume);
  stop_launcher(plat::kExitRefused, kCheckFailed, back.errors.size(), back.errors.front().c_str(), file.Nume);
}

// Runs the pieces of an option (0: every option) as one chain on the
// period's D406 file: they write a copy of it, which replaces the file
// only once the last of them has ended well. A piece that is missing,
// fails or is stopped ends the chain there, and the launcher with it,
// the file as it was before. A chain that begins with the first step,
// which creates the file anew, copies nothing: the earlier file stays in
// its place, untouched, until the new one replaces it. Returns the line
// that says the run is done, naming the file.
std::string run_option(const LauncherState& s, int option) {
  D406Path file = d406_path(start.disk_sistem, s.antet.fiscal_code, start.ILUNA, start.IANUL);
  make_d406_folder(file);
  const Piece* first = nullptr;
  for (const Piece& p : s.pieces)
    if (!first && (option == 0 || p.option == option)) first = &p;
  const bool anew = first && first->option == 1;
  std::vector<plat::Leftover> cleared;
  if (plat::begin_chain(file.Nume, anew, &cleared) != 0) {
    if (errno == EWOULDBLOCK) stop_launcher(plat::kExitRefused, "%s", busy_message(file.Nume).c_str());
    if (const std::string refused = file_refusal(file.Nume); !refused.empty())
      stop_launcher(plat::kExitRefused, "%s", refused.c_str());
    stop_launcher(plat::kExitRefused, kFileNotPrepared, file.Nume, std::strerror(errno));
  }
  // What a chain stopped by force left, named before the pieces run.
  if (say_leftovers(std::string(file.NUME) + "\\", cleared)) clrscr();
  for (const Piece& p : s.pieces) {
    if (option != 0 && p.option != option) continue;
    // With its keys piped the launcher names each piece on its standard
    // error as it starts it, as it names one that stops: a piece's screens
    // in the trace need not show its banner.
    if (!plat::terminal_backend()) std::fprintf(stderr, "piece: %s\n", p.name);
    const int status = run_piece(p, s.parameter_string);
    if (status == 0) continue;
    plat::end_chain(false);
    if (!plat::terminal_backend()) std::fprintf(stderr, "stopped piece: %s\n", p.name);
    stop_launcher(status == 3 ? 3 : plat::kExitRefused, kPieceStopped, p.name, file.Nume);
  }
  const D406Path refused = d406_path(start.disk_sistem, s.antet.fiscal_code, start.ILUNA, start.IANUL, kRefusedSuffix);
  const bool checked = check_finished_file(file, refused, option == 0 || option == s.pieces.back().option);
  if (plat::end_chain(true) != 0)
    stop_launcher(plat::kExitRefused, kFileNotReplaced, file.Nume, std::strerror(errno));
  // A sound file in place: what an earlier refusal kept goes.
  if (checked && plat::access_file(refused.Nume) == 0) plat::unlink_file(refused.Nume);
  char done[sizeof file.Nume + 96];
  std::snprintf(done, sizeof done, checked ? kDoneChecked : kDoneUnchecked, file.Nume);
  return done;
}

// `done`: what the option run last said, below the advice.
void draw_menu(const LauncherState& s, const std::string& done) {
  uint8_t cells[plat::kRows][plat::kCols][2];
  auto put = [&](int row, int col, uint8_t ch) {
    cells[row - 1][col - 1][0] = ch;
    cells[row - 1][col - 1][1] = kMenuAttr;
  };
  auto text = [&](int row, const char* t) {
    for (int c = 0; t[c] && c < 78; ++c) put(row, c + 2, static_cast<uint8_t>(t[c]));
  };
  for (int r = 1; r <= plat::kRows; ++r) {
    bool rule = r == 1 || r == 3 || r == plat::kRows;
    uint8_t left = r == 1 ? 218 : r == 3 ? 195 : r == plat::kRows ? 192 : 179;
    uint8_t right = r == 1 ? 191 : r == 3 ? 180 : r == plat::kRows ? 217 : 179;
    put(r, 1, left);
    for (int c = 2; c < plat::kCols; ++c) put(r, c, rule ? 196 : ' ');
    put(r, plat::kCols, right);
  }
  int name_len = static_cast<int>(sizeof s.antet.name);
  while (name_len > 0 && s.antet.name[name_len - 1] == ' ') --name_len;
  char title[160];
  std::snprintf(title, sizeof title, "406 %02u/%04u %.f/%4.4s %*.*s", start.ILUNA, start.IANUL, s.antet.fiscal_code,
                s.parameter_string.c_str(), name_len, name_len, s.antet.name);
  expand(title, 78);
  text(2, title);
  for (int i = 0; i < 8; ++i) text(4 + i, kOptionRows[i]);
  text(21, kAdviceAll);
  text(22, kAdviceRedo);
  text(23, done.c_str() + (done.empty() ? 0 : 1));
  text(kMenuPromptRow, kPrompt);
  puttext(1, 1, plat::kCols, plat::kRows, cells);
}

// One accepted answer of the menu: a digit, T, A to J or L, upper-cased;
// Esc counts as T.
char read_choice(const LauncherState& s) {
  StatusLine note;
  for (;;) {
    gotoxy(s.menu_column, kMenuPromptRow);
    char answer[4] = {};
    int r = ::read_choice(1, answer);
    if (r == 79) return 'T';
    if (r != 0) {
      note.refuse(kNotAnOption);
      continue;
    }
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    if ((c >= '0' && c <= '9') || c == 'T' || (c >= 'A' && c <= 'J') || c == 'L') return c;
    note.refuse(kNotAnOption);
  }
}

[[noreturn]] void menu(LauncherState& s) {
  std::string done;
  for (;;) {
    draw_menu(s, done);
    char c = read_choice(s);
    if (c == '0') c = 'T';
    clrscr();
    if (c == 'T') plat::exit_program(0);
    done.clear();
    if (c >= '1' && c <= '7') done = run_option(s, c - '0');
  }
}

// Every launcher: the checks of its period, then the pieces of the
// period's generation, by the menu or all in one sequence.
[[noreturn]] void run(LauncherState& s) {
  // The launcher holds the unit as a reader for its whole run, so that no
  // writer (a cumulation, a closing) changes the books between its pieces;
  // its pieces share the hold.
  hold_unit(plat::Hold::reader);
  plat::pass_holds_on();
  read_settings();
  read_system_drive();
  read_declaration_period(s);
  check_period(s);
  read_unit_header(s);
  // The period's file is held from the start, whether or not it exists:
  // a second chain of the period (monthly or quarterly) is refused here,
  // naming this one, before it touches anything beside the file.
  const D406Path file = d406_path(start.disk_sistem, s.antet.fiscal_code, start.ILUNA, start.IANUL);
  make_d406_folder(file);
  claim_for_writing(file.Nume);
  if (s.menu_column != 0) menu(s);
  cprintf("%s", run_option(s, 0).c_str());
  plat::exit_program(0);
}

template <class Generation>
[[noreturn]] void run_edition(const LauncherEditionOf<Generation>& edition, int argc, char** argv) {
  parse_command_line(argc, argv);
  const DeclarationEdition* declaration =
      edition.declaration ? edition.declaration : declaration_edition_for(start.IANUL, start.ILUNA);
  if (!declaration)
    fail_fast(msg::kNoDeclarationForm, static_cast<unsigned>(start.ILUNA), static_cast<unsigned>(start.IANUL));
  LauncherState s{declaration, Pipeline<Generation>::filer, edition.menu_column, argv[2], 0, {}, {}};
  auto column = static_cast<size_t>(generation_column(edition, start.IANUL, start.ILUNA));
  const Pipeline<Generation>& p = *edition.pipeline;
  for (int i = 0; i < p.count; ++i) s.pieces.push_back({p.rows[i].option, p.rows[i].name[column]});
  run(s);
}

}  // namespace

void run_launcher(const MonthlyLauncher& edition, int argc, char** argv) { run_edition(edition, argc, argv); }

void run_launcher(const QuarterlyLauncher& edition, int argc, char** argv) { run_edition(edition, argc, argv); }

}  // namespace ledger
