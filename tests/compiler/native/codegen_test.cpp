// The instructions of generated functions, where running them cannot show a fault.

#include <gmock/gmock.h>

#include <algorithm>

#include "compiler/native/codegen/backend.h"
#include "compiler/native/common/error.h"
#include "compiler/native/routines/runtime.h"
#include "tests/compiler/native/disassembler.h"

namespace orvik::native {
namespace {

// The first function of the IR on one line, with slots as [-0x8] and so on.
std::string listing_of(const std::string& rows) {
  constexpr size_t kTextOffset = 0x200;
  Encoder runtime;
  Runtime(runtime).emit_runtime();
  const std::string image = backend_compile({rows});
  std::string text;
  for (const std::string& instruction :
       disassemble(image.substr(kTextOffset + runtime.code_size()))) {
    if (instruction == "ret") break;
    const bool is_far = instruction.starts_with("call");
    text += (is_far ? "call" : instruction) + "; ";
  }
  constexpr std::string_view kSlot = "QWORD PTR [rbp";
  for (size_t at = 0; (at = text.find(kSlot)) != std::string::npos;)
    text.replace(at, kSlot.size(), "[");
  return text;
}

std::string in_function(std::string_view rows) {
  return listing_of(concat("FN~f~x\n", rows, "\nEN\nFN~__main\nEN\n"));
}

TEST(Codegen, LaysOutAFrameAndACall) {
  EXPECT_EQ(
      listing_of("FN~f~a~b~c~d~e\nCL~t1~f~e~a~a~a~b\nRT~t1\nEN\nFN~__main\nEN\n"),
      "push rbp; mov rbp,rsp; sub rsp,0x130; mov [-0x8],rcx; mov [-0x10],rdx; mov [-0x18],r8; "
      "mov [-0x20],r9; mov r10,[+0x30]; mov [-0x28],r10; "
      "mov rcx,[-0x28]; mov rdx,[-0x8]; mov r8,[-0x8]; mov r9,[-0x8]; mov r10,[-0x10]; "
      "mov QWORD PTR [rsp+0x20],r10; call; mov [-0x30],rax; mov rax,[-0x30]; jmp 0x4e; "
      "add rsp,0x130; pop rbp; ");
}

TEST(Codegen, FollowsThePatternOfEachRow) {
  for (const auto& [rows, code] : std::initializer_list<std::pair<const char*, const char*>>{
           {"CN~d~I~2147483647", "mov r10d,0x7fffffff; mov [-0x10],r10; "},
           {"CN~d~I~2147483648", "movabs r10,0x80000000; mov [-0x10],r10; "},
           {"CN~d~F~2.5",
            "mov r10d,0x2; cvtsi2sd xmm0,r10; mov r10d,0x5; cvtsi2sd xmm1,r10; mov r10d,0xa; "
            "cvtsi2sd xmm2,r10; divsd xmm1,xmm2; addsd xmm0,xmm1; movsd [-0x10],xmm0; "},
           {"BO~d~*~x~x",
            "mov r10,[-0x8]; mov r11,[-0x8]; mov rax,r10; imul rax,r11; mov r10,rax; "},
           {"CN~c~I~7\nBO~d~%~x~c", "mov r11,[-0x10]; mov rax,r10; cqo; idiv r11; mov r10,rdx; "},
           {"BO~d~<~x~x", "xor rax,rax; cmp r10,r11; setl al; mov [-0x10],rax; "},
           {"PRW~x", "mov rcx,[-0x8]; lea rdx,[rbp-0xf0]; call; lea rcx,[rbp-0xf0]; mov rdx,rax; "},
           {"AS~mov x, 5", "mov r10d,0x5; mov [-0x8],r10; "},
           {"AS~mov rax, -5\nAS~inc rax", "movabs rax,0xfffffffffffffffb; add rax,0x1; "},
           {"AS~imul rax, rbx", "mov r11,rbx; imul rax,r11; "},
           {"AS~add rax, x\nAS~lea rax, x", "mov r11,[-0x8]; add rax,r11; lea rax,[rbp-0x8]; "},
       }) {
    EXPECT_THAT(in_function(rows), testing::HasSubstr(code)) << rows;
  }
}

// Wine grows the stack on any touch, so only the code shows whether Windows would.
TEST(Codegen, TouchesEachPageOfALargeFrameInOrder) {
  const auto with_slots = [](int count) {
    std::string rows;
    for (int i = 1; i < count; ++i) rows += concat("ST~v", i, "~x\n");
    return in_function(rows);
  };
  const auto probing = [](std::string_view pages, std::string_view size) {
    return testing::StartsWith(concat(
        "push rbp; mov rbp,rsp; mov r10,rsp; mov r11d,", pages, "; sub r10,0x1000; ",
        "mov rax,QWORD PTR [r10]; sub r11,0x1; jne 0xd; sub rsp,", size, "; mov [-0x8],rcx"));
  };
  EXPECT_THAT(with_slots(478), testing::StartsWith("push rbp; mov rbp,rsp; sub rsp,0xff0; "));
  EXPECT_THAT(with_slots(479), probing("0x1", "0x1000"));
  EXPECT_THAT(with_slots(2000), probing("0x3", "0x3f80"));
}

TEST(Codegen, RefusesBrokenRows) {
  for (const auto& [rows, code] : std::initializer_list<std::pair<const char*, int>>{
           {"CN~a~I~1", 7},
           {"FN~__main\nJP~L1\nEN\nFN~f\nLB~L1\nEN", 7},
           {"FN~__main\nCN~a~I\nEN", 9},
       }) {
    try {
      backend_compile({rows});
      ADD_FAILURE() << rows;
    } catch (const CompileError& error) {
      EXPECT_EQ(static_cast<int>(error.code()), code) << rows;
    }
  }
}

}  // namespace
}  // namespace orvik::native
