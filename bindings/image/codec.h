// Reading and writing image files through the Windows Imaging Component. Each function throws
// Failure, and is for the thread that made the factory.
#pragma once

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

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

// The first frame of a file in any format that Windows can decode, with its size known and its
// pixels not yet decoded.
class ImageFile {
 public:
  explicit ImageFile(const char* path);

  Image decode() const;

 private:
  Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder_;
  Microsoft::WRL::ComPtr<IWICBitmapFrameDecode> frame_;
  Microsoft::WRL::ComPtr<IWICFormatConverter> converter_;
  UINT width_ = 0;
  UINT height_ = 0;
};

void write_png(const Image& image, const char* path);

}  // namespace orvik::bindings
