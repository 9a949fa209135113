// orvik_bind_image.dll: reads image files, gives their pixels, and writes them as PNG. All calls
// come from the thread that made the first.
#include <exception>

#include "bindings/common/error_text.h"
#include "bindings/common/export.h"
#include "bindings/common/slot_table.h"
#include "bindings/image/codec.h"

namespace orvik::bindings {
namespace {

constexpr int32_t kMaxImages = 8;

SlotTable<Image, kMaxImages> g_imgs;
LastError g_err;

// What `operation` returns, or 0 with the reason noted.
template <typename Operation>
int32_t attempt(Operation operation) {
  try {
    return operation();
  } catch (const Failure& failure) {
    g_err.set(failure.text);
  } catch (const std::exception&) {
    g_err.set(kOutOfMemory);
  }
  return 0;
}

// A negative coordinate arrives here as a huge one.
int32_t channel_at(int32_t id, UINT x, UINT y, Image::Channel channel) {
  const Image* const image = g_imgs.find(id);
  if (!image || x >= image->width || y >= image->height) return 0;
  return image->pixels[y * image->stride() + x * Image::kChannels + channel];
}

}  // namespace

ORVIK_EXPORT int32_t orvik_image_init() {
  return attempt([] {
    imaging_factory();
    return 1;
  });
}

ORVIK_EXPORT int32_t orvik_image_load(const char* path) {
  return attempt([path] {
    const ImageFile file(path);
    // A large image would take long to decode, and much memory, only to be refused.
    if (g_imgs.full()) throw Failure{"同时打开的图片过多（上限 8）"};
    return g_imgs.add(file.decode());
  });
}

ORVIK_EXPORT int32_t orvik_image_width(int32_t id) {
  const Image* const image = g_imgs.find(id);
  return image ? static_cast<int32_t>(image->width) : 0;
}

ORVIK_EXPORT int32_t orvik_image_height(int32_t id) {
  const Image* const image = g_imgs.find(id);
  return image ? static_cast<int32_t>(image->height) : 0;
}

ORVIK_EXPORT int32_t orvik_image_red(int32_t id, int32_t x, int32_t y) {
  return channel_at(id, x, y, Image::kRed);
}

ORVIK_EXPORT int32_t orvik_image_green(int32_t id, int32_t x, int32_t y) {
  return channel_at(id, x, y, Image::kGreen);
}

ORVIK_EXPORT int32_t orvik_image_blue(int32_t id, int32_t x, int32_t y) {
  return channel_at(id, x, y, Image::kBlue);
}

ORVIK_EXPORT int32_t orvik_image_alpha(int32_t id, int32_t x, int32_t y) {
  return channel_at(id, x, y, Image::kAlpha);
}

ORVIK_EXPORT int32_t orvik_image_save_png(int32_t id, const char* path) {
  return attempt([id, path] {
    const Image* const image = g_imgs.find(id);
    if (!image) throw Failure{"句柄无效"};
    write_png(*image, path);
    return 1;
  });
}

ORVIK_EXPORT int32_t orvik_image_close(int32_t id) { return g_imgs.remove(id); }

ORVIK_EXPORT const char* orvik_image_last_error() { return g_err.get(); }

}  // namespace orvik::bindings
