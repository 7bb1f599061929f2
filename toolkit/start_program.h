// Starting another program and waiting for it.
#pragma once
#include <string>
#include <vector>

// Starts a program, as the system names it or by its path (the table of
// outside programs decides what stands behind a name), with the given
// arguments, each one word, and waits until it ends. Returns its exit code;
// a program that cannot be started returns -1 at once, after a message on
// the status line.
int sh(const std::string& file, const std::vector<std::string>& args);
// The parameter text as one word (a document or a path).
int sh(const std::string& file, const std::string& parameter);

// What the command interpreter answered for a program it could not find.
inline constexpr const char kNoProgram[] =
    "\n'%s' is not recognized as an internal or external command,\noperable program or batch file.\n";

// Starts a program of the suite as the launchers do: `program` (the program
// folder and the name its table gives, with or without ".EXE") with the
// given arguments, and waits. A program that is not there is reported at
// the cursor with the interpreter's message, as before, and -1 is
// returned; `missing`, when given, tells which of the two -1 was.
int run_suite_program(const std::string& program, const std::vector<std::string>& args, bool* missing = nullptr);
