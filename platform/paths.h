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

namespace plat {

// Upper-case letter of the system drive.
char system_drive();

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

}  // namespace plat
