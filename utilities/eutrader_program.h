// The program eutrader: the register of intra-community operators.
#pragma once

namespace utilities {
[[noreturn]] void run_eutrader(int argc, char** argv);
}
