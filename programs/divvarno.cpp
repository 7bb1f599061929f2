// A one-off D205 build: the client's list compiled in from
// declarations/oneoff/divvarno.txt.
#include "declarations/d205_oneoff.h"

extern const char kClientList[];

int main(int argc, char** argv) { d205::run_oneoff(kClientList, d205::OneOffKind::declaration, argc, argv); }
