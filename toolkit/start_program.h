// Starting another program and waiting for it.
#pragma once
#include <string>
#include <vector>

// Starts a program, as the system names it or by its path (the table of
// outside programs decides what stands behind a name), with the given
// arguments, each one word, and waits until it ends. Returns its exit code;
// a program that cannot be started returns -1 at once, after a message on
// the status line ("Nu pot lansa ...", and the variable that names it when
// it is one of the table's).
int sh(const std::string& file, const std::vector<std::string>& args);
// The parameter text as one word (a document or a path).
int sh(const std::string& file, const std::string& parameter);

// Why an outside program of the table is not found, naming the variable
// that chooses it and the command it names now ("Nu gasesc programul din
// PDF_VIEWER (xdg-open)."); empty when it is found. Every message about a
// missing outside program carries it.
std::string missing_outside(const std::string& system_name);
inline constexpr char kMissingOutside[] = "Nu gasesc programul din %s (%s).";

// What the command interpreter answered for a program it could not find.
inline constexpr const char kNoProgram[] =
    "\n'%s' is not recognized as an internal or external command,\noperable program or batch file.\n";

// Starts a program of the suite as the launchers do: `program` (the program
// folder and the name its table gives, with or without ".EXE") with the
// given arguments, and waits. A program that is not there is reported at
// the cursor with the interpreter's message, as before, and -1 is
// returned; `missing`, when given, tells which of the two -1 was.
int run_suite_program(const std::string& program, const std::vector<std::string>& args, bool* missing = nullptr);
