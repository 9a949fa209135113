// orvikc: translates a script into out2.c, has the C compiler build that, and may run the result.
#include <new>

#include "compiler/bootstrap/compiler.h"
#include "compiler/bootstrap/driver/allow_list.h"
#include "compiler/bootstrap/driver/command_line.h"
#include "compiler/bootstrap/driver/runtime_io.h"
#include "compiler/bootstrap/translate/diagnostics.h"
#include "runtime/c/c_runtime.h"
#include "support/concat.h"
#include "support/quoting.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik::bootstrap {
namespace {

constexpr int kBuildFailed = 1;

// The C compiler sees only these two names, so it need not understand the user's paths. The home's
// bootstrap\cc64.bat (cmake/third-party/) hands them on as they are, in a line that the README
// tells users to replace with gcc's, so whatever that line starts must take `out2.c -o NAME`.
constexpr char kCFile[] = "out2.c";
constexpr char kCompilerOutput[] = "out2_tcc.exe";

// The exit code of a process, or the system's reason for not starting it. The C compiler's messages
// and the program's output go to orvikc's own streams, which reach a child only as inherited
// handles when they are a pipe or a file. orvikc has closed every file it opened by then, so these
// are all that the child gets.
DWORD exit_code_of(const Command& command) {
  const auto code = run_process(command);
  return code ? *code : GetLastError();
}

DWORD run_c_compiler(const std::string& home) {
  const std::string command =
      concat('"', home, "\\bootstrap\\cc64.bat\" ", kCFile, " -o \"", kCompilerOutput, '"');
  return exit_code_of({.line = widen(concat("cmd.exe /S /c \"", command, '"'))});
}

// No command interpreter reads the name, and no other folder is searched for it.
DWORD run_program(const std::string& name) {
  const std::wstring path = widen(name);
  return exit_code_of({.line = quote_argument(path), .program = full_path(path).value_or(path)});
}

bool build(const Options& options) {
  const std::string& script = options.gscript;
  const std::string home = install_home(narrow(program_folder()));
  RuntimeEnvironment environment;
  const auto program = translate(read_source(script), {script, home}, environment);
  if (!program) return false;
  const auto libraries =
      program->uses_ffi ? allowed_libraries(script, environment) : std::vector<std::string>();
  if (!libraries) return false;
  filewrite(kCFile, assemble(*program, fileread(home + "\\orvik\\c_runtime.c"), *libraries));

  if (const DWORD code = run_c_compiler(home); code != 0) {
    print(message_at(script, program->last_line, "C 编译器失败 rc=", code));
    return false;
  }
  if (options.goutname != kCompilerOutput) filemv(kCompilerOutput, options.goutname);
  print(concat(script, " : 已生成  ", options.goutname));
  return true;
}

int obey(const std::vector<std::string>& arguments) {
  const auto command = parse_command_line(arguments.empty() ? fileread("orvikc_args.txt")
                                                            : join_arguments(arguments));
  if (const auto* reply = std::get_if<Reply>(&command)) {
    for (const std::string& line : reply->lines) print(line);
    return reply->exit_code;
  }
  const auto& options = std::get<Options>(command);
  if (!build(options)) return kBuildFailed;
  return options.gmode == Options::kRun ? static_cast<int>(run_program(options.goutname)) : 0;
}

}  // namespace
}  // namespace orvik::bootstrap

int wmain(int argc, wchar_t** argv) try {
  rt_args_init(0, nullptr);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(orvik::narrow(argv[i]));
  return orvik::bootstrap::obey(arguments);
} catch (const std::bad_alloc&) {
  rt_abort("内存不足");
}
