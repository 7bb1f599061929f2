// Handles a program hands on to the programs it starts (its folders, its
// holds), listed in an environment entry as "<handle>:<value>", the
// entries parted by one character.
#pragma once
#include <string>
#include <vector>

namespace plat {

struct HandedHandle {
  int fd;
  std::string value;
};

// The entries of the list in the environment entry `var` (none when it is
// unset): each whose handle is a number that ends at its colon and whose
// value is not empty; any other entry is passed over.
std::vector<HandedHandle> handed_handles(const char* var, char separator);

// The list put in the environment entry `var` (the entry removed when the
// list is empty). A value holding the separator is left out.
void hand_handles(const char* var, const std::vector<HandedHandle>& list, char separator);

}  // namespace plat
