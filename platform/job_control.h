// Ctrl+Z where the terminal has no job control (platform/console.cpp).
#pragma once

namespace plat {

// A routine run at the wait for a key after a Ctrl+Z that could not stop
// the program: where no shell of its session would take the terminal back
// and bring the program on again (script -c, luit, a terminal's -e
// command, ssh -t host cmd), the program and the terminal stay as they
// were, and the routine says so.
void on_stop_unavailable(void (*note)());

}  // namespace plat
