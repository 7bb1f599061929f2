// The firm register BAZA.HHH + REST.HHH at the root of the suite: a
// read-only register of Romanian firms by fiscal code, kept by a program
// outside this system, from which the editors take a partner's name.
//
// BAZA.HHH: 6-byte entries, entry n - 1 for the codes whose value divided
// by 10 is n: u32 offset into REST.HHH, u16 length (0 = no firm).
// REST.HHH: packed entries of 7 NUL-terminated strings, unpacked into the
// 326-byte `firm_register_entry`.
//
// Both files come from outside: an entry is read within the file and
// within its 1024-byte buffer, every string is cut to its field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace d394 {

inline constexpr char nume_baza[] = "BAZA.HHH";
inline constexpr char nume_rest[] = "REST.HHH";
constexpr uint32_t RCSS = 326;
constexpr uint32_t kPackedMax = 1024;

#pragma pack(push, 1)
//   off  size  field
//     0    5   (blank)
//     5   25   vat_status   "DA" or "NU", or the register's own text
//    30   20   text2        carried
//    50   80   name
//   130   16   text4        carried
//   146   60   text5
//   206   60   text6
//   266   60   text7
struct firm_register_entry {
  char lead[5];
  char vat_status[25];
  char text2[20];
  char name[80];
  char text4[16];
  char text5[60];
  char text6[60];
  char text7[60];
};
#pragma pack(pop)
static_assert(sizeof(firm_register_entry) == RCSS);

class FirmRegister {
 public:
  // Opens the register in `root` when both files are there; absent
  // otherwise.
  void open(const std::string& root);
  bool present() const { return present_; }
  uint32_t entries() const { return static_cast<uint32_t>(index_.size() / 6); }
  // `desfac`: the entry of index n - 1 unpacked (all blanks when absent or
  // of length 0).
  firm_register_entry desfac(uint32_t n) const;
  // The look-up of a company code that passed its check digit: the firm's
  // name (40 characters) into `name` when the register has one that does
  // not start with a blank; false when nothing was changed.
  bool look_up(double code, char (&name)[40]) const;
  bool look_up(double code, char* name, int width) const;

 private:
  bool present_ = false;
  std::vector<uint8_t> index_;
  std::vector<uint8_t> rest_;
};

// The suite root for a program folder: the folder above the program
// folder (for D:\S\P\ the root D:\S\).
std::string suite_root(const char* program_folder);

}  // namespace d394
