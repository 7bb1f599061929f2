// The answers of "(Da,Nu)" and "(D,N)" questions and fields: one reading
// each, for every program (toolkit/choices.cpp). read_da_nu, the question,
// reads its answer with read_da_nu_field; read_d_n with read_d_n_field.
#pragma once

// The one reading of a "(Da,Nu)" answer, in the two cells at the cursor,
// for questions and form fields alike: DA or NU typed whole, in either
// case, is taken (0, `yes` set, the answer shown as typed). A letter that
// begins neither is refused at once (the beep and kAnswerDaNu) and not
// kept; a second letter that does not finish the answer begun is refused
// with it, the field empty again; Backspace takes a first letter back.
// Enter on an empty field (13), Esc (79) and a command key (its scan code)
// leave the field, as the field editors return them; Enter after a single
// letter is refused, the letter kept. A paste answers nothing (see
// typed_choice).
int read_da_nu_field(bool& yes);

// The one reading of a one-letter D/N answer, in the cell at the cursor,
// for form fields and questions alike: D or N typed, in either case, is
// taken at once (0, `answer` 'D' or 'N', the letter shown as typed); with
// `blank_is_n`, where the form takes a blank for no, a typed blank is an N.
// Any other character is refused at once (the beep and kAnswerDN) and not
// kept. Enter (13), Esc (79) and a command key (its scan code) leave the
// field, as the field editors return them, `answer` untouched. A paste
// answers nothing (see typed_choice).
int read_d_n_field(char& answer, bool blank_is_n = false);

// A "(D,N):" question at the cursor: one letter, D or N in either case,
// taken as typed; any other key is refused at once with kAnswerDN and not
// kept. With `shown` ('D' or 'N'), that letter is written at the cursor
// first and Enter takes it; without (0), Enter is refused like any other
// key. A paste answers nothing (see typed_choice). True for D.
bool read_d_n(char shown = 0);

// The status line's note for a Ctrl+Z that could not stop the program
// (the terminal has no job control), until the next key.
void note_stop_unavailable();
