// Builds an image from a stored IR file, with the back end alone.
#include "runtime/native2/programs/test_driver.h"

namespace orvik::native2 {

void rt2_top_level() {
  const char* ir = read_input("selfhost/tarn_recover/min42.nir"_literal);
  write_image("selfhost/tarn_recover/min42_got.exe"_literal, back_end({ir}));
}

}  // namespace orvik::native2
