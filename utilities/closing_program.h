// The program closing3: month-end closing of a retail goods account.
#pragma once

namespace utilities {
[[noreturn]] void run_closing3(int argc, char** argv);
}
