#include "compiler/native/codegen/backend.h"

#include "compiler/native/codegen/rows.h"

namespace orvik::native {
namespace {

// Every image imports the same functions, whether it uses them or not. Import is in the order of
// kImportNames (routines/runtime.h), so an index of one is the other.
ImageData::Library kernel32_imports(const Runtime& runtime) {
  ImageData::Library library = {kImportLibrary, {}};
  for (size_t i = 0; i < kImportNames.size(); ++i) {
    library.imports.push_back({runtime.slot_of(static_cast<Import>(i)), kImportNames[i]});
  }
  return library;
}

}  // namespace

std::string backend_compile(IrProgram ir) {
  Program program = ir_read_functions(ir);
  bind_names(program);
  const Types types(program);
  check_types(program, types);

  // Much of a compilation's time goes into the first touch of each page of memory. The text of
  // the rows has been read by now, and is about as long as their code.
  program.names.detach();
  Encoder code(std::move(ir.text));
  Runtime runtime(code);
  const Addresses addresses(program, code);
  ImageData data;
  const Unit unit = {program, types, addresses, runtime, code, data.literals};
  runtime.emit_runtime();
  for (const FunctionRecord& function : program.functions) FunctionEmitter(unit, function).emit();
  const Label entry = runtime.emit_start(addresses.entries[program.main]);

  data.libraries.push_back(kernel32_imports(runtime));
  data.cells.push_back({runtime.bump_globals(), kBumpGlobalsSize});
  for (const Symbol global : addresses.globals) data.cells.push_back({global, kWordSize});
  return pe_link(code, data, entry);
}

}  // namespace orvik::native
