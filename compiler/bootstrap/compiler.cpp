#include "compiler/bootstrap/compiler.h"

#include "compiler/bootstrap/source/braces.h"
#include "compiler/bootstrap/source/imports.h"
#include "compiler/bootstrap/source/lines.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {

std::optional<Program> translate(std::string_view script, const SearchRoots& roots,
                                 Environment& environment) {
  const Expansion expansion = mi_expand_imports(mi_strip_header(script), roots, environment);
  const std::string source = mi_brace_to_indent(expansion.text);

  Diagnostics diagnostics(roots.script, environment);
  const FunctionTable functions = prescan(source, diagnostics);
  Context context{Tokens(source, diagnostics), functions, expansion.display_names};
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

}  // namespace orvik::bootstrap
