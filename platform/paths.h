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

// '\' becomes '/', a leading drive becomes its folder.
std::string native_path(std::string_view sys_path);

// native_path, then every component that does not exist as written is
// matched without regard to case in its folder; the components that match
// nothing are kept as written (so a new file is created under its own name).
std::string resolve_path(std::string_view sys_path);

}  // namespace plat
