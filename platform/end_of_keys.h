// How a program ends when its key input ends (platform/console.cpp): in the
// script backend with code 3 (the keys ran out before the job was
// decided), in the terminal one with 0, unless the program has said how
// its end is decided.
#pragma once

namespace plat {

// The exit code at the end of the input from now on: a program that waits
// for its last key after a refusal (1) or a finished job (0) ends with
// that code whether a key comes or the input ends.
void set_end_of_keys_code(int code);

}  // namespace plat
