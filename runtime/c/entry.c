// Where a built program starts. Only the joined runtime has this file, and the `main` that follows
// it there is renamed, so that returning from that ends the program just as exit() does.
#include "runtime/c/internal.h"

int rt_program_main(int argc, char** argv);

int main(int argc, char** argv) { rt_end_program(rt_program_main(argc, argv)); }

#define main rt_program_main
