// The D394 data entry's frame: start-up checks, the period, the work file
// of the run's month (created with the ranges of the latest earlier
// period), and the menu of two-letter options.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/process.h"
#include "records/record_file.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"
#include "toolkit/start_program.h"
#include "vat/chain_stamp.h"
#include "vat/d394/messages.h"
#include "vat/d394/state.h"
#include "vat/frame.h"
#include "vat/messages.h"

namespace d394 {

namespace {

// Why the menu refuses an answer: not two letters; a code of no option.
constexpr char kMenuCode[] = "Tastati cele doua litere ale optiunii (ex. DF) sau Esc.";
constexpr char kNoSuchOption[] = "Optiunea %s nu exista: tastati una din cele aratate.";

// The menu: code, text, column, row.
struct MenuRow {
  const char* code;
  const char* text;
  int x, y;
};
const MenuRow kMenu[] = {
    {"PA", "PA = Plaje de facturi ALOCATE in an", 3, 4},
    {"PF", "PF = Plaje de facturi FOLOSITE  in perioada", 3, 5},
    {"FS", "FS = Facturi ANULATE (STERSE)   in perioada", 3, 6},
    {"FR", "FR = Facturi in ROSU (negative) in perioada", 3, 7},
    {"FA", "FA = Facturi AUTOFACTURARE      in perioada", 3, 8},
    {"FB", "FB = Facturi emise in numele BENEFICIARILOR", 3, 9},
    {"EB", "EB = Emise de BENEFICIARI in numele nostru", 3, 10},
    {"ET", "ET = Emise de TERTI in numele nostru", 3, 11},
    {"AD", "AD = Activitati desfasurate", 3, 12},
    {"VM", "VM = Vanzari prin case marcat/echivalente", 3, 13},
    {"AN", "AN ? Achizitii de la neplatitori de TVA", 3, 14},
    {"LS", "LS ? Livrari cu facturi Simplificate", 3, 15},
    {"AS", "AS = Achiz.cu fact.Simpl.sau Bonuri Fiscale", 3, 16},
    {"DR", "DR = Detaliere RAMBURSARE TVA", 3, 17},
    {"TV", "TV = TVA deductibila, TVA colectata", 3, 18},
    {"RS", "RS = Unitati care aplica Regimul Special", 3, 19},
    {"IM", "IM = Import date din aplicatie", 48, 4},
    {"DF", "DF = Date din facturi", 48, 5},
    {"XM", "XM = Definitivare declaratie", 48, 6},
    {"TP", "TP = Terminare program (Esc)", 48, 7},
    {"IX", "IX = Import ANULATE/STERSE .xlsx", 48, 14},
    {"", "     (KANTRIX)", 48, 15},
    {"IY", "IY = Import ANULATE/STERSE .xml", 48, 16},
    {"DL", "DL = Stergerea tuturor operatiu-", 48, 19},
    {"", "     nilor operate", 48, 20},
};

void draw_menu(const EntryState& s) {
  frame_screen();
  put_at(3, 2, "Functie sau END:");
  for (const MenuRow& r : kMenu) put_at(r.x, r.y, r.text);
  put_at(19, 2, s.ta, 0x70);
}

// The work file of the period: opened, or created with the "PA" records
// of the latest earlier work file (back to October 2016). An earlier file
// of a wrong length ends the search: the new file starts empty.
void open_work_file(EntryState& s) {
  s.nume_now_file = patch_name(nume_now);
  if (!record_file_exists(start.pathd, s.nume_now_file)) {
    std::vector<d394_work_record> carried;
    int year = start.IANUL, month = start.ILUNA;
    for (;;) {
      if (--month == 0) {
        month = 12;
        --year;
      }
      if (year < 2016 || (year == 2016 && month < 10)) break;
      FileName earlier = patch_name(nume_now, {.year = year, .month = month});
      if (!record_file_exists(start.pathd, earlier)) continue;
      int16_t h = Open(start.pathd, earlier, kModeRead);
      int64_t len = file_length(h);
      if (len % RCS_now == 0) {
        D394WorkFile old(static_cast<size_t>(len / RCS_now));
        read_all(h, old.data(), static_cast<uint64_t>(len));
        for (const d394_work_record& r : old)
          if (has_code(r, kRange)) carried.push_back(r);
      }
      CLOSE(h);
      break;
    }
    write_d394_work(start.pathd, s.nume_now_file, carried.data(), static_cast<uint32_t>(carried.size()));
    // A work file begun anew holds no import.
    vat::drop_import_stamp(start.pathd);
  }
  // One program at a time edits the period's lines: the file is held
  // until the program ends.
  claim_for_writing((std::string(start.pathd) + s.nume_now_file.c_str()).c_str());
  // A damaged file holds typed data: it is refused and kept. A large one is
  // held as a private mapping of the file, which this program alone
  // replaces, whole, through a new file.
  s.work = map_record_file<d394_work_record>(start.pathd, s.nume_now_file);
}

unsigned row_month(const WriterRow& w) { return w.from_year * 100u + w.from_month; }

// The writer of the run's period under the edition's rows; nullptr when the
// edition serves no such period.
const char* writer_of_period(const EntryEdition& e) {
  const char* program = nullptr;
  const unsigned period = start.IANUL * 100u + start.ILUNA;
  for (int i = 0; i < e.writer_count; ++i)
    if (period >= row_month(e.writers[i])) program = e.writers[i].program;
  return program;
}

bool installed(const char* program) { return plat::find_program(std::string(start.pathp) + program).size() != 0; }

// The periods the edition has a writer for (`only_installed`: one the
// program folder holds), in words.
std::string served_periods(const EntryEdition& e, bool only_installed) {
  std::string text;
  for (int i = 0; i < e.writer_count; ++i) {
    const WriterRow& w = e.writers[i];
    if (!w.program || (only_installed && !installed(w.program))) continue;
    unsigned from = row_month(w) <= 100 ? 0 : row_month(w), to = 0;
    if (i + 1 < e.writer_count) {
      unsigned next = row_month(e.writers[i + 1]);
      to = next % 100 == 1 ? (next / 100 - 1) * 100 + 12 : next - 1;
    }
    text += (text.empty() ? "" : ", ") + vat::months_text(from, to);
  }
  return text.empty() ? "nicio perioada" : text;
}

// A period the edition has no writer for is refused at the start, before
// anything is typed.
void refuse_unserved_period(const EntryEdition& e) {
  if (!writer_of_period(e))
    fail_fast(vat::kEditionServes, served_periods(e, false).c_str(), static_cast<unsigned>(start.ILUNA),
              static_cast<unsigned>(start.IANUL));
}

void start_up(EntryState& s, int argc, char** argv) {
  vat::start_vat_program(argc, argv, s.edition->title, kSubtitle);
  refuse_unserved_period(*s.edition);
  s.first_argument = argv[1];
  s.parameter_string = argv[2];
  s.firms.open(suite_root(start.pathp));
  s.artdl = vat::read_declaration_for_vat(kNoDeclaration);
  const char* phone = s.artdl.telephone;
  bool digits = true;
  for (int i = 0; i < 10; ++i) digits = digits && std::isdigit(static_cast<unsigned char>(phone[i]));
  if (!digits) fail_fast(kTelephone, std::isdigit(static_cast<unsigned char>(phone[0])) ? "ERONAT" : "ABSENT");
  if (s.artdl.vat_period == 0) {
    cprintf(kNoVat1);
    fail_fast(kNoVat2);
  }
  if (s.artdl.vat_period == 1) {
    s.Trim = "luna";
    s.trim = s.delal = s.pnlal = start.ILUNA;
  } else {
    s.Trim = "trimestrul";
    s.trim = (start.ILUNA - 1u) / 3u + 1u;
    s.pnlal = 3 * s.trim;
    s.delal = s.pnlal - 2;
  }
  s.vat_on_collection = applies_vat_on_collection(s.artdl);
  s.rates = vat::month_rates(start.IANUL, start.ILUNA).slots;
  uint64_t code = 0;
  for (char c : s.artdl.fiscal_code)
    if (c >= '0' && c <= '9') code = code * 10 + static_cast<unsigned>(c - '0');
  // A code that is no company code of ten digits matches no partner.
  s.CUI_firma = code <= 0xFFFFFFFFu ? static_cast<uint32_t>(code) : 0;
  ALLOC();
  open_work_file(s);
}

// The writer of the period, started with the program's first argument and
// parameter string. Its exit code.
int finish(EntryState& s) {
  const char* program = writer_of_period(*s.edition);
  DEALLOC();
  // A writer the program folder lacks (an older edition the suite does not
  // build) is said in words with the periods whose writer is there, and
  // nothing is started.
  if (!installed(program))
    fail_fast(vat::kWriterNotInstalled, static_cast<unsigned>(start.ILUNA), static_cast<unsigned>(start.IANUL), program,
              served_periods(*s.edition, true).c_str());
  clrscr();
  return run_suite_program(std::string(start.pathp) + program, {s.first_argument, s.parameter_string});
}

// Removes the period's work file after DA.
bool delete_all(EntryState& s) {
  clrscr();
  if (!stergi()) return false;
  std::string path = std::string(start.pathd) + s.nume_now_file.c_str();
  plat::unlink_file(path.c_str());
  vat::drop_import_stamp(start.pathd);
  return true;
}

}  // namespace

void run_d394_entry(const EntryEdition& edition, int argc, char** argv) {
  EntryState s;
  s.edition = &edition;
  start_up(s, argc, argv);
  RefusalNote note;
  for (;;) {
    draw_menu(s);
    char code[3] = "";
    for (;;) {
      note.show();
      gotoxy(19, 2);
      // A pasted code runs no option: the menu waits for a typed one.
      int k = typed_choice(2, [&] { return cit_text(2, code, kChoiceField); });
      if (k == kEscKey) {
        std::memcpy(code, "TP", 3);
        break;
      }
      if (k == kEnterKey) {
        std::memcpy(code, s.ta, 3);
      } else if (k != kAccepted) {
        note.refuse(kMenuCode);
        continue;
      }
      code[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
      code[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
      if (code[0] == ' ' || code[1] == ' ') {
        note.refuse(kMenuCode);
        continue;
      }
      break;
    }
    std::memcpy(s.ta, code, 3);
    std::string c = code;
    if (c == "TP") return;
    if (c == "DL") {
      if (delete_all(s)) return;
      continue;
    }
    if (c == "XM") {
      // A writer that stopped (or could not start) wrote no declaration:
      // so the data entry ends too, the end of the keys kept as such.
      int rc = finish(s);
      if (rc != 0) plat::exit_program(rc == 3 ? 3 : plat::kExitRefused);
      return;
    }
    if (c == "PA") plaje_alocate(s);
    else if (c == "PF") plaje_folosite(s);
    else if (c == "FS" || c == "FR" || c == "FB") facturi1(s, code);
    else if (c == "EB" || c == "ET") facturi2(s, code);
    else if (c == "FA") facturi_autofacturare(s);
    else if (c == "AD") activitati(s);
    else if (c == "VM") case_de_marcat(s);
    else if (c == "AN") achizitii_neplatitori(s);
    else if (c == "LS") livrari_simplificate(s);
    else if (c == "AS") achizitii_simplificate(s);
    else if (c == "DR") detaliere_rambursare(s);
    else if (c == "TV") deductibil_colectat(s);
    else if (c == "RS") regim_special(s);
    else if (c == "IM") Import(s);
    else if (c == "DF") date_facturi(s);
    else if (c == "IX") import_kantrix(s);
    else if (c == "IY") import_felda(s);
    else note.refusef(kNoSuchOption, code);
  }
}

}  // namespace d394
