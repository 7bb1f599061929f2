#include "platform/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "platform/cp852.h"

namespace plat {
namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

char system_drive() {
  const char* v = std::getenv("SystemDrive");
  if (v && std::isalpha(static_cast<unsigned char>(v[0])))
    return static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
  return 'C';
}

std::string native_path(std::string_view sys) {
  std::string out;
  out.reserve(sys.size() + 32);
  size_t i = 0;
  if (sys.size() >= 2 && sys[1] == ':' && std::isalpha(static_cast<unsigned char>(sys[0]))) {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(sys[0])));
    std::string var = std::string("DRIVE_") + drive;
    const char* root = std::getenv(var.c_str());
    if (root && *root) {
      out = root;
    } else if (drive == system_drive()) {
      const char* home = std::getenv("HOME");
      out = home && *home ? home : "/";
    } else {
      out = std::string("/nonexistent-drive-") + drive;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    i = 2;
    if (i < sys.size() && sys[i] != '\\' && sys[i] != '/') out.push_back('/');
  }
  // A path of the system is code page 852 (a name typed with Romanian
  // letters); this machine's names are UTF-8. A path that begins with '/'
  // is one of this machine already and stays as it is.
  const bool system_text = sys.empty() || sys[0] != '/';
  for (; i < sys.size(); ++i) {
    const auto c = static_cast<uint8_t>(sys[i]);
    if (c == '\\')
      out.push_back('/');
    else if (c >= 0x80 && system_text)
      append_utf8(out, c);
    else
      out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string system_name(const std::string& native) {
  for (char c : native) {
    if (static_cast<uint8_t>(c) < 0x80) continue;
    std::string page = utf8_to_cp852(native);
    return cp852_to_utf8(page) == native ? page : native;
  }
  return native;
}

std::string resolve_path(std::string_view sys) {
  std::string path = native_path(sys);
  if (path.empty() || exists(path)) return path;
  std::string out;
  size_t i = 0;
  if (path[0] == '/') {
    out = "/";
    i = 1;
  }
  bool missing = false;  // once a folder is missing, nothing below it exists
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    std::string dir = out.empty() ? "." : out;
    std::string cand = out + comp;
    if (!comp.empty() && !missing && !exists(cand)) {
      missing = true;
      // The suite's own files are named in small letters: one look for
      // that spelling spares reading the folder.
      std::string lower = comp;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower != comp && exists(out + lower)) {
        cand = out + lower;
        missing = false;
      } else if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
          if (::strcasecmp(e->d_name, comp.c_str()) == 0) {
            cand = out + e->d_name;
            missing = false;
            break;
          }
        }
        ::closedir(d);
      }
    }
    out = cand;
    if (j < path.size()) out.push_back('/');
    i = j + 1;
  }
  return out;
}

}  // namespace plat
