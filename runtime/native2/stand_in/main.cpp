// A top level that uses the C++ library lets that library start first. rt2_start never comes back
// to it, so nothing is flushed or destroyed at the end.
#include "runtime/native2/runtime.h"

int wmain() { orvik::native2::rt2_start(); }
