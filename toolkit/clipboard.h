// The clipboard as the programs use it: a short text put there, taken off
// again when the program ends.
#pragma once

// Puts at most 99 characters of text on the clipboard; returns 0. The
// clipboard is emptied when the program ends normally, unless it holds
// something else by then: the programs put the signing token's password
// there.
int clipb(const char* text);
