// Compiles four source cases from end to end, one after another in the same process.
#include "runtime/native2/programs/test_driver.h"

namespace orvik::native2 {
namespace {

RT2_GLOBAL const char* source;
RT2_GLOBAL Rt2List* image;

const char* join(const char* folder, const char* name, const char* extension) {
  return rt2_str_concat(rt2_str_concat(folder, name), extension);
}

}  // namespace

void rt2_top_level() {
  for (const char* name : {"e1"_literal, "e2"_literal, "e3"_literal, "e4"_literal}) {
    source = read_input(join("selfhost/tarn_front/e2e_cases/"_literal, name, ".orvik"_literal));
    image = back_end(front_end(source));
    write_image(join("selfhost/tarn_front/e2e_out/"_literal, name, ".exe"_literal), image);
  }
}

}  // namespace orvik::native2
