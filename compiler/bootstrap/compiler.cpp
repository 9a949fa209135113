#include "compiler/bootstrap/compiler.h"

#include <algorithm>

#include "compiler/bootstrap/source/braces.h"
#include "compiler/bootstrap/source/imports.h"
#include "compiler/bootstrap/source/lines.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {
namespace {

std::optional<Program> translate_source(const IndentedText& source, FunctionTable& functions,
                                        const Expansion& expansion, Diagnostics& diagnostics) {
  Context context{Tokens(source.text, diagnostics), functions, expansion.display_names, source,
                  expansion.module_values};
  Body top_level(Body::kTopLevel);
  try {
    StatementTranslator(context, top_level).gen_program();
  } catch (const Diagnostics::Abandoned&) {
    return std::nullopt;
  }
  if (diagnostics.failed()) {
    diagnostics.give_up(context.tokens.line());
    return std::nullopt;
  }

  Program& program = context.program;
  program.prototypes = functions.prototypes();
  program.gout = top_level.take_code();
  program.last_line = context.tokens.line();
  return std::move(program);
}

// A zero byte would end the text for the C compiler and for every reader after it.
bool has_zero_byte(std::string_view source, Diagnostics& diagnostics) {
  const size_t zero = source.find('\0');
  if (zero == std::string_view::npos) return false;
  const int line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + zero, '\n'));
  diagnostics.error(line, "源码含有零字节");
  diagnostics.give_up(line);
  return true;
}

// An import line that binds no name would reach the C compiler, or the run.
bool has_import_faults(const Expansion& expansion, Diagnostics& diagnostics) {
  for (const auto& [line, fault] : expansion.faults) diagnostics.error(line, fault);
  if (expansion.faults.empty()) return false;
  diagnostics.give_up(expansion.faults.back().first);
  return true;
}

}  // namespace

std::optional<Program> translate(std::string_view script, const SearchRoots& roots,
                                 Environment& environment) {
  const Expansion expansion = mi_expand_imports(mi_strip_header(script), roots, environment);
  const IndentedText source = indent_brace_blocks(expansion.text);

  Diagnostics diagnostics(roots.script, environment);
  if (has_zero_byte(source.text, diagnostics)) return std::nullopt;
  if (has_import_faults(expansion, diagnostics)) return std::nullopt;
  FunctionTable functions = prescan(source.text, diagnostics);
  auto program = translate_source(source, functions, expansion, diagnostics);
  if (!program || !functions.release_closure_names()) return program;
  // Outside its function, the name of a closure may be that of a global or a built-in.
  program.reset();
  return translate_source(source, functions, expansion, diagnostics);
}

}  // namespace orvik::bootstrap
