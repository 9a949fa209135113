// orvik-serve-client runs a script on the Python tool's resident server, and times the request.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "launchers/orvik-serve-client/connection.h"
#include "launchers/orvik-serve-client/failures.h"
#include "launchers/orvik-serve-client/reply.h"
#include "launchers/orvik-serve-client/request.h"
#include "support/windows/console.h"
#include "support/windows/process.h"

namespace orvik::launchers {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr size_t kMaxArguments = 255;

struct Options {
  int requests = 1;
  int port = 0;                     // 0 asks serve.json.
  std::vector<std::wstring> words;  // The script, then its arguments.
};

int to_integer(const std::wstring& text) { return std::wcstol(text.c_str(), nullptr, 10); }

Options read_options(Arguments arguments) {
  if (arguments.size() > kMaxArguments) throw arguments_do_not_fit();
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const bool has_value = i + 1 < arguments.size();
    if (has_value && arguments[i] == L"-n") {
      options.requests = std::max(to_integer(arguments[++i]), 1);
    } else if (has_value && arguments[i] == L"--port") {
      options.port = to_integer(arguments[++i]);
    } else {
      options.words.push_back(arguments[i]);
    }
  }
  if (options.words.empty()) throw Failure{kExitUsage, kUsage};
  return options;
}

void report_times(const ServeReply& reply, Milliseconds total, int requests) {
  if (has_environment_variable(L"ORVIK_SERVE_TIMING")) {
    write_error("[serve] tier=" + std::string(reply.tier) + " 服务端 " +
                std::to_string(reply.milliseconds) + " ms\n");
  }
  char line[128];
  std::snprintf(line, sizeof line, "[serve] 每次请求 %.2f ms（%d 次均值，客户端计时）\n",
                total.count() / requests, requests);
  write_error(line);
}

int run(const Options& options) {
  const std::string request = serve_request(options.words[0], Arguments(options.words).subspan(1));
  Connection server(options.port != 0 ? options.port : published_port());

  // The first of several requests only warms the server up.
  const int timed_requests = std::max(options.requests - 1, 1);
  if (options.requests > 1) server.exchange(request);
  std::string last_line;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < timed_requests; ++i) last_line = server.exchange(request);
  const Milliseconds total = Clock::now() - start;

  const ServeReply reply = parse_reply(last_line);
  write_output(reply.output);
  report_times(reply, total, timed_requests);
  return reply.code;
}

}  // namespace
}  // namespace orvik::launchers

int wmain() {
  using namespace orvik::launchers;
  try {
    return run(read_options(split_arguments(GetCommandLineW())));
  } catch (const Failure& failure) {
    orvik::write_error(failure.message + "\n");
    return failure.exit_code;
  }
}
