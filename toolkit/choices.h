// Answers at prompts: the reason of a refusal on the status line, and the
// choices of menus and one-key questions, which a paste never makes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A refusal in a form that draws the whole screen again before it reads
// its next key, where a note shown at once would be drawn over: refuse()
// beeps now and keeps why; show(), called once the form has drawn and put
// the cursor at the field, puts it on the status line, where it stays until
// the next drawing.
class RefusalNote {
 public:
  void refuse(const char* why);
  void refuse(const std::string& why) { refuse(why.c_str()); }
  void refusef(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void show();

 private:
  char why_[80] = "";
};

// A note on the status line (row 25) for as long as the object lives: row
// 25 comes back as it was when it goes, unless the note is kept (an editor
// that returns at once leaves it for the user to read). A prompt or field
// on row 25 itself gets its note on row 24. The cursor stays where it was.
class StatusLine {
 public:
  StatusLine() = default;
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;
  // Takes the row as it is now, to be put back; show() does so itself
  // the first time.
  void reserve();
  void show(const char* msg);
  // A refused answer: the beep and why, so that no refusal is a beep alone.
  void refuse(const char* why);
  void keep() { kept_ = true; }
  // The note goes now (the row as it was); a later show() brings one back.
  void clear();
  // For a form that draws the whole screen again before its next key: the
  // beep now, and `why` shown by redrawn(), which the form calls once it
  // has drawn (see RefusalNote).
  void refuse_later(const char* why) { later_.refuse(why); }
  void redrawn() { later_.show(); }

 private:
  int row_ = 0;  // the row the note is on, 0 before the first
  bool shown_ = false, kept_ = false;
  uint8_t saved_[2 * 80];
  RefusalNote later_;
};

// A character typed alone that code page 852 lacks gives no key, and a
// paste holding one that has no nearest on the page (see
// plat::cp852_nearest) is refused whole; the status line names it (U+20AC)
// until the next key: watch_dropped_characters sets that up,
// end_dropped_note takes the note away (the key reader calls both).
void watch_dropped_characters();
void end_dropped_note();
// Shows that note for a character left out (`paste` false) or a paste
// refused for it.
void note_dropped_character(char32_t cp, bool paste = false);
// The same note for bytes that are no UTF-8 character (nothing written of
// them), and for a clipboard of several lines of which the first was taken.
void note_malformed_input();
void note_first_line_taken();
// The same note for a key no field or menu uses (kKeyWithoutEffect).
void note_key_without_effect();

// The note shown when a paste reaches a menu or a one-key question.
extern const char kPasteIsNoChoice[];
// Why a typed answer is refused: a key that is no option of the menu; an
// answer other than D or N; other than Da or Nu.
extern const char kNotAnOption[];
extern const char kAnswerDN[];
extern const char kAnswerDaNu[];
// Up at a form's first field.
extern const char kFirstField[];
// A key a terminal sends that no field or menu uses: Ctrl, Alt or Shift
// with a cursor or function key, Alt with a character.
extern const char kKeyWithoutEffect[];
// A command key with no effect in a field once something is typed there
// (before, the form takes it and gives its own note).
extern const char kFieldKeyWithoutEffect[];

// Reads a choice with `read` (an editor of `width` cells at the cursor)
// until one is typed. An answer any key of which came in a paste (a burst
// of keys) chooses nothing: the rest of the paste is dropped, the field
// shows what it showed before, the status line says why, and the answer is
// read again. Returns what `read` returned for the typed answer. At the
// terminal, keys typed quickly may reach the program in one read: a read
// that brought no more keys than the answer holds, and nothing after it,
// is typed ("DA" at a Da/Nu question); the script backend marks its pastes,
// so there every marked burst is one.
int typed_choice(int width, const std::function<int()>& read);
// Asks at the cursor until `ask` takes a reply: `shown` (what the field
// offers) is written there before every try; `ask` reads the reply and
// returns true when it takes it, or refuses it through `note` (the reason
// on the status line) and returns false.
void ask_at_cursor(const char* shown, const std::function<bool(StatusLine& note)>& ask);
// The one reading of a "(Da,Nu):" question, at the cursor (with
// read_da_nu_field of toolkit/yes_no.h, so a paste answers nothing): DA or
// NU typed, in either case, answers; a letter that begins neither is refused
// at once; Enter, Esc and every other answer are refused with kAnswerDaNu
// and the question asked again. True for DA.
bool read_da_nu();
// A choice of up to len characters at the cursor, read with citire_text.
int read_choice(uint8_t len, char* out);
// A one-digit choice at the cursor, read with citire_numar.
int read_digit_choice(char* out);

// A number refused for lying outside [low, high]: the beep, and the range
// on the status line.
void refuse_outside(StatusLine& note, unsigned long low, unsigned long high);

// A refusal at a prompt that is written again on a new line at every
// turn: the beep, and why after the answer on the prompt's own line.
void refuse_on_line(const char* why);

// A key for a "press a key" wait. A key that came in a paste answers
// nothing (the paste is dropped, the status line says so, the wait goes
// on); an extended key is read whole and returned as minus its scan code.
int typed_key();
// The wait after a message that a typed x ends the job and any other key
// goes on from: true for x typed (read with typed_key).
bool stop_typed();
