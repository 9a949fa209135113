// The part of SQLite's C interface that the binding uses, in a library loaded at run time.
#pragma once

#include <cstdint>
#include <string>

#include "support/windows/handle.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvik::bindings {

enum SqliteResult : int { kSqliteOk = 0, kSqliteRow = 100, kSqliteDone = 101 };
enum SqliteType : int { kSqliteInteger = 1, kSqliteFloat = 2, kSqliteNull = 5 };

struct SqliteEngine {
  // Does nothing once a library is loaded, for it is never unloaded. Sets `module` if this
  // one has every function below. The result is Windows' error code, or 0.
  DWORD ensure_loaded(const std::wstring& path);

  HMODULE module = nullptr;

  int (*open)(const char* path, sqlite3** database);
  int (*close)(sqlite3*);
  int (*exec)(sqlite3*, const char* sql, void* callback, void* context, char** message);
  const char* (*errmsg)(sqlite3*);
  const char* (*libversion)();
  int (*prepare_v2)(sqlite3*, const char* sql, int length, sqlite3_stmt**, const char** rest);
  int (*step)(sqlite3_stmt*);
  int (*finalize)(sqlite3_stmt*);
  int (*column_count)(sqlite3_stmt*);
  const char* (*column_name)(sqlite3_stmt*, int column);
  int (*column_type)(sqlite3_stmt*, int column);
  int64_t (*column_int64)(sqlite3_stmt*, int column);
  double (*column_double)(sqlite3_stmt*, int column);
  const char* (*column_text)(sqlite3_stmt*, int column);
  int (*column_bytes)(sqlite3_stmt*, int column);
};

}  // namespace orvik::bindings
