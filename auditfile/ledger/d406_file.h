// The D406 file's place and frame, shared by every program of the chain:
// the unit's folder on the system drive, the file's name, creating it or
// opening it for appending (both through the one XML line writer,
// `xml_out`), the texts as they go into it, the prolog and the `Header`.
#pragma once
#include <cstdint>
#include <string>

#include "auditfile/ledger/d406_state.h"
#include "records/declaration.h"
#include "records/unit_header.h"
#include "toolkit/xml_writer.h"

namespace ledger {

// The root's xsi:schemaLocation: its namespace (kD406Namespace) paired
// with the published schema the file is checked against.
std::string d406_schema_location();

// "%c:\xml\%.0f" (the unit's folder: drive letter, fiscal code) and the
// file "<folder>\406_MMYY<suffix>.xml".
struct D406Path {
  char NUME[64];   // the unit's folder
  char Nume[128];  // the file
};
D406Path d406_path(char drive, double fiscal_code, unsigned month, unsigned year, const char* suffix = "");

// Creates the drive's xml folder and the unit's folder in it where they are
// missing (a folder of the same name in another letter case is the same
// folder).
void make_d406_folder(const D406Path& p);
// Both open the file all-or-nothing (open_declaration): what the program
// writes counts only once it ends with `xml_out.close()`; a failed write,
// a refusal or any other end before it leaves the file as it was.
//
// Creates or empties the file (mode 256) and points `xml_out` at it. A
// file begun anew drops every mark an earlier file left beside it first
// (section_totals.h).
void create_d406(const D406Path& p);
// Before a creating program started outside a chain (by a person, or by a
// complete-file launcher) creates the file: a finished file of the period
// is never cut to a lesser one behind the person's back. A first step
// (`complete_file` false), which writes the file's first part only,
// refuses (code 1) naming the finished file; a complete file, which lists
// no partner, invoice or payment, asks before it replaces a finished file
// that holds any, and refuses (code 1) on Nu. In a chain the pieces write
// the chain's copy, which replaces the file only once read back.
void guard_finished_d406(const D406Path& p, bool complete_file);
// Opens the existing file for appending (mode 9; absent: "Fisier %s
// absent.") and points `xml_out` at it, once check_d406_before_append has
// found it holding the parts `follows` closes, for `period`
// (d406_state.h).
void append_d406(const D406Path& p, D406Stage follows, D406Period period);
// The same for a path of the system's form; `said`, when not null, is the
// line (printf, %s the path) that says the piece has added its part: it is
// shown by say_part_added, once the part is in the file, so that a refusal
// before it stays the only line about the file.
void append_d406(const char* path, D406Stage follows, D406Period period, const char* said);
// Keeps `said` (printf, %s the path) for say_part_added.
void say_when_added(const char* said, const char* path);
// Shows the line kept by append_d406 or say_when_added, once; call it when
// the part is in the file (its output closed).
void say_part_added();

// ---- texts ----
// Length of a fixed-width text without its trailing blanks (a NUL ends it).
int text_length(const char* field, int width);

// A text escaped whole for XML (ghilimez).
struct Escaped {
  char text[kGhilimezMax];
  int len;
};
// The first n characters of text, escaped.
Escaped escape(const char* text, int n);
// A fixed-width field as an XML value (without the blanks on either side),
// escaped.
Escaped escape_field(const char* field, int width);

// The manager's name of the declaration record (manager_name): its first
// names and its surname, escaped.
struct ManagerNameXml {
  Escaped first;
  Escaped last;
};
ManagerNameXml split_manager(const declaration_identification& id);

// The county code of the unit: the unit header's county looked up in
// DENJD; the code found replaces the first two characters of the
// declaration record's county (in memory), which are the code either way.
// Returned as an XML value ("B", not "B "), escaped: without a row they are
// the declaration's own two bytes.
Escaped county_code(const unit_header& antet, declaration_identification& id);

// The four lines of an amount in lei under `indent`: Amount and
// CurrencyAmount of the text given ("%.2f"), the currency RON and the
// exchange rate 1.
void write_ron_amount(XmlWriter& o, std::string_view indent, std::string_view amount);

// The partner documents stand in the journal under these two notes; the
// supplier and customer journals write them.
inline constexpr uint16_t kSupplierDocumentsNote = 905;
inline constexpr uint16_t kCustomerDocumentsNote = 915;

// A partner document's journal transaction is known by its note, the
// partner's code, the document's type and its number ("905_7_1_6101"): two
// suppliers number their documents alike, and a partner's invoice and its
// fiscal receipt or Z report can bear one number. In a quarter's file the
// document's month goes first, as in the IDs of the quarter's notes
// ("02-905_7_1_12"): a partner's documents of one type and number in two
// months of the quarter are two documents. The line `<tag>` with that ID
// under `indent`. The journal's Transaction and the invoice it posts carry
// the one ID. A `SystemID` line keeps within the schema's 18 characters
// (kSystemIdRoom): past them the note's number gives way to a letter of its
// side ("01-C102_1_133102"), and past them still the line is not written.
inline constexpr size_t kSystemIdRoom = 18;
void write_document_transaction_id(XmlWriter& o, std::string_view indent, std::string_view tag, uint16_t note,
                                   uint16_t partner, uint8_t type, uint64_t number, unsigned month);
// Whether the file this program appends to (append_d406) is a quarter's.
bool appending_to_quarter_file();

// Last day of a month; February has 29 days in a year divisible by 4.
unsigned last_day(unsigned month, unsigned year);

// ---- prolog and header ----
// The stamp of every D406 file the suite writes: AuditFileDateCreated is
// the last day of the period the file covers (of month m of year; a
// quarter's or a year's last month), SoftwareVersion the year.
struct FileStamp {
  char date_created[16];      // "YYYY-MM-DD"
  char software_version[8];   // "YYYY"
};
FileStamp file_stamp(unsigned month, unsigned year);

// How a creating program writes its header.
struct HeaderStyle {
  bool tabs;                     // false: every line prefix loses its tabs
  bool date_indented;            // the AuditFileDateCreated line four blanks deeper
  bool quarter;                  // selection from the quarter's first day
  bool one_selection_line;       // start and end dates on one line
  char comment;                  // HeaderComment: L monthly, T quarterly
  bool root_on_four_lines;       // the AuditFile start tag's attributes one a line
};

extern const HeaderStyle kMonthlyHeader;          // monthly first steps
extern const HeaderStyle kQuarterlyHeader;        // quarterly first steps, complete quarterly files
extern const HeaderStyle kCompleteMonthlyHeader;  // complete monthly files


// Formats a line into man and writes it through sc.
void xml_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Formats a line into man, its prefix of blanks and tabs first (without
// the tabs when the style has none), and writes it through sc.
void put_line(const HeaderStyle& style, const char* prefix, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
// The prefix as put_line writes it, into out (room for 64 bytes); its
// length.
size_t line_prefix(const HeaderStyle& style, const char* prefix, char* out);

// Which days of the period a file covers; `last` 0: to the period's end.
struct SelectedDays {
  unsigned first = 1, last = 0;
};

// Prolog, comment line, AuditFile start tag and Header, for month m of
// year (the quarter's last month for a quarterly style); the selection's
// dates are the days the file covers.
void write_header(const HeaderStyle& style, const unit_header& antet, declaration_identification& id,
                  unsigned month, unsigned year, SelectedDays days = {});

}  // namespace ledger
