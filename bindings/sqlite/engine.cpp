#include "bindings/sqlite/engine.h"

#include "bindings/common/import.h"
#include "support/windows/paths.h"

namespace orvik::bindings {
namespace {

// Some builds of SQLite need further DLLs, which lie beside them or one folder up.
Library load_with_neighbours(const std::wstring& path) {
  std::wstring folder = path;
  Library library;
  for (int level = 0; level < 2 && !library; ++level) {
    const size_t separator = folder.rfind(L'\\');
    if (separator == folder.npos) break;
    folder.resize(separator);
    SetDllDirectoryW(folder.c_str());
    library = load_library(path);
    SetDllDirectoryW(nullptr);
  }
  return library;
}

}  // namespace

DWORD SqliteEngine::ensure_loaded(const std::wstring& path) {
  if (module || path.empty()) return ERROR_SUCCESS;
  Library library = load_with_neighbours(full_path(path).value_or(L""));
  if (!library) library = load_library(path);
  if (!library) return GetLastError();

  const bool complete = import_function(library, "sqlite3_open", open) &&
                        import_function(library, "sqlite3_close", close) &&
                        import_function(library, "sqlite3_exec", exec) &&
                        import_function(library, "sqlite3_errmsg", errmsg) &&
                        import_function(library, "sqlite3_libversion", libversion) &&
                        import_function(library, "sqlite3_prepare_v2", prepare_v2) &&
                        import_function(library, "sqlite3_step", step) &&
                        import_function(library, "sqlite3_finalize", finalize) &&
                        import_function(library, "sqlite3_column_count", column_count) &&
                        import_function(library, "sqlite3_column_name", column_name) &&
                        import_function(library, "sqlite3_column_type", column_type) &&
                        import_function(library, "sqlite3_column_int64", column_int64) &&
                        import_function(library, "sqlite3_column_double", column_double) &&
                        import_function(library, "sqlite3_column_text", column_text) &&
                        import_function(library, "sqlite3_column_bytes", column_bytes);
  if (!complete) return ERROR_PROC_NOT_FOUND;
  module = library.release();
  return ERROR_SUCCESS;
}

}  // namespace orvik::bindings
