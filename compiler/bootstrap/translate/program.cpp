#include "compiler/bootstrap/translate/program.h"

#include "compiler/bootstrap/translate/c_text.h"
#include "support/concat.h"

namespace orvik::bootstrap {

std::string assemble(const Program& program, std::string_view runtime,
                     const std::vector<std::string>& allowed_libraries) {
  std::string c = "/* by orvikc.orvik (self-hosted) */\n";
  if (!allowed_libraries.empty()) {
    c += "#define RT_FFI_ALLOW";
    for (const std::string& name : allowed_libraries) append(c, ' ', c_string_of_bytes(name), ',');
    c += '\n';
  }
  append(c, runtime, program.prototypes, program.gdecls);
  for (const std::string& name : program.gvars) append(c, "Val ", global_ref(name), ";\n");
  append(c, program.gfuncs, program.gclosure,
         "int main(int argc, char **argv) {\n    rt_args_init(argc, argv);\n", program.gout,
         "    return 0;\n}\n");
  return c;
}

}  // namespace orvik::bootstrap
