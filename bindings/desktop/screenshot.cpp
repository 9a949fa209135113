// The primary screen, as a BMP file.
#include <windows.h>

#include <cstring>
#include <exception>

#include "bindings/common/bounded_text.h"
#include "bindings/desktop/paths.h"
#include "support/windows/files.h"
#include "support/windows/handle.h"

namespace orvik::bindings {
namespace {

constexpr WORD kBmpSignature = 'B' | 'M' << 8;
constexpr DWORD kHeaderBytes = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
constexpr WORD kPixelBytes = 4;

void release_screen(HDC screen) { ReleaseDC(nullptr, screen); }

using ScreenContext = Owned<HDC, release_screen>;
using MemoryContext = Owned<HDC, DeleteDC>;
using Bitmap = Owned<HBITMAP, DeleteObject>;

// Sets the calling thread's, and returns the former one. Older Windows lacks the function.
DPI_AWARENESS_CONTEXT set_dpi_awareness(DPI_AWARENESS_CONTEXT awareness) {
  auto* const set = find_export<decltype(set_dpi_awareness)>(GetModuleHandleW(L"user32.dll"),
                                                             "SetThreadDpiAwarenessContext");
  return set ? set(awareness) : nullptr;
}

using FormerDpiAwareness = Owned<DPI_AWARENESS_CONTEXT, set_dpi_awareness>;

Bitmap capture(HDC screen, int width, int height) {
  Bitmap bitmap(CreateCompatibleBitmap(screen, width, height));
  const MemoryContext memory(CreateCompatibleDC(screen));
  if (!bitmap || !memory) return {};
  const HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
  const bool copied = BitBlt(memory.get(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
  SelectObject(memory.get(), previous);
  return copied ? std::move(bitmap) : Bitmap();
}

std::optional<std::string> encode_bmp(HDC screen, HBITMAP bitmap, int width, int height) {
  BITMAPINFO format{};
  BITMAPINFOHEADER& info = format.bmiHeader;
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = -height;  // The top row comes first.
  info.biPlanes = 1;
  info.biBitCount = 8 * kPixelBytes;
  info.biCompression = BI_RGB;
  info.biSizeImage = kPixelBytes * width * height;

  BITMAPFILEHEADER header{};
  header.bfType = kBmpSignature;
  header.bfSize = kHeaderBytes + info.biSizeImage;
  header.bfOffBits = kHeaderBytes;

  std::string file(header.bfSize, '\0');
  std::memcpy(&file[0], &header, sizeof header);
  std::memcpy(&file[sizeof header], &info, sizeof info);
  if (GetDIBits(screen, bitmap, 0, height, &file[kHeaderBytes], &format, DIB_RGB_COLORS) < height) {
    return std::nullopt;
  }
  return file;
}

}  // namespace

ORVIK_EXPORT int32_t ov_screenshot(const char* path) try {
  const std::optional<std::wstring> wide = utf8_to_wide(path, kFilePathUnits);
  // On a scaled display we would otherwise be told of a smaller screen, and copy only its top left.
  const FormerDpiAwareness former(set_dpi_awareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE));
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const ScreenContext screen(GetDC(nullptr));
  if (!wide || width <= 0 || height <= 0 || !screen) return 0;
  const Bitmap bitmap = capture(screen.get(), width, height);
  if (!bitmap) return 0;
  const std::optional<std::string> file = encode_bmp(screen.get(), bitmap.get(), width, height);
  return file && write_file(*wide, *file);
} catch (const std::exception&) {
  return 0;
}

}  // namespace orvik::bindings
