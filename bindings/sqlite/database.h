#pragma once

#include <memory>
#include <string>

#include "bindings/common/error_text.h"
#include "bindings/sqlite/engine.h"

namespace orvik::bindings {

// A connection to a database, and the message of its latest statement.
class Database {
 public:
  Database(const SqliteEngine& engine, const char* path);

  bool is_open() const { return connection_ != nullptr; }

  // Runs every statement of `sql`. SQLite's result code.
  int exec(const char* sql);

  // Runs the first statement of `sql`, and answers {"cols":[...],"rows":[[...],...]}.
  // A failure after the statement has started shows only in the message.
  std::string query(const char* sql);

  // Empty after a success.
  const char* message() const { return message_.c_str(); }
  void set_message(const char* text) { message_ = text; }

 private:
  void note_failure(const char* fallback);
  void append_value(std::string& json, sqlite3_stmt* statement, int column) const;

  const SqliteEngine& engine_;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection_;
  ErrorText message_;
};

}  // namespace orvik::bindings
