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
