// Letters of the code page 852 texts the suite keeps: which bytes are
// letters and how their case changes. The page's accented letters (the
// Romanian ă â î ş ţ among them) change case as ASCII letters do, and no
// rule here drops one.
#pragma once
#include <cstddef>
#include <string>

// A letter: ASCII, or one of the page's accented letters.
bool is_letter(char c);
// The capital (small) letter of a letter; any other byte as it is.
char upper_letter(char c);
char lower_letter(char c);
// Every letter of the first n characters in capitals; a NUL ends the text.
void upper_case(char* text, size_t n);
void upper_case(std::string& text);
// Each word with a capital: a letter that begins the text or follows a
// non-letter is a capital, every other letter small; a NUL ends the text.
void capitalise_words(char* text, size_t n);
