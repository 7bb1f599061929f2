// What the statements of payments share with their tests.
#pragma once
#include <string>
#include <vector>

namespace treasury {

// A pay-in slip's text wrapped into lines of 40 (at most eight, at least
// two): at each line's end the rest of the text moves to the next line
// from the last blank at or before the end. A line without a blank is cut
// where it ends.
std::vector<std::string> wrap40(std::string text);

}  // namespace treasury
