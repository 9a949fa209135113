// orvik_bind_sqlite3.dll: SQLite databases, for one thread at a time.
//
// The program first names the SQLite library to load. A query answers with one JSON text.
#include <exception>
#include <string>

#include "bindings/common/export.h"
#include "bindings/common/slot_table.h"
#include "bindings/sqlite/database.h"
#include "support/windows/utf16.h"

namespace orvik::bindings {
namespace {

constexpr int32_t kMaxDatabases = 8;
constexpr DWORD kPathBytes = 520;

SqliteEngine g_engine;
DWORD g_last = ERROR_SUCCESS;  // Of the latest load.
SlotTable<Database, kMaxDatabases> g_dbs;
std::string g_out;

}  // namespace

ORVIK_EXPORT int32_t orvik_sqlite_load(const char* path) try {
  g_last = g_engine.ensure_loaded(widen(or_empty(path)));
  return g_engine.module != nullptr;
} catch (const std::exception&) {
  g_last = ERROR_NOT_ENOUGH_MEMORY;
  return 0;
}

ORVIK_EXPORT int32_t orvik_sqlite_last_error() { return static_cast<int32_t>(g_last); }

// Unlike every other text, this one is in the ANSI code page.
ORVIK_EXPORT const char* orvik_sqlite_resolved() {
  static char path[kPathBytes];
  return g_engine.module && GetModuleFileNameA(g_engine.module, path, kPathBytes) ? path : "";
}

ORVIK_EXPORT const char* orvik_sqlite_version() {
  return g_engine.module ? g_engine.libversion() : "";
}

ORVIK_EXPORT int32_t orvik_sqlite_open(const char* path) {
  if (!g_engine.module || !path || g_dbs.full()) return 0;
  Database database(g_engine, path);
  return database.is_open() ? g_dbs.add(std::move(database)) : 0;
}

ORVIK_EXPORT int32_t orvik_sqlite_exec(int32_t id, const char* sql) {
  Database* const database = g_dbs.find(id);
  return database && sql ? database->exec(sql) : -1;
}

ORVIK_EXPORT const char* orvik_sqlite_query(int32_t id, const char* sql) {
  Database* const database = g_dbs.find(id);
  if (!database || !sql) return R"({"cols":[],"rows":[],"error":"bad handle"})";
  try {
    g_out = database->query(sql);
    return g_out.c_str();
  } catch (const std::exception&) {
    database->set_message("out of memory");
    return R"({"cols":[],"rows":[],"error":"out of memory"})";
  }
}

ORVIK_EXPORT const char* orvik_sqlite_error(int32_t id) {
  const Database* const database = g_dbs.find(id);
  return database ? database->message() : "bad handle";
}

ORVIK_EXPORT int32_t orvik_sqlite_close(int32_t id) { return g_dbs.remove(id); }

}  // namespace orvik::bindings
