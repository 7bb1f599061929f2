// Option N: the cash registers' signed monthly reports (".p7" and one
// more character). The files of a drive are found (`caut`), the ones that
// hold the A4200 namespace listed first (`fcn`); the chosen one's folder
// is copied into the hub's scratch folder, the copy validated (and signed)
// and the signed PDF put back beside the chosen file.
//
// The walk stays inside the drive's folder and follows no symbolic link.
// Files are found, read and copied by the names the drive holds, whatever
// their encoding; a sparse file is copied sparse. The scratch folder
// "%c:\0" may hold files of others: the hub deletes only what it put there,
// listed in its manifest, whose every line must name a file of the kinds
// the hub puts there; a scratch folder that is a link is refused.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "toolkit/unit_replacement.h"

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
// A manifest line that names no file of the kinds the hub puts there.
constexpr char kForeignManifest[] =
    "\nLista %s, randul %lu (\"%s\"), nu numeste un fisier pus acolo de acest program."
    "\nNu sterg si nu copiez nimic.";
// A report that cannot be copied whole (or sparse): left out, named.
constexpr char kNotCopied[] = "\nNu pot copia %s: %s.";

// Why a key or a number is refused at the choice of the file.
constexpr char kListStart[] = "Sus: lista incepe cu primul fisier.";
constexpr char kListEnd[] = "Jos: ultimul fisier este deja primul pe ecran.";
constexpr char kChoiceKeys[] = "Tastati numarul fisierului (0 sau END iese); Sus/Jos muta lista.";
constexpr char kNoSuchFile[] = "Fisierul %lu nu exista: numerele merg de la 1 la %lu (0 iese).";

struct Found {
  std::string path;  // the system's form: "X:\folder\name.p7s"
  fs::path native;   // as this machine names it, by the name the drive holds
  bool flagged;      // holds the A4200 namespace
  uint32_t record;   // its record in the work file
};

// A name ending in ".p7" and one more character.
bool is_report(const std::string& name) {
  size_t n = name.size();
  return n > 4 && strncasecmp(name.c_str() + n - 4, ".p7", 3) == 0;
}

// Whether the namespace text starts in the file's first bytes, at any
// position up to 20 bytes before the end of what was read. A file that
// cannot be read holds nothing.
bool holds_namespace(const fs::path& native) {
  const int h = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (h < 0) return false;
  std::string head(kHeadRead, '\0');
  const ssize_t n = ::pread(h, head.data(), head.size(), 0);
  ::close(h);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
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
      found.push_back({path, e.path(), holds_namespace(e.path()), static_cast<uint32_t>(found.size())});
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

// The chosen entry, or none when the user left without a choice.
const Found* choose(const std::vector<Found>& index) {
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
    if (r == 79) return nullptr;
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
    if (k == 0) return nullptr;
    gotoxy(1, 25);
    cprintf("%-79.79s", index[k - 1].path.c_str());
    return &index[k - 1];
  }
}

// The names left out for not being plain, a note each, and a key.
void note_skipped(const std::vector<std::string>& skipped) {
  if (skipped.empty()) return;
  for (const std::string& n : skipped) cprintf_laid(kNotPlainName, n.c_str());
  cprintf("\nApasa o tasta...");
  MYgetch();
}

