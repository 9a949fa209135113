#include "compiler/native/front/parser.h"

#include "compiler/native/front/statements.h"

namespace orvik::native {

IrProgram parse_program(const TokenList& tokens) {
  TokenCursor cursor(tokens);
  RowWriter rows(tokens, cursor);
  Symbols symbols;
  symbols.static_types.resize(tokens.names.size());
  StatementParser(cursor, rows, symbols).parse_top_level();
  return std::move(rows).finish();
}

}  // namespace orvik::native
