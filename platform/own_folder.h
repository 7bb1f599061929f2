// A folder one run of a program makes for itself inside a folder every
// user of the office writes (the scratch folder "%c:\1"): what the run
// writes there and reads back (the validator's verdict, the statements'
// working XML and PDF) is the run's own, whoever else runs meanwhile.
//
// The folder is made in one step under a name no other holds
// ("<prefix>" and six letters or digits), for this user alone (0700), and
// held (an advisory lock on the folder) for as long as the run keeps it.
// A folder no run holds any more (its run killed, or ended leaving its
// verdict for the user) is cleared by this user's next run that makes
// one: only folders of that name pattern, owned by this user; what is in
// them removed without following any link.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

class OwnFolder {
 public:
  OwnFolder() = default;
  ~OwnFolder();
  OwnFolder(OwnFolder&& other) noexcept;
  OwnFolder& operator=(OwnFolder&& other) noexcept;
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;

  // Makes and holds "<prefix>xxxxxx" in the folder `sys_folder` (system
  // form, existing), after clearing this user's folders of the pattern
  // that no run holds. Not made (made() false, errno set) when the folder
  // is a link or no folder (kNotAPlainFile), or cannot be written.
  static OwnFolder make(const char* sys_folder, const char* prefix);

  bool made() const { return fd_ >= 0; }
  // Its name in the parent folder: "1-a8Xk2q".
  const std::string& name() const { return name_; }
  // Removes the folder and what it holds, never through a link; it is
  // let go either way.
  void remove();
  // Lets the folder go, leaving it where it is: the next run of this user
  // that makes one clears it.
  void let_go();

 private:
  int parent_ = -1;  // the folder it is in, opened when it was made
  int fd_ = -1;      // the folder itself, locked
  std::string name_;
};

// Removes this user's folders "<prefix>xxxxxx" of `sys_folder` that no
// run holds, and what they hold, following no link; how many went.
size_t clear_stale_own_folders(const char* sys_folder, const char* prefix);

}  // namespace plat