// Whether a name is one the hub puts in the scratch folder: a report's
// copy, or the chosen one's "xhhmmss" with the validator's PDFs of it.
bool hub_made(const std::string& n) {
  if (!plain_name(n) || n.find(':') != std::string::npos) return false;
  if (is_report(n)) return true;
  if (n.size() < 7 || n[0] != 'x' || !std::all_of(n.begin() + 1, n.begin() + 7, [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const std::string tail = n.substr(7);
  return tail.empty() || tail == ".pdf" || tail == "-semnat.pdf";
}

// The names of the manifest, each a file the hub put there; false, with
// the screen naming the manifest and the line, when a line is anything
// else: nothing is then deleted.
bool manifest_names(const fs::path& scratch, const std::string& shown_manifest, std::vector<std::string>& names) {
  std::string text;
  if (!try_read_file_whole((scratch / kManifest).c_str(), text)) return true;
  unsigned long row = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string n = text.substr(at, end - at);
    at = end + 1;
    ++row;
    if (!n.empty() && n.back() == '\r') n.pop_back();
    if (n.empty()) continue;
    if (!hub_made(n)) {
      cprintf_laid(kForeignManifest, shown_manifest.c_str(), row, shown_name(n).c_str());
      return false;
    }
    names.push_back(n);
  }
  return true;
}

void write_manifest(const std::string& scratch, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  write_file_whole((scratch + "\\").c_str(), kManifest, text.data(), text.size());
}

// Empties the scratch folder of what the hub put there; false, nothing
// deleted, when its manifest names anything else.
bool clear_scratch(const fs::path& scratch, const std::string& shown_scratch) {
  std::vector<std::string> names;
  if (!manifest_names(scratch, shown_scratch + "\\" + kManifest, names)) return false;
  std::error_code ec;
  for (const std::string& n : names) fs::remove(scratch / n, ec);
  fs::remove(scratch / kManifest, ec);
  return true;
}

// Whether anything (a file, a folder, a link, dangling or not) has the name.
bool taken(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The reports of a folder, by the names the drive holds; a name that is
// not plain is left out.
std::vector<std::string> reports_in(const fs::path& native, const std::string& sys_folder,
                                    std::vector<std::string>& skipped) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
    fs::file_status st = it->symlink_status(ec);
    std::string name = it->path().filename().string();
    if (ec || !fs::is_regular_file(st) || !is_report(name)) continue;
    if (plain_name(name))
      names.push_back(name);
    else
      skipped.push_back(sys_folder + "\\" + shown_name(plat::system_name(name)));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Copies a report to a name nothing holds, its holes left holes: only the
// data the file holds is read and written, found with SEEK_DATA and
// SEEK_HOLE (a file system without them gives the whole file as data).
// Empty, or why not: the copy is then removed.
std::string copy_sparse(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return std::strerror(errno);
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return "nu este un fisier obisnuit";
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return std::strerror(e);
  }
  std::vector<char> buffer(1 << 20);
  const off_t size = st.st_size;
  int failed = 0;
  for (off_t at = 0; at < size && !failed;) {
    off_t data = ::lseek(in, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // a hole to the end
    if (data < 0) data = at;                // no holes known: all data
    off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0) hole = size;
    for (off_t p = data; p < hole && !failed;) {
      const ssize_t n = ::pread(in, buffer.data(), static_cast<size_t>(std::min<off_t>(hole - p, buffer.size())), p);
      if (n <= 0) {
        failed = n < 0 ? errno : EIO;
        break;
      }
      for (ssize_t done = 0; done < n && !failed;) {
        const ssize_t w = ::pwrite(out, buffer.data() + done, static_cast<size_t>(n - done), p + done);
        if (w <= 0) failed = w < 0 ? errno : EIO;
        done += w > 0 ? w : 0;
      }
      p += n;
    }
    at = hole;
  }
  if (!failed && ::ftruncate(out, size) != 0) failed = errno;
  if (::close(out) != 0 && !failed) failed = errno;
  ::close(in);
  if (!failed) return {};
  ::unlink(to.c_str());
  return std::strerror(failed);
}

// The scratch folder made, or found a folder: never a link to one.
bool scratch_folder_ready(const std::string& scratch, const fs::path& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) make_folder(scratch);
  if (::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  cprintf_laid(kScratchNotFolder, scratch.c_str());
  return false;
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
  const Found* chosen = choose(index);
  if (!chosen) return;

  // Two hubs never share the scratch folder: its manifest's name is held
  // while this one empties and fills it, and until the option ends.
  make_folder(scratch);
  const fs::path local = plat::local_path(scratch + "\\");
  auto refused = [] {
    cprintf("\nApasa o tasta...");
    MYgetch();
  };
  if (!scratch_folder_ready(scratch, local)) return refused();
  if (!plat::hold_key(scratch.c_str(), kManifest, plat::Hold::writer) && errno == EWOULDBLOCK)
    fail_fast("%s", busy_message((scratch + "\\" + kManifest).c_str()).c_str());
  struct ScratchHold {
    const std::string& folder;
    ~ScratchHold() { plat::release_key(folder.c_str(), kManifest); }
  } const held{scratch};
  if (!clear_scratch(local, scratch)) return refused();
  size_t cut = chosen->path.find_last_of('\\');
  if (cut == std::string::npos) return;
  const std::string folder = chosen->path.substr(0, cut);
  const fs::path native_folder = chosen->native.parent_path();
  const std::string chosen_name = chosen->native.filename().string();

  std::vector<std::string> put;
  skipped.clear();
  std::vector<std::string> reports = reports_in(native_folder, folder, skipped);
  note_skipped(skipped);
  // What is left in the scratch folder now is not the hub's: it is never
  // written over (and so never listed, nor deleted later).
  bool chosen_copied = false;
  for (const std::string& n : reports) {
    const fs::path to = local / n;
    const std::string shown_to = scratch + "\\" + shown_name(plat::system_name(n));
    if (taken(to)) {
      cprintf_laid(kNotOurs, shown_to.c_str());
      continue;
    }
    const std::string why = copy_sparse(native_folder / n, to);
    if (!why.empty()) {
      cprintf_laid(kNotCopied, (folder + "\\" + shown_name(plat::system_name(n))).c_str(), why.c_str());
      continue;
    }
    put.push_back(n);
    chosen_copied = chosen_copied || n == chosen_name;
  }
  Getdate();
  char copy_name[16];
  std::snprintf(copy_name, sizeof copy_name, "x%02u%02u%02u", d.hour % 100u, d.minute % 100u, d.second % 100u);
  std::string copy = scratch + "\\" + copy_name;
  if (!chosen_copied || taken(local / copy_name)) {
    if (chosen_copied) cprintf_laid(kNotOurs, copy.c_str());
    write_manifest(scratch, put);
    cprintf("\nApasa o tasta...");
    MYgetch();
    return;
  }
  clrscr();
  if (::rename((local / chosen_name).c_str(), (local / copy_name).c_str()) == 0)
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
    // Beside the chosen file, by the validator's name for it: replaced as
    // every file is (written whole, synced, renamed, the folder synced),
    // what a stopped run left there cleared and named.
    const std::string pdf_name = plat::system_name(fs::path(plat::local_path(pdf)).filename().string());
    std::string bytes, why;
    if (!try_read_file_whole(pdf.c_str(), bytes)) {
      cprintf_laid(kNotCopied, pdf.c_str(), std::strerror(errno));
    } else if (!replacement::replace_in_folder((folder + "\\").c_str(), declaration_stem(pdf_name) + ".JRN",
                                               {{pdf_name, std::move(bytes)}}, why)) {
      cprintf_laid("%s", why.c_str());
    } else {
      cprintf("\nFisierul de transmis la ANAF este");
      cprintf("\n%s\\%s", folder.c_str(), pdf_name.c_str());
    }
    cprintf("\nApasa Enter");
    MYgetch();
  }
  offer_pdf_reader(s, pdf);
}

}  // namespace hub
