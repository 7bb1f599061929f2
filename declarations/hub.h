// The declarations hub: start-up, signature settings, the menu and its
// dispatch. Each deliverable's main hands its edition to run_hub.
#pragma once
#include "declarations/hub_state.h"

namespace hub {

// The banner's module.
inline constexpr char kHubModule[] = "Declaratii fiscale";

[[noreturn]] void run_hub(const HubEdition& edition, int argc, char** argv);

// The start-up: every check, the shared state, the folders. Ends the
// program with its message on a failure.
void start_hub(HubState& s, int argc, char** argv);

// The menu codes: 0-9 for the digits, A-Q = 10-26 for the letters.
constexpr int option_code(char key) { return key >= 'A' ? key - 55 : key - '0'; }
constexpr char option_key(int code) { return static_cast<char>(code >= 10 ? code + 55 : code + '0'); }

// Prints the menu below what the screen holds.
void print_menu(const HubState& s);
// Reads a menu code, refusing with a beep what this run does not accept.
int read_option(const HubState& s);
// Runs the handler of a menu code (not 0).
void dispatch(HubState& s, int code);

}  // namespace hub
