#include "bindings/sqlite/database.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "bindings/common/export.h"
#include "support/json.h"

namespace orvik::bindings {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

void append_string(std::string& json, std::string_view text) {
  json += '"';
  append_json_escaped(json, text);
  json += '"';
}

template <typename Number, typename... Format>
void append_number(std::string& json, Number number, Format... format) {
  char digits[32];
  json.append(digits, std::to_chars(digits, std::end(digits), number, format...).ptr);
}

// JSON has no infinity, but a number too large for a double reads back as one. There is no case
// for NaN, which SQLite turns into NULL.
void append_float(std::string& json, double number) {
  if (std::isinf(number)) {
    json += number < 0 ? "-9e999" : "9e999";
    return;
  }
  append_number(json, number, std::chars_format::general,
                std::numeric_limits<double>::max_digits10);
}

template <typename AppendItem>
void append_array(std::string& json, int count, AppendItem append_item) {
  json += '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) json += ',';
    append_item(i);
  }
  json += ']';
}

}  // namespace

Database::Database(const SqliteEngine& engine, const char* path)
    : engine_(engine), connection_(nullptr, engine.close) {
  // SQLite hands out a connection that must be closed even when it cannot open the file.
  sqlite3* connection = nullptr;
  const int result = engine_.open(path, &connection);
  connection_.reset(connection);
  if (result != kSqliteOk) connection_.reset();
}

int Database::exec(const char* sql) {
  const int result = engine_.exec(connection_.get(), sql, nullptr, nullptr, nullptr);
  message_ = "";
  if (result != kSqliteOk) note_failure("unknown");
  return result;
}

std::string Database::query(const char* sql) {
  sqlite3_stmt* prepared = nullptr;
  engine_.prepare_v2(connection_.get(), sql, -1, &prepared, nullptr);
  const Statement statement(prepared, engine_.finalize);
  if (!statement) {
    note_failure("prepare failed");
    std::string json = R"({"cols":[],"rows":[],"error":)";
    append_string(json, message());
    return json + '}';
  }

  const int columns = engine_.column_count(prepared);
  std::string json = R"({"cols":)";
  append_array(json, columns,
               [&](int i) { append_string(json, or_empty(engine_.column_name(prepared, i))); });
  json += R"(,"rows":[)";
  int result = engine_.step(prepared);
  while (result == kSqliteRow) {
    append_array(json, columns, [&](int i) { append_value(json, prepared, i); });
    result = engine_.step(prepared);
    if (result == kSqliteRow) json += ',';
  }
  json += "]}";
  message_ = "";
  if (result != kSqliteDone) note_failure("step failed");
  return json;
}

void Database::note_failure(const char* fallback) {
  const char* const text = engine_.errmsg(connection_.get());
  message_ = text ? text : fallback;
}

void Database::append_value(std::string& json, sqlite3_stmt* statement, int column) const {
  switch (engine_.column_type(statement, column)) {
    case kSqliteInteger: append_number(json, engine_.column_int64(statement, column)); break;
    case kSqliteFloat: append_float(json, engine_.column_double(statement, column)); break;
    case kSqliteNull: json += "null"; break;
    default: {
      // The length is that of the text, so the text is asked for first.
      const char* const text = engine_.column_text(statement, column);
      const size_t length = text ? engine_.column_bytes(statement, column) : 0;
      append_string(json, {text, length});
    }
  }
}

}  // namespace orvik::bindings
