// orvik_bind_zlib.dll: compression and CRC-32 of texts, for one thread at a time.
//
// The program first names the zlib library to load. Only terminated texts cross the interface, so
// compressed data travel as hexadecimal digits. A failure gives an empty text.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "bindings/common/export.h"
#include "bindings/common/import.h"
#include "support/windows/paths.h"
#include "support/windows/utf16.h"

namespace orvik::bindings {
namespace {

constexpr int kCompressionLevel = 6;
constexpr size_t kMaxTextBytes = 256 * 1024 * 1024;
constexpr uint32_t kNoChecksum = 0xFFFFFFFF;

// The part of zlib's interface that the binding uses.
struct Zlib {
  enum Result : int { kOk = 0, kBufferTooSmall = -5 };

  // Does nothing once a library is loaded, for it is never unloaded.
  bool ensure_loaded(const std::wstring& path) {
    if (module) return true;
    if (path.empty()) return false;
    Library library = load_library(path);
    if (!library) library = load_library(full_path(path).value_or(path));
    const bool complete = library && import_function(library, "zlibVersion", version) &&
                          import_function(library, "crc32", crc32) &&
                          import_function(library, "compress2", compress2) &&
                          import_function(library, "uncompress", uncompress);
    if (complete) module = library.release();
    return complete;
  }

  HMODULE module = nullptr;

  const char* (*version)();
  ULONG (*crc32)(ULONG crc, const char* in, UINT in_size);
  int (*compress2)(char* out, ULONG* out_size, const char* in, ULONG in_size, int level);
  int (*uncompress)(char* out, ULONG* out_size, const char* in, ULONG in_size);
};

Zlib g_zlib;
std::string g_hex;
std::string g_txt;

std::string to_hex(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// Nothing unless `hex` is made of pairs of digits.
std::optional<std::string> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (const char* pair = hex.data(); pair != hex.data() + hex.size(); pair += 2) {
    unsigned char byte = 0;
    if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2) return std::nullopt;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

std::string compress(std::string_view text) {
  // More than zlib needs for a text that does not shrink at all.
  auto size = static_cast<ULONG>(2 * text.size() + 64);
  std::string stream(size, '\0');
  const int result = g_zlib.compress2(stream.data(), &size, text.data(),
                                      static_cast<ULONG>(text.size()), kCompressionLevel);
  stream.resize(result == Zlib::kOk ? size : 0);
  return stream;
}

// A stream does not say how long its text is, so we guess, and guess higher until it fits.
std::string uncompress(std::string_view stream) {
  for (size_t guess = 8 * stream.size() + 1024;; guess *= 4) {
    auto size = static_cast<ULONG>(std::min(guess, kMaxTextBytes));
    std::string text(size, '\0');
    const int result =
        g_zlib.uncompress(text.data(), &size, stream.data(), static_cast<ULONG>(stream.size()));
    if (result == Zlib::kOk) {
      text.resize(size);
      return text;
    }
    if (result != Zlib::kBufferTooSmall || guess >= kMaxTextBytes) return {};
  }
}

}  // namespace

ORVIK_EXPORT int32_t orvik_zlib_load(const char* path) try {
  return g_zlib.ensure_loaded(widen(or_empty(path)));
} catch (const std::exception&) {
  return 0;
}

ORVIK_EXPORT const char* orvik_zlib_version() { return g_zlib.module ? g_zlib.version() : ""; }

ORVIK_EXPORT uint32_t orvik_zlib_crc32(const char* text) {
  if (!g_zlib.module || !text) return kNoChecksum;
  return g_zlib.crc32(0, text, static_cast<UINT>(std::strlen(text)));
}

ORVIK_EXPORT const char* orvik_zlib_compress(const char* text) try {
  if (!g_zlib.module || !text) return "";
  g_hex = to_hex(compress(text));
  return g_hex.c_str();
} catch (const std::exception&) {
  return "";
}

ORVIK_EXPORT const char* orvik_zlib_uncompress(const char* hex) try {
  const std::optional<std::string> stream = from_hex(or_empty(hex));
  if (!g_zlib.module || !stream) return "";
  g_txt = uncompress(*stream);
  return g_txt.c_str();
} catch (const std::exception&) {
  return "";
}

}  // namespace orvik::bindings
