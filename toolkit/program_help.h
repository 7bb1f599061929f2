// What each of the suite's programs does, in one sentence, for its
// `--help`, and the one answer every program gives to `--help`.
#pragma once

// The sentence for a program by its name as built (any case, a ".EXE" or a
// folder before it ignored); nullptr for a name the suite does not build.
const char* program_description(const char* name);

// Whether any argument after the program's name is `--help` or `-h`.
bool help_asked(int argc, char** argv);

// Writes to standard output what the program started as argv[0] does and
// its command line (`usage`: the lines after its name; nullptr: the common
// one, a word and the parameter string, with the parts of the parameter
// string and the exit codes), then ends with code 0. Nothing is read or
// written besides.
[[noreturn]] void show_help(const char* argv0, const char* usage = nullptr);
