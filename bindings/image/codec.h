// Reading and writing image files through the Windows Imaging Component. Each function throws
// Failure, and is for the thread that made the factory.
#pragma once

#include <windows.h>

#include <wincodec.h>

#include <cstdint>
#include <vector>

namespace orvik::bindings {

// Rows from top to bottom, with no padding; the bytes of a pixel are in the order of Channel.
struct Image {
  enum Channel { kBlue, kGreen, kRed, kAlpha, kChannels };

  UINT stride() const { return width * kChannels; }

  UINT width = 0;
  UINT height = 0;
  std::vector<uint8_t> pixels;
};

// Made on first use, and kept for the life of the process.
IWICImagingFactory& imaging_factory();

// The first frame of a file in any format that Windows can decode.
Image read_image(const char* path);

void write_png(const Image& image, const char* path);

}  // namespace orvik::bindings
