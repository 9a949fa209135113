#include "bindings/http/request.h"

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <optional>

#include "bindings/common/bounded_text.h"
#include "bindings/common/error_text.h"
#include "support/windows/handle.h"

namespace orvik::bindings {
namespace {

constexpr wchar_t kUserAgent[] = L"Orvik/4.3.2";
constexpr int32_t kDefaultTimeoutMs = 30'000;
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

// In UTF-16 units, with the terminator.
constexpr size_t kUrlUnits = 4096;
constexpr size_t kHostUnits = 512;
constexpr size_t kPathUnits = 3072;
constexpr size_t kMethodUnits = 32;
constexpr size_t kHeaderUnits = 4096;

// What a method may have besides ASCII letters and digits, as it is a token of HTTP.
constexpr std::string_view kTokenSymbols = "!#$%&'*+-.^_`|~";

using Internet = Owned<HINTERNET, WinHttpCloseHandle>;

[[noreturn]] void fail_with_code(const char* step, DWORD code = GetLastError()) {
  throw Failure{ErrorText::format("%s（%lu）", step, code)};
}

struct Target {
  bool secure;
  std::wstring host;
  INTERNET_PORT port;
  std::wstring path;  // With the query.
};

// Without its fragment, which is not for the server, and with "/" for a path that is left out.
// WinHTTP cannot be relied on for either.
std::wstring normalise_url(std::string_view text) {
  std::wstring url = widen(text.substr(0, text.find('#')));
  const size_t slashes = url.find(L"//");
  if (slashes == url.npos) return url;
  const size_t path = std::min(url.find_first_of(L"/?", slashes + 2), url.size());
  if (url[path] != L'/') url.insert(path, L"/");
  return url;
}

Target parse_url(std::string_view text) {
  if (text.empty()) throw Failure{"URL 为空"};
  const std::wstring url = normalise_url(text);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length other than 0 asks for a pointer into the URL.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = MAXDWORD;
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    const DWORD error = GetLastError();
    const bool other_scheme =
        error == ERROR_WINHTTP_UNRECOGNIZED_SCHEME && text.find("://") != text.npos;
    if (!other_scheme) fail_with_code("URL 解析失败", error);
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    throw Failure{"只接受 http:// 或 https://"};
  }
  if (parts.dwHostNameLength == 0 || parts.dwHostNameLength >= kHostUnits) {
    throw Failure{"主机名无效"};
  }

  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.size() >= kPathUnits || url.size() >= kUrlUnits) throw Failure{"路径过长"};
  return {.secure = parts.nScheme == INTERNET_SCHEME_HTTPS,
          .host = {parts.lpszHostName, parts.dwHostNameLength},
          .port = parts.nPort,
          .path = std::move(path)};
}

void set_option(const Internet& handle, DWORD option, DWORD value) {
  WinHttpSetOption(handle.get(), option, &value, sizeof value);
}

Internet open_session(int32_t timeout_ms) {
  Internet session(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) throw Failure{"WinHttpOpen 失败"};
  WinHttpSetTimeouts(session.get(), timeout_ms, timeout_ms, timeout_ms, timeout_ms);
  // The wait for the response's headers has a limit of its own.
  set_option(session, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, timeout_ms);
  set_option(session, WINHTTP_OPTION_SECURE_PROTOCOLS, WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2);
  return session;
}

// Whether a method is a token of HTTP. Any other character could end the request line and begin
// another request.
bool is_token(std::string_view method) {
  return std::ranges::all_of(method, [](char c) {
    return ('0' <= c && c <= '9') || ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z') ||
           kTokenSymbols.find(c) != kTokenSymbols.npos;
  });
}

Internet open_request(const Internet& connection, const char* method, const Target& target) {
  const std::optional<std::wstring> verb = utf8_to_wide(method, kMethodUnits);
  if (!verb || !is_token(method)) fail_with_code("创建请求失败", ERROR_INVALID_PARAMETER);
  Internet request(WinHttpOpenRequest(connection.get(), verb->c_str(), target.path.c_str(), nullptr,
                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      target.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) fail_with_code("创建请求失败");
  return request;
}

void add_headers(const Internet& request, const char* text) {
  if (or_empty(text).empty()) return;
  const std::optional<std::wstring> headers = utf8_to_wide(text, kHeaderUnits);
  if (!headers || !WinHttpAddRequestHeaders(
                      request.get(), headers->c_str(), static_cast<DWORD>(headers->size()),
                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    throw Failure{"请求头无效"};
  }
}

void send(const Internet& request, std::string_view body) {
  const auto size = static_cast<DWORD>(body.size());
  void* const data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, size, size, 0)) {
    fail_with_code("发送失败");
  }
}

// 0 when the response has no such number.
DWORD header_number(const Internet& request, DWORD header) {
  DWORD number = 0, size = sizeof number;
  WinHttpQueryHeaders(request.get(), header | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &number, &size, WINHTTP_NO_HEADER_INDEX);
  return number;
}

bool has_header(const Internet& request, DWORD header) {
  DWORD size = 0;
  WinHttpQueryHeaders(request.get(), header, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

std::string read_body(const Internet& request) {
  for (std::string body;;) {
    DWORD count = 0;
    if (!WinHttpQueryDataAvailable(request.get(), &count)) fail_with_code("读取长度失败");
    if (count == 0) return body;
    const size_t length = body.size();
    if (length + count > kMaxBodyBytes) throw Failure{"响应体超过 16 MB 上限"};
    body.resize(length + count);
    if (!WinHttpReadData(request.get(), &body[length], count, &count)) {
      fail_with_code("读取响应失败");
    }
    body.resize(length + count);
  }
}

// The length of the body that must follow, or 0. Some responses give the length of a body that
// they do not carry, and a body that comes in chunks is not bound by it.
size_t promised_length(const Internet& request, std::string_view method, int32_t status) {
  if (method == "HEAD" || status == HTTP_STATUS_NO_CONTENT || status == HTTP_STATUS_NOT_MODIFIED ||
      has_header(request, WINHTTP_QUERY_TRANSFER_ENCODING)) {
    return 0;
  }
  return header_number(request, WINHTTP_QUERY_CONTENT_LENGTH);
}

}  // namespace

HttpResponse do_request(const HttpRequest& given) {
  const char* const method = or_empty(given.method).empty() ? "GET" : given.method;
  const Target target = parse_url(or_empty(given.url));
  const Internet session =
      open_session(given.timeout_ms < 1 ? kDefaultTimeoutMs : given.timeout_ms);
  const Internet connection(WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
  if (!connection) fail_with_code("连接失败");

  const Internet request = open_request(connection, method, target);
  add_headers(request, given.headers);
  send(request, or_empty(given.body));
  if (!WinHttpReceiveResponse(request.get(), nullptr)) fail_with_code("接收响应失败");

  const auto status = static_cast<int32_t>(header_number(request, WINHTTP_QUERY_STATUS_CODE));
  std::string body = read_body(request);
  // WinHTTP takes a connection that ends early for the end of the body.
  if (body.size() < promised_length(request, method, status)) {
    fail_with_code("读取响应失败", ERROR_WINHTTP_CONNECTION_ERROR);
  }
  return {status, std::move(body)};
}

}  // namespace orvik::bindings
