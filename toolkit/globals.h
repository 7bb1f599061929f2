// Every mutable global of the toolkit, in one place: the state that the
// system's programs read and write by name. All are defined in globals.cpp.
//
// No others are added. Library code written from now on takes its state by
// reference and returns its results (a search returns what it found); where
// the system's code reads one of these names, a thin wrapper sets it from
// the result.
#pragma once
#include <cstddef>
#include <cstdint>

class XmlWriter;

// ---- start-up: written once while the program starts (files.h) ----
// The longest program or data folder taken: what the platform allows for
// a path. Nothing in the data files limits it.
constexpr size_t kFolderMax = 4096;

struct StartupGlobals {
  char pathp[kFolderMax + 1] = "";  // program folder, with its final separator
  uint16_t lg_pathp = 0;
  char pathd[kFolderMax + 1] = "";  // unit's data folder, ending in '\'
  uint16_t lg_pathd = 0;
  char paths[kFolderMax + 1] = "";  // payroll folder: pathd with \GLX70\ as \PAY9\.
  char unit_code[5] = "";       // parameter string 0-3
  char year_chars[3] = "";      // parameter string 6-7, the aa of file names
  char month_chars[3] = "";     // parameter string 4-5, the ll of file names
  uint16_t unitate = 0;         // unit code as a number, for programs that need it
  uint8_t ILUNA = 0;            // month
  uint16_t IANUL = 0;           // year
  uint8_t margine_stanga = 0;   // left margin of listings
  uint8_t tip_prn = 1;          // viewer mode; 4 = plain ASCII frames
  uint8_t setari[128] = {};     // settings_record
  char disk_sistem = 'C';       // system drive letter
  uint8_t mask_browser = 0;     // 1 when the chosen browser is installed
};
// Room of a name recorded for a handle: a folder of kFolderMax and a file
// name.
constexpr size_t kRecordedNameRoom = kFolderMax + 256;
extern StartupGlobals start;       // the command line, the settings and the system drive
extern char adrese[99][kRecordedNameRoom];  // names of handles 1 to 99, shown by the failure messages

// ---- console and field editors (console.h, fields.h) ----
// Texts of the banner, fixed by each deliverable.
struct BannerTexts {
  const char* aplic = "";  // suite module
  const char* dataa = "";  // created: dd-Mmm-yyyy
  const char* oraa = "";   // hh:mm:ss
  const char* data = "";   // last updated: dd-Mmm-yyyy
  const char* hora = "";   // hh:mm:ss
};
extern BannerTexts banner;         // what prez shows; build dates unless the deliverable sets its own
extern uint8_t INSERT;             // editing mode of the field editors: 0 overwrite, 1 insert
extern char clip[100];             // last text read from the clipboard (uclip), NUL-terminated
extern uint16_t ix, iy;            // column and row where the last cit_text or citire_text field started

// ---- shared services (shared.h) ----
// Date record filled by Getdate.
struct DateRecord {
  uint16_t year;
  uint8_t month;    // 1-12
  uint8_t day;      // 1-31
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t weekday;  // 1 Monday to 7 Sunday
  uint16_t yday;    // 1-366
};
extern char man[4096];             // scratch line: one formatted line (XML lines, number conversions ...)
extern DateRecord d;               // the date and time Getdate read last
extern uint8_t tz[12];             // month lengths; February gets 29 when a program's year is divisible by 4
extern uint8_t* O;                 // the memory arena (ALLOC), from which a program carves its tables
extern uint32_t GOL;               // its size in bytes
extern uint8_t _alloc;             // 1 while the arena is allocated

// ---- sort and searches (sort.h) ----
extern const uint8_t* bz1;         // the two records a comparator compares: the first
extern const uint8_t* bz2;         // and the second
extern uint8_t NEGASIT;            // outcome of the last search: 0 found, 1 not found
extern int32_t LOC;                // index found, or where the key would be inserted
extern int32_t stanga, dreapta, mijloc;  // bounds and midpoint of the last search by halving
extern uint8_t* qa;                // index searched by caut_arh: 7-byte entries, u32 key first
extern uint32_t narta;             // its entry count
extern uint8_t* pa;                // entry caut_arh probed last: the one found when NEGASIT is 0

// ---- the listing (listing.h) ----
// Destinations (tip_iesire).
enum : uint8_t {
  kNoDestination = 0,
  kTextFile = 2,    // a text file, shown with the viewer when the program ends
  kHtmlFile = 3,    // an HTML file, shown in a browser when the program ends
  kViewerFile = 4,  // "L.LST", shown with the viewer after each listing
};
// The one listing of a program at a time.
struct ListingState {
  uint8_t tip_iesire = kNoDestination;  // destination, once chosen kept for the run
  int fis = -1;                         // handle of the open listing file, -1 when none
  char nume_fisier[64] = "";            // its name (the system's __nume__fisier)
  uint16_t nrpag = 0;                   // rows per page
  uint16_t nr = 0;                      // rows written on the current page
  uint16_t pag = 0;                     // pages written
  uint16_t LEFT = 1;                    // column window of option c: the
  uint16_t RIGHT = 65535;               // columns of every row written
};
extern ListingState listing;       // the listing being written

// ---- XML (xml_writer.h) ----
extern XmlWriter xml_out;          // the program's XML output (the system's Nf or nfz handle)
