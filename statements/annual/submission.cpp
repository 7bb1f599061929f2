// The working declaration, the validator run and the blank PDF form.
#include "statements/annual/submission.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "declarations/hub_options.h"
#include "declarations/hub_state.h"
#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/outside.h"
#include "platform/own_folder.h"
#include "platform/paths.h"
#include "statements/annual/state.h"
#include "statements/annual/balance_xml.h"
#include "statements/annual/totals.h"
#include "toolkit/choices.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/unit_replacement.h"
#include "toolkit/start_program.h"

namespace annual {

namespace {

// Opens a PDF in the reader found (or says none was found), then waits
// for the user: the same key on every machine.
void open_in_reader(const SubmissionContext& c, const std::string& pdf) {
  hub::open_pdf_reader(c.mask_adobe, pdf);
  cprintf("\nApasa Enter dupa ce s-a terminat...");
  MYgetch();
}

}  // namespace

bool refuse_without_figures(const BalanceSheetRecord& art) {
  const BalanceSheetLayout& l = art.layout();
  for (int f = 0; f < kForms; ++f)
    for (unsigned slot = 1; slot <= l.slots[f]; ++slot)
      for (unsigned col = 1; col <= kFormColumns[f]; ++col) {
        // The informative data's count of units with a profit, a loss or
        // neither (rows 1 to 3, first column) follows from the profit and
        // loss: the editor's totals fill it on empty forms too.
        if (f == F30 && slot <= 3 && col == 1) continue;
        if (art.get(f, slot, col) != 0) return false;
      }
  cprintf("%s", kNoFigures);
  MYgetch();
  return true;
}

void remove_file(const std::string& p) {
  if (plat::access_file(p.c_str()) == 0) plat::unlink_file(p.c_str());
}

void make_folder(const std::string& p) {
  if (plat::access_file(p.c_str()) != 0) plat::make_dir(p.c_str());
}

uint64_t file_size(const std::string& sys_path) {
  struct stat st;
  if (::stat(plat::local_path(sys_path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

std::string working_xml() { return hub::run_file("B.XML"); }
std::string working_pdf() { return hub::run_file("B.PDF"); }

bool new_working_folder(char drive) {
  if (!hub::new_run_folder(drive).empty()) return true;
  cprintf("\nApasa o tasta...");
  MYgetch();
  return false;
}

bool signing_offered(const payroll_unit_record& antety, uint64_t lg_zip, bool with_archive) {
  if (antety.token_type < 1 || antety.token_type > 6) return false;
  if (hub::token_password(antety).find_first_not_of(' ') == std::string::npos) return false;
  return !with_archive || (lg_zip >= 300 && lg_zip < zip_max);
}

// The annexes found, but no archiver to put them in.
constexpr char kNoArchiver[] = "\nNu gasesc programul zip (variabila ZIP): declaratia merge fara anexe.";
constexpr char kNoArchive[] = "\nNu creez arhiva %s.";

namespace {

// An annex to archive: its name in the folder (as the folder has it, the
// name it takes in the archive) and its bytes, read through the one handle
// opened on it.
struct Annex {
  std::string shown, name, bytes;
};

uint32_t le16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// Whether a zip archive's directory lists exactly the annexes, each by its
// name and its length, and nothing else.
bool archive_holds(const std::string& zip, const std::vector<Annex>& annexes) {
  constexpr uint32_t kEnd = 0x06054b50, kEntry = 0x02014b50;
  if (zip.size() < 22) return false;
  size_t end = std::string::npos;
  for (size_t at = zip.size() - 22;; --at) {
    if (le32(zip, at) == kEnd) {
      end = at;
      break;
    }
    if (at == 0 || zip.size() - at > 22 + 0xFFFF) break;
  }
  if (end == std::string::npos || le16(zip, end + 10) != annexes.size()) return false;
  size_t at = le32(zip, end + 16);
  std::vector<bool> found(annexes.size(), false);
  for (size_t i = 0; i < annexes.size(); ++i) {
    if (at + 46 > end || le32(zip, at) != kEntry) return false;
    const size_t name_length = le16(zip, at + 28);
    if (at + 46 + name_length > end) return false;
    const std::string name = zip.substr(at + 46, name_length);
    const uint32_t length = le32(zip, at + 24);
    bool matched = false;
    for (size_t k = 0; k < annexes.size() && !matched; ++k)
      if (!found[k] && annexes[k].name == name && annexes[k].bytes.size() == length) found[k] = matched = true;
    if (!matched) return false;
    at += 46 + name_length + le16(zip, at + 30) + le16(zip, at + 32);
  }
  return true;
}

// A file read whole through one handle; false with errno when it cannot be.
bool read_through_handle(const std::string& sys_path, std::string& bytes) {
  const int h = plat::open_file(sys_path.c_str(), plat::kReadOnly | plat::kBinary);
  if (h < 0) return false;
  const int64_t n = plat::file_length(h);
  bytes.resize(static_cast<size_t>(n > 0 ? n : 0));
  const bool whole = n >= 0 && plat::read_fully(h, bytes.data(), bytes.size()) == bytes.size();
  const int e = errno;
  ::close(h);
  errno = whole ? 0 : e;
  return whole;
}

// Why a file was not read, for the screen.
std::string unread_reason(const std::string& path) {
  const int e = errno;
  std::string why = file_refusal(path.c_str());
  if (!why.empty()) return why;
  return "\nNu pot citi " + path + ": " + std::strerror(e ? e : EIO) + ".";
}

// The refusal of the archive: why, then a key.
uint64_t refuse_archive(const std::string& archive, const std::string& why) {
  cprintf_laid("%s", why.c_str());
  cprintf_laid(kNoArchive, archive.c_str());
  cprintf("\nApasa Enter...");
  MYgetch();
  return 0;
}

}  // namespace

uint64_t make_annex_archive(const std::string& archive, const std::function<std::string(unsigned, const char*)>& annex,
                            const std::string& looked_for) {
  remove_file(archive);
  // Each annex is opened once (never through a link, at any folder of its
  // path or at itself) and read whole: what the archive holds is what was
  // read, whatever the names lead to meanwhile.
  std::vector<Annex> annexes;
  for (unsigned n = 1; n <= 9; ++n)
    for (const char* ext : {"pdf", "jpg"}) {
      std::string path = annex(n, ext);
      if (plat::access_file(path.c_str()) != 0 && !plat::is_link(path.c_str())) continue;
      Annex a;
      a.shown = path;
      const std::string local = plat::local_path(path);
      a.name = local.substr(local.rfind('/') + 1);
      if (!read_through_handle(path, a.bytes)) return refuse_archive(archive, unread_reason(path));
      annexes.push_back(std::move(a));
    }
  if (annexes.empty()) {
    cprintf("\nNu sunt fisiere de arhivat, respectiv fisiere de forma:");
    cprintf("\n%s", looked_for.c_str());
    MYgetch();
    return 0;
  }
  if (!plat::outside_program_found("zip")) {
    // Said before anything is claimed made: the declaration goes on without
    // its annexes, and the person knows it.
    cprintf("%s", kNoArchiver);
    cprintf("\nApasa Enter");
    MYgetch();
    return 0;
  }
  // The archiver is given private copies of the bytes read, in a folder of
  // this run that only its user writes, and makes the archive there; the
  // archive takes its place in the declaration folder whole, once its
  // directory is seen to list exactly the annexes.
  const std::string scratch = hub::scratch_folder(start.disk_sistem);
  make_folder(scratch);
  plat::OwnFolder own = plat::OwnFolder::make(scratch.c_str(), "1-");
  if (!own.made())
    return refuse_archive(archive, "\nNu pot face in " + scratch + " dosarul arhivei: " + std::strerror(errno) + ".");
  const std::string folder = scratch + "\\" + own.name() + "\\";
  std::vector<std::string> args{"-j", "-q", "-X", plat::local_path(folder + "a.zip")};
  for (const Annex& a : annexes) {
    std::string message;
    if (try_write_file_whole(folder.c_str(), a.name.c_str(), a.bytes.data(), a.bytes.size(), message) !=
        WholeWrite::done) {
      own.remove();
      return refuse_archive(archive, message);
    }
    args.push_back(plat::local_path(folder + a.name));
  }
  const int rc = sh("zip", args);
  std::string zipped;
  const bool read = rc == 0 && read_through_handle(folder + "a.zip", zipped);
  own.remove();
  if (rc != 0)
    return refuse_archive(archive, "\nProgramul zip a esuat (cod " + std::to_string(rc) + ").");
  if (!read || !archive_holds(zipped, annexes))
    return refuse_archive(archive, "\nArhiva facuta de zip nu contine exact anexele citite.");
  const auto cut = archive.find_last_of('\\');
  std::string message;
  if (try_write_file_whole(archive.substr(0, cut + 1).c_str(), archive.substr(cut + 1).c_str(), zipped.data(),
                           zipped.size(), message) != WholeWrite::done)
    return refuse_archive(archive, message);
  cprintf("\nAm creat %s cu:", archive.c_str());
  for (const Annex& a : annexes) cprintf("\n%s", a.shown.c_str());
  const uint64_t length = zipped.size();
  cprintf("\nFisierul %s are %lu octeti.", archive.c_str(), static_cast<unsigned long>(length));
  if (length >= zip_max) cprintf("\nNu poate fi atasat, fiind prea mare.");
  cprintf("\nApasa Enter");
  MYgetch();
  return length;
}

bool copy_file_whole(const std::string& from, const std::string& to) {
  if (plat::access_file(from.c_str()) != 0) return false;
  int16_t h = OPEN(from.c_str(), kModeRead);
  int64_t n = file_length(h);
  std::vector<uint8_t> bytes(static_cast<size_t>(n > 0 ? n : 0));
  read_all(h, bytes.data(), bytes.size());
  CLOSE(h);
  size_t cut = to.find_last_of('\\');
  write_file_whole(to.substr(0, cut + 1).c_str(), to.substr(cut + 1).c_str(), bytes.data(), bytes.size());
  return true;
}

std::string write_working_xml(const SubmissionContext& c) {
  if (refuse_without_figures(*c.art)) return {};
  const AnnualEdition& e = *c.edition;
  char drive = start.disk_sistem;
  if (size_warning_due(*c.art, e.entity)) {
    char text[96];
    std::snprintf(text, sizeof text, "\nTip entitate:%%u (%s). Ar trebui %%u (microentitate)?",
                  balance_xml_form(e.entity).class_text);
    cprintf(text, e.tip_entitate, over_micro_thresholds(*c.art, e.entity) ? 1u : 0u);
    if (stop_typed()) {
      // The user stops: the declaration is not written, the job not done.
      cprintf("%s", kNotWritten);
      plat::exit_program(1);
    }
  }
  BalanceSheetRecord copy = *c.art;
  FormCells cells(copy, e);
  const FormRowTable& rows = e.rows();
  if (!confirm_equalities(
          form_equalities(e.entity), [&](int form, unsigned slot, unsigned col) { return cells.get(form, slot, col); },
          [&](int form, unsigned slot) { return unsigned{rows.printed_row(form, cells.slot(form, slot))}; }))
    return {};
  make_folder(std::string(1, drive) + ":\\xml");
  make_folder(c.folder);
  if (!new_working_folder(drive)) return {};
  const std::string xml = working_xml();
  write_balance_xml(xml, *c.art, e.rows(), e.entity, e.year, start.ILUNA, start.IANUL);
  cprintf("\nS-a scris fisierul %s", xml.c_str());
  return xml;
}

bool place_declaration(const std::string& xml_copy, const std::string& xml, const std::string& pdf_stem,
                       const std::string& pdf_copy, const std::string& pdf) {
  const size_t cut = pdf_stem.find_last_of('\\') + 1;
  const std::string folder = pdf_stem.substr(0, cut);
  std::vector<replacement::NewFile> files;
  std::string bytes;
  const bool with_xml =
      !xml_copy.empty() && xml_copy.compare(0, cut, folder) == 0 && try_read_file_whole(xml.c_str(), bytes);
  if (with_xml) files.push_back({xml_copy.substr(cut), std::move(bytes)});
  const bool made_pdf = !pdf.empty() && try_read_file_whole(pdf.c_str(), bytes);
  if (made_pdf) files.push_back({pdf_copy.substr(cut), std::move(bytes)});
  if (files.empty()) return false;
  std::string message;
  const std::string journal = pdf_stem.substr(cut) + ".JRN";
  // A new declaration takes its set's earlier PDFs with it (one of this
  // run's replaces its own); a PDF alone leaves the declaration as it is.
  if (!(with_xml ? replacement::replace_declaration(folder.c_str(), journal, files, message)
                 : replacement::replace_in_folder(folder.c_str(), journal, files, message)))
    fail_fast("%s", message.c_str());
  for (const replacement::NewFile& f : files) cprintf("\nS-a creat fisierul %s", (folder + f.name).c_str());
  return made_pdf;
}

void run_validator(const ValidatorRun& r) {
  char drive = start.disk_sistem;
  std::vector<std::string> words = hub::find_validator(drive);
  std::string password = r.can_sign ? hub::token_password(*r.antety) : std::string();
  const char* driver = r.can_sign ? tip_token[r.antety->token_type] : "";
  int choice = hub::read_validation_choice(r.can_sign, password, driver, nullptr);
  cprintf("\n");

  // The error file and the PDF go beside the XML, in the folder of this
  // run's own: another user's validation meanwhile never gives this one
  // its verdict or its PDF.
  const std::string err = hub::last_error_file();
  // The validator reads the declaration and the archive through the
  // handles opened here, never by their names again.
  std::vector<std::string> args(words.begin() + 1, words.end());
  const int xml = plat::open_file(r.xml.c_str(), plat::kReadOnly | plat::kBinary);
  const int zip = r.archive == "0" ? -1 : plat::open_file(r.archive.c_str(), plat::kReadOnly | plat::kBinary);
  std::string archive = r.archive == "0" ? r.archive : zip >= 0 ? plat::hand_on(zip) : plat::local_path(r.archive);
  std::vector<std::string> tail = hub::validator_arguments(
      choice, r.form.c_str(), xml >= 0 ? plat::hand_on(xml) : plat::local_path(r.xml), plat::local_path(err),
      password, driver, archive, plat::local_path(working_pdf()));
  args.insert(args.end(), tail.begin(), tail.end());
  sh(words[0], args);
  if (xml >= 0) ::close(xml);
  if (zip >= 0) ::close(zip);

  // The declaration and its PDF are replaced together in the
  // declaration folder, under a journal of their own there: never the new
  // XML beside the old PDF.
  const std::string pdf_copy = r.pdf_copy + (choice == hub::kValidatePdfSign ? "-semnat" : "") + ".PDF";
  const bool pdf = place_declaration(r.xml_copy, r.xml, r.pdf_copy, pdf_copy, working_pdf());

  if (plat::access_file(err.c_str()) == 0) {
    if (file_size(err) > 10) {
      cprintf("\nCodificare termeni bilant  Fff_rrrc unde:");
      cprintf("\n                                  c=coloana");
      cprintf("\n                               rrr =randul");
      cprintf("\n                            ff     =formularul");
      cprintf(" Apasa Enter...");
      MYgetch();
    }
    sh(std::string(start.pathp) + "VWR", {"1", err});
  }
  // The verdict has been shown, the XML and the PDF copied into the
  // declaration folder: nothing in the run's folder is read any more.
  hub::drop_run_folder();
  if (pdf && hub::offer_pdf_reader(r.mask_adobe, pdf_copy)) {
    cprintf("%s", r.reader_wait);
    MYgetch();
  }
}

void validate_statements(const SubmissionContext& c) {
  char drive = start.disk_sistem;
  std::string xml = write_working_xml(c);
  if (xml.empty()) return;
  std::string jar = hub::jar_path(drive);
  if (hub::find_validator(drive).empty()) fail_fast("\nNu gasesc %s", jar.c_str());

  ValidatorRun r;
  char form[8];
  std::snprintf(form, sizeof form, "S%s", balance_xml_form(c.edition->entity).form_code);
  r.form = form;
  r.xml = xml;
  r.archive = c.archive;
  r.can_sign = signing_offered(*c.antety, c.lg_zip);
  r.antety = c.antety;
  char name[48];
  std::snprintf(name, sizeof name, "\\FSRY_%04u.xml", start.IANUL % 10000u);
  r.xml_copy = c.folder + name;
  std::snprintf(name, sizeof name, "\\BILANT_%04u", start.IANUL % 10000u);
  r.pdf_copy = c.folder + name;
  r.mask_adobe = c.mask_adobe;
  r.reader_wait = "\nApasa Enter dupa ce s-a terminat...";
  run_validator(r);
}

void open_pdf_form(const SubmissionContext& c) {
  if (write_working_xml(c).empty()) return;
  if (plat::access_file(c.archive.c_str()) != 0) {
    cprintf("\nNu exista fisier a%02u.zip (cu anexele scanate). Apasa Enter...", start.IANUL % 100u);
    MYgetch();
    return;
  }
  const char* kind = c.entity_kind == 2 ? "FSRN" : "FSRY";
  std::string form;
  for (unsigned k = 0; k <= 2 && form.empty(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04u.PDF", kind, (start.IANUL - k) % 10000u);
    std::string p = std::string(start.pathp) + name;
    if (plat::access_file(p.c_str()) == 0) form = p;
  }
  char name[48];
  std::snprintf(name, sizeof name, "\\FSRY_%04u.PDF", start.IANUL % 10000u);
  std::string copy = c.folder + name;
  if (form.empty()) {
    // The forms are the authority's and come with no installation.
    char missing[32];
    std::snprintf(missing, sizeof missing, "%s%04u.PDF", kind, start.IANUL % 10000u);
    cprintf("\nNu gasesc %s%s", start.pathp, missing);
  } else if (plat::access_file(copy.c_str()) == 0) {
    cprintf("\nStergeti datele deja existente (Da,Nu):");
    if (read_da_nu()) copy_file_whole(form, copy);
  } else {
    copy_file_whole(form, copy);
  }
  if (plat::access_file(copy.c_str()) == 0) open_in_reader(c, copy);
}

}  // namespace annual
