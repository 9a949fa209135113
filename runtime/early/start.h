// The entry point of an early program. It stands in for the one that tcc would link, which imports
// a function of kernel32: these programs import the C library and nothing else.
#pragma once

#include <stdlib.h>

int __getmainargs(int* argc, char*** argv, char*** environment, int expand_wildcards,
                  int* new_handler_mode);
int main(int argc, char** argv);

void _start(void) {
  int argc, new_handler_mode = 0;
  char **argv, **environment;
  __getmainargs(&argc, &argv, &environment, 0, &new_handler_mode);
  exit(main(argc, argv));
}
