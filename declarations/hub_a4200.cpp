// Option N: the cash registers' signed monthly reports (".p7" and one
// more character). The files of a drive are found (`caut`), the ones that
// hold the A4200 namespace listed first (`fcn`); the chosen one's folder
// is copied into the hub's scratch folder, the copy validated (and signed)
// and the signed PDF put back beside the chosen file.
//
// The walk stays inside the drive's folder and follows no symbolic link.
// The scratch folder "%c:\0" may hold files of others: the hub deletes
// only what it put there, listed in its manifest.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "declarations/editor_screen.h"
#include "declarations/hub_forms.h"
#include "declarations/hub_options.h"
#include "declarations/validation.h"
#include "platform/console.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/fields.h"
#include "toolkit/files.h"
#include "toolkit/shared.h"

namespace hub {

namespace {

namespace fs = std::filesystem;

constexpr char kA4200Namespace[] = "mfp:anaf:dgti:a4200";
constexpr size_t kNamespaceLength = sizeof kA4200Namespace - 1;
constexpr size_t kHeadRead = 1024;

// The work file MANEVRA.MAN: one record per found file.
//
//   offset  width  field
//   0       499    the file's full path, NUL-padded (cut at 499 characters)
//   499     1      1 when the file's first 1,024 bytes hold the A4200 namespace
constexpr char kWorkFile[] = "MANEVRA.MAN";
constexpr size_t kPathWidth = 499;
constexpr size_t kWorkRecord = 500;

// What the hub put in the scratch folder, one name a line.
constexpr char kManifest[] = "HUBA4200.LST";

// A file of the scratch folder the hub did not put there is in the way.
constexpr char kNotOurs[] = "\nNu scriu peste %s: fisierul nu este pus acolo de acest program.";

// Why a key or a number is refused at the choice of the file.
constexpr char kListStart[] = "Sus: lista incepe cu primul fisier.";
constexpr char kListEnd[] = "Jos: ultimul fisier este deja primul pe ecran.";
constexpr char kChoiceKeys[] = "Tastati numarul fisierului (0 sau END iese); Sus/Jos muta lista.";
constexpr char kNoSuchFile[] = "Fisierul %lu nu exista: numerele merg de la 1 la %lu (0 iese).";

struct Found {
  std::string path;  // the system's form: "X:\folder\name.p7s"
  bool flagged;      // holds the A4200 namespace
  uint32_t record;   // its record in the work file
};

// A name ending in ".p7" and one more character.
bool is_report(const std::string& name) {
  size_t n = name.size();
  return n > 4 && strncasecmp(name.c_str() + n - 4, ".p7", 3) == 0;
}

// Whether the namespace text starts in the file's first bytes, at any
// position up to 20 bytes before the end of what was read.
bool holds_namespace(const std::string& sys_path) {
  int16_t h = OPEN(sys_path.c_str(), kModeRead);
  int64_t len = file_length(h);
  std::string head;
  if (len > static_cast<int64_t>(kNamespaceLength)) {
    head.resize(static_cast<size_t>(std::min<int64_t>(len, kHeadRead)));
    READ(h, head.data(), static_cast<unsigned>(head.size()));
  }
  CLOSE(h);
  if (head.size() <= kNamespaceLength) return false;
  size_t at = head.find(kA4200Namespace);
  return at != std::string::npos && at < head.size() - kNamespaceLength;
}

// `caut`: the reports under a folder, depth first, names in order. The
// scratch folder is not searched: its copies are the hub's.
void caut(const fs::path& native, const std::string& sys, const std::string& scratch, std::vector<Found>& found,
          std::vector<std::string>& skipped) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  std::vector<std::pair<fs::path, std::string>> folders;
  for (const fs::directory_entry& e : entries) {
    std::string name = plat::system_name(e.path().filename().string());
    if (name.empty() || name[0] == '.') continue;
    // A name holding a '\\' would, joined to its folder, name a file
    // elsewhere ("x\\..\\..\\outside.p7s"); one holding a line end would
    // split the list of copies. Neither is searched or offered.
    if (!plain_name(name)) {
      skipped.push_back(sys + "\\" + shown_name(name));
      continue;
    }
    fs::file_status st = e.symlink_status(ec);
    if (ec || fs::is_symlink(st)) continue;
    std::string path = sys + "\\" + name;
    if (fs::is_directory(st)) {
      if (strcasecmp(path.c_str(), scratch.c_str()) != 0) folders.emplace_back(e.path(), path);
    } else if (fs::is_regular_file(st) && is_report(name)) {
      found.push_back({path, holds_namespace(path), static_cast<uint32_t>(found.size())});
    }
  }
  for (const auto& [n, s] : folders) caut(n, s, scratch, found, skipped);
}

// `fcn`: flagged entries first, then by their first 80 path characters.
bool fcn(const Found& a, const Found& b) {
  if (a.flagged != b.flagged) return a.flagged;
  return std::strncmp(a.path.c_str(), b.path.c_str(), 80) < 0;
}

void write_work_file(const std::vector<Found>& found) {
  std::vector<char> bytes(found.size() * kWorkRecord, '\0');
  for (const Found& f : found) {
    char* r = bytes.data() + f.record * kWorkRecord;
    std::memcpy(r, f.path.data(), std::min(f.path.size(), kPathWidth));
    r[kPathWidth] = f.flagged ? 1 : 0;
  }
  write_file_whole("", kWorkFile, bytes.data(), bytes.size());
}

unsigned digits_of(size_t n) {
  unsigned d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// The choice screen from entry p: 24 rows of entries, the prompt on row 25.
void draw_choices(const std::vector<Found>& index, size_t p) {
  clrscr();
  std::vector<uint8_t> cells(plat::kCols * 24 * 2, 0);
  for (size_t row = 0; row < 24; ++row) {
    char line[128] = "";
    if (p + row < index.size()) {
      const Found& f = index[p + row];
      std::snprintf(line, sizeof line, "%*u) %c %-80.80s", static_cast<int>(digits_of(index.size())),
                    static_cast<unsigned>(p + row + 1), f.flagged ? 'C' : ' ', f.path.c_str());
    }
    size_t n = strnlen(line, plat::kCols);
    for (size_t x = 0; x < static_cast<size_t>(plat::kCols); ++x) {
      cells[(row * plat::kCols + x) * 2] = static_cast<uint8_t>(x < n ? line[x] : ' ');
      cells[(row * plat::kCols + x) * 2 + 1] = 0x3F;
    }
  }
  puttext(1, 1, plat::kCols, 24, cells.data());
  char prompt[64];
  std::snprintf(prompt, sizeof prompt, "Numar fisier centralizator (Z lunar) (0-%lu):",
                static_cast<unsigned long>(index.size()));
  char tail[128];
  std::snprintf(tail, sizeof tail, "%s1      sau END Sageti Sus/Jos", prompt);
  gotoxy(1, 25);
  cprintf("%-79.79s", tail);
  gotoxy(static_cast<int>(std::strlen(prompt)) + 1, 25);
}

// The chosen entry's path, or empty when the user left without a choice.
std::string choose(const std::vector<Found>& index) {
  size_t p = 0;
  unsigned width = digits_of(index.size());
  RefusalNote note;
  for (;;) {
    draw_choices(index, p);
    // The prompt is on row 25: the note goes on row 24.
    note.show();
    char typed[16] = "";
    int r = citire_numar(static_cast<uint8_t>(width), 0, 0, typed);
    size_t k;
    if (r == 79) return {};
    if (r == 72 || r == 80) {
      bool back = r == 72;
      if (back ? p == 0 : p + 1 >= index.size())
        note.refuse(back ? kListStart : kListEnd);
      else
        p = back ? p - 1 : p + 1;
      continue;
    }
    if (r == 13)
      k = 1;
    else if (r == 0)
      k = std::strtoul(typed, nullptr, 10);
    else {
      note.refuse(kChoiceKeys);
      continue;
    }
    if (k > index.size()) {
      char why[128];
      std::snprintf(why, sizeof why, kNoSuchFile, static_cast<unsigned long>(k), static_cast<unsigned long>(index.size()));
      note.refuse(why);
      continue;
    }
    if (k == 0) return {};
    const std::string& path = index[k - 1].path;
    gotoxy(1, 25);
    cprintf("%-79.79s", path.c_str());
    return path;
  }
}

// The names left out for not being plain, a note each, and a key.
void note_skipped(const std::vector<std::string>& skipped) {
  if (skipped.empty()) return;
  for (const std::string& n : skipped) cprintf_laid(kNotPlainName, n.c_str());
  cprintf("\nApasa o tasta...");
  MYgetch();
}

// The names of the manifest that are plain file names.
std::vector<std::string> manifest_names(const std::string& scratch) {
  std::vector<std::string> names;
  std::string path = plat::resolve_path(scratch + "\\" + kManifest);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, f)) {
    std::string n = line;
    while (!n.empty() && (n.back() == '\n' || n.back() == '\r')) n.pop_back();
    if (!plain_name(n) || n.find(':') != std::string::npos) continue;
    names.push_back(n);
  }
  std::fclose(f);
  return names;
}

