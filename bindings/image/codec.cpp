#include "bindings/image/codec.h"

#include "bindings/common/bounded_text.h"
#include "bindings/common/error_text.h"

namespace orvik::bindings {
namespace {

using Microsoft::WRL::ComPtr;

constexpr uint64_t kMaxPixels = 40'000'000;
constexpr size_t kPathUnits = 520;

constexpr char kCannotOpen[] = "无法识别或无法打开该图片格式";
constexpr char kCannotWrite[] = "无法写入目标文件";

IWICImagingFactory* g_factory = nullptr;

void check(HRESULT result, const char* message) {
  if (FAILED(result)) throw Failure{message};
}

std::wstring wide_path(const char* path, const char* message_when_too_long) {
  std::optional<std::wstring> wide = utf8_to_wide(path, kPathUnits);
  if (!wide) throw Failure{message_when_too_long};
  if (wide->empty()) throw Failure{"路径为空"};
  return std::move(*wide);
}

}  // namespace

IWICImagingFactory& imaging_factory() {
  if (!g_factory) {
    // This fails in a thread that already uses COM in another mode, which serves just as well.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                     IID_PPV_ARGS(&g_factory));
  }
  if (!g_factory) throw Failure{"WIC 工厂创建失败（系统缺少 windowscodecs）"};
  return *g_factory;
}

ImageFile::ImageFile(const char* path) {
  const std::wstring file = wide_path(path, kCannotOpen);
  IWICImagingFactory& factory = imaging_factory();
  check(factory.CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                          WICDecodeMetadataCacheOnDemand, &decoder_),
        kCannotOpen);
  check(decoder_->GetFrame(0, &frame_), "图片没有可解码的帧");

  const bool has_size = SUCCEEDED(frame_->GetSize(&width_, &height_));
  const uint64_t pixels = uint64_t{width_} * height_;
  if (!has_size || pixels == 0) throw Failure{"图片尺寸无效"};
  if (pixels > kMaxPixels) throw Failure{"图片过大（上限 4000 万像素）"};

  check(factory.CreateFormatConverter(&converter_), "无法创建像素格式转换器");
  check(converter_->Initialize(frame_.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                               nullptr, 0, WICBitmapPaletteTypeCustom),
        "无法转成 BGRA");
}

Image ImageFile::decode() const {
  Image image;
  image.width = width_;
  image.height = height_;
  image.pixels.resize(uint64_t{width_} * height_ * Image::kChannels);
  check(converter_->CopyPixels(nullptr, image.stride(), static_cast<UINT>(image.pixels.size()),
                               image.pixels.data()),
        "读取像素失败");
  return image;
}

void write_png(const Image& image, const char* path) {
  const std::wstring file = wide_path(path, kCannotWrite);
  IWICImagingFactory& factory = imaging_factory();
  ComPtr<IWICStream> stream;
  check(factory.CreateStream(&stream), "创建输出流失败");
  check(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE), kCannotWrite);
  ComPtr<IWICBitmapEncoder> encoder;
  check(factory.CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), "创建 PNG 编码器失败");
  check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "初始化编码器失败");

  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  check(encoder->CreateNewFrame(&frame, &options), "创建输出帧失败");
  check(frame->Initialize(options.Get()), "初始化输出帧失败");
  check(frame->SetSize(image.width, image.height), "设置尺寸失败");
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  check(frame->SetPixelFormat(&format), "设置像素格式失败");
  check(frame->WritePixels(image.height, image.stride(), static_cast<UINT>(image.pixels.size()),
                           const_cast<uint8_t*>(image.pixels.data())),
        "写入像素失败");
  check(frame->Commit(), "提交 PNG 失败");
  check(encoder->Commit(), "提交编码器失败");
}

}  // namespace orvik::bindings
