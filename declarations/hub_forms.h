// The tax authority's PDF forms and web pages offered by the hub's menu,
// the B900 program it starts, and the cash-register files it validates.
#pragma once
#include <string>

#include "declarations/hub_state.h"

namespace hub {

// The working copy of a blank form: an existing one is kept unless the
// user deletes it (the data typed into it goes with it); a missing one is
// copied from the blank form. False, after `missing` (a format naming the
// blank form) and a key, when the blank form is not there.
bool prepare_working_copy(const std::string& working, const std::string& blank, const char* missing);

// Options 9 (choice 3), D, E, F, G, I and M: a blank form's working copy,
// opened in the PDF reader.
void option_pdf_form(const HubState& s, char key);
// Options 7, 8, 9 and A: the tax authority's pages in the browser.
void option_web_page(const HubState& s, char key);
// Option B: the B900 program, with the hub's parameter string.
void option_notaries(const HubState& s);
// Option N: the A4200 cash-register files of a drive.
void option_a4200(const HubState& s);

}  // namespace hub