void write_manifest(const std::string& scratch, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  write_file_whole((scratch + "\\").c_str(), kManifest, text.data(), text.size());
}

// Empties the scratch folder of what the hub put there.
void clear_scratch(const std::string& scratch) {
  for (const std::string& n : manifest_names(scratch)) {
    std::string p = scratch + "\\" + n;
    if (exists(p)) plat::unlink_file(p.c_str());
  }
  std::string m = scratch + "\\" + kManifest;
  if (exists(m)) plat::unlink_file(m.c_str());
}

// The reports of a folder, by name; a name that is not plain is left out.
std::vector<std::string> reports_in(const std::string& sys_folder, std::vector<std::string>& skipped) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(plat::resolve_path(sys_folder), ec), end; !ec && it != end; it.increment(ec)) {
    fs::file_status st = it->symlink_status(ec);
    std::string name = plat::system_name(it->path().filename().string());
    if (ec || !fs::is_regular_file(st) || !is_report(name)) continue;
    if (plain_name(name))
      names.push_back(name);
    else
      skipped.push_back(sys_folder + "\\" + shown_name(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool drive_letter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

void option_a4200(const HubState& s) {
  cprintf("\nDisc cu fisierele casei (A-Z):");
  char drive = read_letter(drive_letter);
  std::string scratch = std::string(1, s.disk_sistem) + ":\\0";
  std::vector<Found> found;
  std::vector<std::string> skipped;
  caut(plat::native_path(std::string(1, drive) + ":"), std::string(1, drive) + ":", scratch, found, skipped);
  write_work_file(found);
  note_skipped(skipped);
  if (found.empty()) {
    cprintf("\nNu sunt fisiere.");
    MYgetch();
    return;
  }
  std::vector<Found> index = found;
  std::stable_sort(index.begin(), index.end(), fcn);
  std::string chosen = choose(index);
  if (chosen.empty()) return;

  // Two hubs never share the scratch folder: its manifest's name is held
  // while this one empties and fills it, and until the option ends.
  make_folder(scratch);
  if (!plat::hold_key(scratch.c_str(), kManifest, plat::Hold::writer) && errno == EWOULDBLOCK)
    fail_fast("%s", busy_message((scratch + "\\" + kManifest).c_str()).c_str());
  struct ScratchHold {
    const std::string& folder;
    ~ScratchHold() { plat::release_key(folder.c_str(), kManifest); }
  } const held{scratch};
  clear_scratch(scratch);
  size_t cut = chosen.find_last_of('\\');
  if (cut == std::string::npos) return;
  std::string folder = chosen.substr(0, cut);
  std::string chosen_name = chosen.substr(cut + 1);

  std::vector<std::string> put;
  skipped.clear();
  std::vector<std::string> reports = reports_in(folder, skipped);
  note_skipped(skipped);
  // What is left in the scratch folder now is not the hub's: it is never
  // written over (and so never listed, nor deleted later).
  bool chosen_copied = false;
  for (const std::string& n : reports) {
    std::string to = scratch + "\\" + n;
    if (exists(to)) {
      cprintf_laid(kNotOurs, to.c_str());
      continue;
    }
    copy_whole(folder + "\\" + n, to);
    put.push_back(n);
    chosen_copied = chosen_copied || n == chosen_name;
  }
  Getdate();
  char copy_name[16];
  std::snprintf(copy_name, sizeof copy_name, "x%02u%02u%02u", d.hour % 100u, d.minute % 100u, d.second % 100u);
  std::string copy = scratch + "\\" + copy_name;
  if (!chosen_copied || exists(copy)) {
    if (chosen_copied) cprintf_laid(kNotOurs, copy.c_str());
    write_manifest(scratch, put);
    cprintf("\nApasa o tasta...");
    MYgetch();
    return;
  }
  clrscr();
  if (plat::rename_file((scratch + "\\" + chosen_name).c_str(), copy.c_str()) == 0)
    std::replace(put.begin(), put.end(), chosen_name, std::string(copy_name));
  // The validator's PDFs land beside the copy: the hub's too.
  put.push_back(std::string(copy_name) + ".pdf");
  put.push_back(std::string(copy_name) + "-semnat.pdf");
  write_manifest(scratch, put);

  int choice = validation_step(s, "A4200", copy);
  if (choice != kValidatePdf && choice != kValidatePdfSign) return;
  std::string pdf = pdf_path(copy, choice);
  if (!exists(pdf)) {
    announce_pdf(pdf, false);
    return;
  }
  if (choice == kValidatePdfSign) {
    std::string pdf_name = fs::path(plat::resolve_path(pdf)).filename().string();
    copy_whole(pdf, folder + "\\" + pdf_name);
    cprintf("\nFisierul de transmis la ANAF este");
    cprintf("\n%s\\%s", folder.c_str(), pdf_name.c_str());
    cprintf("\nApasa Enter");
    MYgetch();
  }
  offer_pdf_reader(s, pdf);
}

}  // namespace hub
