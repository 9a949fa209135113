// Builds images from two hand-written IR texts and from one parsed source, and prints their sizes
// and the parsed IR.
#include "runtime/native2/programs/test_driver.h"

namespace orvik::native2 {
namespace {

RT2_GLOBAL const char* source;
RT2_GLOBAL const char* parsed_ir;
RT2_GLOBAL Rt2List* image1;
RT2_GLOBAL Rt2List* image2;
RT2_GLOBAL Rt2List* image3;

void print_size(const char* label, int64_t size) {
  write(label);
  print(size);
}

}  // namespace

void rt2_top_level() {
  source = read_input("selfhost/tarn_front/e2e_cases/e1.orvik"_literal);

  image1 = back_end({"FN~__main\nCN~a~I~42\nPR~a\nEN\n"_literal});
  print_size("hard pe len "_literal, rt2_list_len(image1));
  image3 = back_end({"FN~__main\nCN~t1~I~42\nST~x~t1\nPR~x\nEN\n"_literal});
  print_size("hard3 pe len "_literal, rt2_list_len(image3));

  parsed_ir = new_string(front_end(source).text);
  print_size("nir2 len "_literal, __rt_strlen(parsed_ir));
  print("NIR2START"_literal);
  print(parsed_ir);
  print("NIR2END"_literal);
  image2 = back_end({parsed_ir});
  print_size("parse pe len "_literal, rt2_list_len(image2));

  write_image("selfhost/tarn_front/d_pe1.exe"_literal, image1);
  write_image("selfhost/tarn_front/d_pe3.exe"_literal, image3);
  write_image("selfhost/tarn_front/d_pe2.exe"_literal, image2);
}

}  // namespace orvik::native2
