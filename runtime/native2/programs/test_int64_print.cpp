// An integer that needs more than 32 bits goes through a global slot and is printed whole.
#include "runtime/native2/stand_in/generated_code.h"

namespace orvik::native2 {

RT2_GLOBAL int64_t x;

void rt2_top_level() {
  at_line(1);
  x = 4294967296;
  at_line(2);
  print(x);
}

}  // namespace orvik::native2
