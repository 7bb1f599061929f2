// The system's paths (drive letters, '\' separators, names whose case
// Windows ignores) turned into paths of this machine.
//
// A drive "X:" is the folder named by the environment variable DRIVE_X; the
// system drive (SystemDrive, C when unset) is the home folder when its
// variable is unset; any other unmapped drive is a folder that does not
// exist, so opening files on it fails as on an absent drive.
#pragma once
#include <string>
#include <string_view>
#include <cerrno>

namespace plat {

// Upper-case letter of the system drive.
char system_drive();

// How a drive letter gets its folder: its variable DRIVE_X, the home folder
// (the system drive without its variable), or none (a folder that does not
// exist).
enum class DriveMapping { variable, home, none };
DriveMapping drive_mapping(char drive);

// '\' becomes '/', a leading drive becomes its folder, and the code page
// 852 letters of the system's names their UTF-8 (a path that begins with
// '/' is this machine's already and keeps its bytes).
std::string native_path(std::string_view sys_path);

// A name of this machine (UTF-8) as the system writes it, in code page
// 852, when the page holds every character of it (a path made from it then
// leads back to the file); otherwise as it is.
std::string system_name(const std::string& native_name);

// native_path, then every component that does not exist as written is
// matched without regard to case in its folder; the components that match
// nothing are kept as written (so a new file is created under its own name).
std::string resolve_path(std::string_view sys_path);

// ---- folders opened from the drive down ----
// A file of a drive is used through its folder's handle, opened once per
// run from the drive's folder down with no link followed at any folder
// (each folder opened by its name in the one above it, refusing a link):
// a folder swapped for a link, before or during the run, leads nowhere
// else, and every later use of the folder in the run is of the folder
// opened first. The drive's folder itself (DRIVE_X, the home folder) is
// the office's setting and is taken as it is. A path of this machine
// beneath a drive's folder is treated as that drive's; any other (a data
// folder given as a path of this machine, the generator's target, a
// relative path, taken from the working folder) is walked so from the
// root, with no link at any folder. Only the process's own handles
// (/proc/...: a file handed on as /proc/self/fd/N) are resolved as
// resolve_path does. A folder handed on by the starting program
// (SUITE_FOLDERS) is used only when its handle is the folder it names
// (device and inode); else that folder is refused for the run, named.
namespace paths {
// The errno of a path refused for a link (or no folder) at one of its
// folders, or a ".." that would climb out of the drive.
inline constexpr int kLinkedFolder = EMEDIUMTYPE;
// The prefix of the path local_path gives for a refused path: nothing
// beneath it exists (ENOTDIR), so a caller that uses it finds no file.
inline constexpr char kRefusedPrefix[] = "/dev/null/refused/";
}  // namespace paths

// The path this program uses for a file of the system's form (or of this
// machine): "/proc/self/fd/N/name", N the handle of its folder (see
// above), the name matched without regard to case as resolve_path does;
// a path ending in a separator names the folder itself
// ("/proc/self/fd/N/"). A missing folder keeps the rest as written under
// the last folder found; a refused path gets kRefusedPrefix. Paths that
// are no drive's: resolve_path.
std::string local_path(std::string_view sys_path);

// The folder's handle (opened for paths only, O_PATH) and the file's name
// in it, for the *at calls: true, or false with errno (ENOENT for a
// missing folder, paths::kLinkedFolder, EACCES ...). With `whole`, the
// last name is a folder too and `name` is left empty. The handle belongs
// to the layer: never closed by the caller.
bool place_of(std::string_view sys_path, int& folder, std::string& name, bool whole = false);

// Opens the file at a path (of the system or of this machine) from its
// folder's handle, never following a link at the file either (O_NOFOLLOW
// is added): what ::open returns, errno paths::kLinkedFolder for a link
// at a folder.
int open_beneath(std::string_view path, int flags, unsigned mode = 0666);

// The folder at which a path was last refused, as this machine names it
// ("/srv/office/xml"), for the screen; empty when none.
std::string refused_folder();

// The programs started from now on use the folders this one opened,
// through the same handles: run_program calls it before it starts one,
// and keep_folders_in_child in the started process before it becomes the
// program (safe after fork: system calls only).
void publish_folders();
void keep_folders_in_child();

}  // namespace plat
