// The paged listing: every report is a run of text rows that the program
// formats into the scratch line man and hands to Scr, asking apasa for a
// page break at the top of every page. The first page break asks where the
// listing goes: the suite's viewer VWR (through the file "L.LST"), a named
// .lst file, or an HTML file shown in a browser. gatov and inapoi end a
// listing and show it.
//
// The page protocol of the program's side: set nrpag, nr and pag (pag 0,
// nr at least nrpag); before each block of k rows, when nr + k + 1 exceeds
// nrpag, call apasa (1: the user stopped the listing), add 1 to pag, write
// the page head and set nr to its rows; pass each row to Scr and add the
// rows to nr. After the last row call inapoi (a program with a menu) or
// gatov.
//
// Listing files are written as text files of the system were: every line
// break as CR LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toolkit/globals.h"


// The head and end of each page of an HTML listing (rows go in between,
// escaped as text).
extern const char kHtmlHead[];
extern const char kHtmlEnd[];

// The page break: 1 when the user stops the listing, else 0.
int apasa();
// Writes "\n" and the row when a listing file is open (in an HTML listing
// with '&', '<', '>' and quotes as entities); else nothing.
void SCR(const char* row);
// In viewer mode 4 turns the row's box characters into '-' and '|' first.
void Scr(char* row);
// Scr of a row of n bytes holding no NUL: the same bytes as Scr writes,
// without measuring the row.
void listing_row(char* row, size_t n);
// Writes the text into the open listing file as it is, with no line break
// in front (HTML written straight into an HTML listing); else nothing.
void listing_raw(const char* text);
// Closes the listing file (a write that failed on the way is reported);
// the destination stays. Nothing when no file is open.
void end_listing_file();
// Forgets the listing: the file closed when open, no destination, no name,
// so that the next listing asks for its destination again.
void reset_listing();
// Asks for the rows per page; the next row then starts a page.
void cernrpag();
// Ends the program after a listing: shows it, exit code 0.
[[noreturn]] void gatov();
// Ends a listing and returns to the program's menu (destination 4);
// otherwise gatov.
void inapoi();
// Ends a program whose HTML listing file the program has closed: shows it
// in the browser of the settings file, where it stays, exit code 0.
[[noreturn]] void GATA();
// Ends a program whose HTML listing, closed whole, no browser can show:
// `lead`, then the variable that names the browser and the file's path, a
// key, exit code 0 (the listing is done and stays where it was written).
[[noreturn]] void end_html_unshown(const char* lead);

// The box characters of code page 852 turned into '-' and '|' (viewer
// mode 4), in place.
void plain_frames(char* text, size_t n);
// A table drawn with '-' and '|' in a text area of rows x cols characters,
// row after row, turned into box characters.
void Semigrafice(char* area, int rows, int cols);
