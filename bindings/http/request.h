#pragma once

#include <cstdint>
#include <string>

namespace orvik::bindings {

// As a program gives it: any of the texts may be null.
struct HttpRequest {
  const char* method;
  const char* url;
  const char* headers;
  const char* body;
  int32_t timeout_ms;
};

struct HttpResponse {
  int32_t status = 0;
  std::string body;
};

// Sends the request through WinHTTP and waits for the whole response. Throws Failure.
HttpResponse do_request(const HttpRequest& given);

}  // namespace orvik::bindings
