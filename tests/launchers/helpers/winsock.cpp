// Takes the place of ws2_32.dll, for what the real one will not do on request. The call named by
// STAND_IN_FAILS fails. A send takes only a few bytes, which go to standard output.

#include <algorithm>
#include <cstdint>

#include "support/windows/console.h"
#include "support/windows/process.h"

namespace {

constexpr int kNetworkIsDown = 10050;

bool fails(const wchar_t* call) { return orvik::environment_variable(L"STAND_IN_FAILS") == call; }

}  // namespace

#define EXPORT extern "C" __declspec(dllexport)

EXPORT int WSAStartup(WORD, void*) { return fails(L"WSAStartup") ? kNetworkIsDown : 0; }
EXPORT int WSACleanup() { return 0; }
EXPORT int WSAGetLastError() { return kNetworkIsDown; }
EXPORT uint16_t htons(uint16_t number) { return __builtin_bswap16(number); }
EXPORT uint32_t htonl(uint32_t number) { return __builtin_bswap32(number); }
EXPORT intptr_t socket(int, int, int) { return fails(L"socket") ? -1 : 1; }
EXPORT int closesocket(intptr_t) { return 0; }
EXPORT int connect(intptr_t, const void*, int) { return 0; }

EXPORT int send(intptr_t, const char* bytes, int size, int) {
  if (fails(L"send")) return -1;
  const int taken = std::min(size, 7);
  orvik::write_output(std::string_view(bytes, taken));
  return taken;
}

EXPORT int recv(intptr_t, char* bytes, int room, int) {
  return static_cast<int>(std::string_view("{}\n").copy(bytes, room));
}
