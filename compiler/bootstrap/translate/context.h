#pragma once

#include "compiler/bootstrap/source/braces.h"
#include "compiler/bootstrap/source/renaming.h"
#include "compiler/bootstrap/translate/name_list.h"
#include "compiler/bootstrap/translate/prescan.h"
#include "compiler/bootstrap/translate/program.h"
#include "compiler/bootstrap/translate/tokens.h"

namespace orvik::bootstrap {

// What all the bodies of a program share while it is translated.
struct Context {
  Tokens tokens;
  FunctionTable& functions;
  const NameMap& display_names;
  const IndentedText& source;
  const NameSet& module_values;
  Program program = {};
  NameList genum_types = {};

  // The last number given to each kind of generated name.
  int gargseq = 0;    // _oa1, an array of arguments
  int gtmp = 0;       // _t1_i and _m1, the temporaries of a statement
  int gclos_seq = 0;  // clo1 and _env1, a closure and its environment
};

}  // namespace orvik::bootstrap
