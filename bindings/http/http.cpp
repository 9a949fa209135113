// orvik_bind_http.dll: HTTP and HTTPS requests, for one thread at a time.
//
// A request runs to its end inside the call. Its result, good or bad, is then read by id, until
// eight newer ones have pushed it out.
#include <exception>
#include <string>

#include "bindings/common/error_text.h"
#include "bindings/common/export.h"
#include "bindings/common/slot_table.h"
#include "bindings/http/request.h"
#include "support/json.h"

namespace orvik::bindings {
namespace {

constexpr int32_t kMaxResults = 8;

struct HttpResultSlot {
  HttpResponse response;
  ErrorText error;
};

SlotTable<HttpResultSlot, kMaxResults> g_res;
int32_t g_newest_id = 0;
LastError g_last;
std::string g_json;

HttpResultSlot failed(const ErrorText& text) {
  g_last.set(text);
  return {.response = {}, .error = text};
}

HttpResultSlot result_of(const HttpRequest& request) try {
  return {.response = do_request(request), .error = {}};
} catch (const Failure& failure) {
  return failed(failure.text);
} catch (const std::exception&) {
  return failed(kOutOfMemory);
}

// Ids go round in order, so the one after the newest is free or the oldest.
int32_t store(HttpResultSlot result) {
  g_res.remove(g_newest_id % kMaxResults + 1);
  return g_newest_id = g_res.add(std::move(result));
}

}  // namespace

ORVIK_EXPORT int32_t orvik_http_request(const char* method, const char* url, const char* headers,
                                        const char* body, int32_t timeout_ms) {
  return store(result_of({method, url, headers, body, timeout_ms}));
}

ORVIK_EXPORT int32_t orvik_http_get(const char* url, int32_t timeout_ms) {
  return orvik_http_request("GET", url, "", "", timeout_ms);
}

ORVIK_EXPORT int32_t orvik_http_status(int32_t id) {
  const HttpResultSlot* const result = g_res.find(id);
  return result ? result->response.status : 0;
}

ORVIK_EXPORT const char* orvik_http_body(int32_t id) {
  const HttpResultSlot* const result = g_res.find(id);
  return result ? result->response.body.c_str() : "";
}

ORVIK_EXPORT const char* orvik_http_error(int32_t id) {
  const HttpResultSlot* const result = g_res.find(id);
  return result ? result->error.c_str() : "bad id";
}

ORVIK_EXPORT const char* orvik_http_result(int32_t id) try {
  g_json = R"({"status":)" + std::to_string(orvik_http_status(id)) + R"(,"body":")";
  append_json_escaped(g_json, orvik_http_body(id));
  g_json += R"(","error":")";
  append_json_escaped(g_json, orvik_http_error(id));
  g_json += R"("})";
  return g_json.c_str();
} catch (const std::exception&) {
  return R"({"status":0,"body":"","error":"oom"})";
}

ORVIK_EXPORT const char* orvik_http_last_error() { return g_last.get(); }

}  // namespace orvik::bindings
