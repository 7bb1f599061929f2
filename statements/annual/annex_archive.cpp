// The annex archive of the statements (menu options A and B).
#include "statements/annual/annex_archive.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "toolkit/console.h"
#include "toolkit/files.h"
#include "toolkit/start_program.h"

namespace annual {

// Builds the paths of a unit's declaration folder and yearly annex archive, and fills that archive
// either with the annexes found or with a short test text. Paths stay in their drive-and-backslash
// form for building and display, and go through plat::resolve_path before stat or the archiver
// sees them. Both makers talk to the user on the console and wait for a key at their messages.
std::string declaration_folder(char drive, double fiscal_code) {
  char s[48];
  std::snprintf(s, sizeof s, "%c:\\xml\\%.0f", drive, fiscal_code);
  return s;
}

std::string annex_archive_path(char drive, double fiscal_code, unsigned year) {
  char s[24];
  std::snprintf(s, sizeof s, "\\a%02u.zip", year % 100);
  return declaration_folder(drive, fiscal_code) + s;
}

uint64_t file_size(const std::string& sys_path) {
  struct stat st;
  if (::stat(plat::resolve_path(sys_path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint64_t make_annex_archive(const std::string& folder, const std::string& archive) {
  // zip adds to an archive that already exists, so an old one must go first or its entries would
  // remain beside the new ones.
  if (plat::access_file(archive.c_str()) == 0) plat::unlink_file(archive.c_str());
  // Nine numbers times two extensions: at most 18 paths.
  std::string annexes[18];
  int found = 0;
  for (unsigned n = 1; n <= 9; ++n)
    for (const char* ext : {"pdf", "jpg"}) {
      char name[16];
      std::snprintf(name, sizeof name, "\\anexa%u.%s", n, ext);
      std::string path = folder + name;
      if (plat::access_file(path.c_str()) == 0) annexes[found++] = path;
    }
  if (found == 0) {
    cprintf("\nNu sunt fisiere de arhivat, respectiv fisiere de forma:");
    cprintf("\nANEXA?.PDF sau ANEXA?.JPG, unde ?=1,2,3,4,5,6,7,8,9 Apasa Enter...");
    MYgetch();
    return 0;
  }
  cprintf("\nAm creat %s cu:", archive.c_str());
  // -j keeps the bare file names in the archive, -q keeps the screen ours.
  std::string target = plat::resolve_path(archive);
  for (int i = 0; i < found; ++i) {
    // One run per annex, each adding to the same target.
    sh("zip", {"-j", "-q", target, plat::resolve_path(annexes[i])});
    cprintf("\n%s", annexes[i].c_str());
  }
  uint64_t size = file_size(archive);
  cprintf("\nFisierul %s are %lu octeti.", archive.c_str(), static_cast<unsigned long>(size));
  // The limit itself is already too large: 10485760 bytes gives the message, 10485759 does not.
  if (size >= zip_max) cprintf("\nNu poate fi atasat, fiind prea mare.");
  cprintf("\nApasa Enter");
  MYgetch();
  return size;
}

uint64_t make_test_archive(const std::string& archive) {
  if (plat::access_file(archive.c_str()) == 0) {
    cprintf("\nFisierul %s exista. Nu-l stric.", archive.c_str());
    MYgetch();
    return file_size(archive);
  }
  size_t cut = archive.find_last_of('\\');
  // The folder keeps its closing backslash. Without any backslash, cut + 1 wraps to 0, so the
  // folder is empty and the name is the whole path.
  std::string folder = archive.substr(0, cut + 1), name = archive.substr(cut + 1);
  static constexpr char kTest[] = "Urato !";
  // 7 leaves out the literal's terminating NUL.
  write_file_whole(folder.c_str(), name.c_str(), kTest, 7);
  return 7;
}

}  // namespace annual
