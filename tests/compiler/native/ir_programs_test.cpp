// Rows that the back end accepts but the parser never writes, built and run.

#include <gtest/gtest.h>

#include <algorithm>

#include "compiler/native/codegen/backend.h"
#include "support/windows/files.h"
#include "support/windows/process.h"

namespace orvik::native {
namespace {

// Runs rows, separated by blanks, that leave a number in `r`.
int result_of(std::string_view rows) {
  std::string text = concat("PR~ignored FN~__main ", rows, " NV~i~int~r NV~u~exit~i EN ");
  std::ranges::replace(text, ' ', '\n');
  EXPECT_TRUE(write_file(L"program.exe", backend_compile({text})));
  return static_cast<int>(run_process({L".\\program.exe"}).value());
}

TEST(Rows, OfOtherProducers) {
  for (const auto& [rows, result] : std::initializer_list<std::pair<const char*, int>>{
           {"CN~a~I~-7 CN~b~I~2 BO~r~//~a~b", -3},
           {"CN~a~F~-7.5 CN~b~F~2 BO~q~//~a~b BO~r~*~q~b", -6},
           {"CN~a~F~30000000000000000000 CN~b~F~.5 BO~q~//~a~b BO~r~/~q~a", 2},
           {"CN~a~I~5 BO~x~and~a~a BO~y~and~a~0 BO~z~and~0~a BO~s~+~y~z BO~r~-~x~s", 1},
           {"CN~a~I~5 BO~x~or~a~0 BO~y~or~0~a BO~z~or~0~0 BO~s~+~x~y BO~r~-~s~z", 2},
           {"CN~a~I~4 LD~b~a UN~r~+~b BO~r~&~a~0 XX~r", 4},
           {"CN~s~?~a\\wb\\q NV~r~strlen~s", 4},
       }) {
    EXPECT_EQ(result_of(rows), result) << rows;
  }
}

}  // namespace
}  // namespace orvik::native
