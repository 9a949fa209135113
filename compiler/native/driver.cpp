#include "compiler/native/driver.h"

#include <new>

#include "compiler/native/codegen/backend.h"
#include "compiler/native/common/error.h"
#include "compiler/native/common/text.h"
#include "compiler/native/front/parser.h"

namespace orvik::native {
namespace {

using Arguments = std::span<const std::string>;

constexpr std::string_view kUsage =
    "usage: tarnc <source.orvik> [output.exe]\n"
    "       tarnc --bench <reps> <source.orvik> [output.exe]  "
    "(同进程重复编译，用于测纯编译内核耗时)\n";
constexpr std::string_view kBenchUsage =
    "usage: tarnc --bench <reps> <source.orvik> [output.exe]\n";

std::string compile(std::string_view source) {
  IrProgram ir = parse_program(lex_tokenize(source));
  return backend_compile(std::move(ir));
}

void write_image(const std::string& path, std::string_view image, Host& host) {
  if (!host.write_file(path, image)) throw CompileError(ExitCode::kFileFailure, "");
}

// <source> [output]
void run_compile(Arguments arguments, Host& host) {
  const std::string image = compile(expand_imports(arguments[0], host));
  write_image(arguments.size() > 1 ? arguments[1] : arguments[0] + ".exe", image, host);
}

// <reps> <source> [output]
void run_bench(Arguments arguments, Host& host) {
  if (arguments.size() < 2) return host.print(kBenchUsage);
  const int64_t reps = to_num(arguments[0]);
  const std::string source = expand_imports(arguments[1], host);
  std::string image;
  for (int64_t done = 0; done < reps; ++done) image = compile(source);
  if (arguments.size() > 2) write_image(arguments[2], image, host);
  host.print(concat("bench done reps=", reps, " imgbytes=", image.size(), "\n"));
}

}  // namespace

int driver_main(Arguments arguments, Host& host) {
  try {
    if (arguments.empty()) {
      host.print(kUsage);
    } else if (arguments[0] == "--bench") {
      run_bench(arguments.subspan(1), host);
    } else {
      run_compile(arguments, host);
    }
    return 0;
  } catch (const CompileError& error) {
    host.print(error.report());
    return static_cast<int>(error.code());
  } catch (const std::bad_alloc&) {
    return static_cast<int>(ExitCode::kOutOfMemory);
  }
}

}  // namespace orvik::native
