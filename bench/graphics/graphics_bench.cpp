// The cost of one preview-style frame on the software device, and of loading 640 x 480
// pictures as textures next to plain QImage decoding of the same files.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "graphics/texture_loader.h"
#include "tests/common/test_files.h"

namespace {

// A photo-like picture: smooth gradients with some noise, so the encoders work as on real
// pictures; with alpha, a translucent band.
QImage Picture(int width, int height, bool alpha) {
  QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // The fixed seed makes the noise, and so the pixels, the same on every run, which keeps timings
  // comparable.
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Bits 16 to 19 of the generator state give noise from 0 to 15.
      const uint32_t noise = (seed >> 16) & 0x0F;
      // The mask keeps each channel in its byte by wrapping, not clamping: at x = 639 of 640 the
      // gradient is 254, and noise of 15 makes 269, stored as 13.
      const uint32_t r = (x * 255 / width + noise) & 0xFF, g = (y * 255 / height + noise) & 0xFF,
                     b = ((x + y) & 0xFF) ^ noise;
      // With alpha and a height of 480, rows 0 to 159 are opaque, 160 to 319 half transparent and
      // 320 to 479 fully transparent.
      const uint32_t a = alpha ? (y < height / 3 ? 0xFF : y < 2 * height / 3 ? 0x80 : 0x00) : 0xFF;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return picture;
}

// Writes the test pictures in its constructor and aborts if a save fails, so no benchmark runs on
// a missing file. The JPEG is made from the opaque picture because that format has no alpha.
struct Files {
  const fixtures::TempDir dir;
  std::string png, jpeg, sprite;
  Files() {
    png = dir / "picture.png";
    jpeg = dir / "picture.jpg";
    sprite = dir / "sprite.png";
    if (!Picture(640, 480, true).save(QString::fromStdString(png)) ||
        !Picture(640, 480, false).save(QString::fromStdString(jpeg), nullptr, 90) ||
        !Picture(200, 150, true).save(QString::fromStdString(sprite)))
      std::abort();
  }
};

// The pictures are written on the first call and shared afterwards. Callers below make that call
// outside their timed loops, so the encoding is not measured.
Files& TheFiles() {
  static Files files;
  return files;
}

// The device on a memory window, as the command-line tool has it.
OffscreenWindow& PreviewWindow() {
  static OffscreenWindow window(200, 150);
  // The static initializer runs the device setup once, however many benchmarks call this function.
  // The window is static too, because the device is given its address.
  static bool ready = [] {
    DirectGraphics& g = DirectGraphics::Instance();
    if (!g.InitDevice(&window, 200, 150)) std::abort();
    g.SetDefaultStates();
    return true;
  }();
  (void)ready;
  return window;
}

// Loads the sprite once before the loop, so the timing covers only clearing, drawing and
// presenting.
void BM_PreviewFrame(benchmark::State& state) {
  PreviewWindow();
  DirectGraphics& g = DirectGraphics::Instance();
  Texture* texture = nullptr;
  ImageInfo info{};
  if (Failed(CreateTextureFromFile(g.device, TheFiles().sprite, kDefaultSize, kDefaultSize, 1, 0,
                                   kFormatUnknown, kPoolManaged, kFilterNone, kFilterNone, 0, &info,
                                   nullptr, &texture)))
    std::abort();
  const Rect source{0, 0, int(info.Width), int(info.Height)};
  OffscreenWindow previewBox(200, 150);
  RenderDevice* device = g.device;
  for (auto _ : state) {
    if (!Failed(device->BeginScene())) {
      device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF646464, 1.0f, 0);
      for (SamplerState s :
           {SamplerState::MinFilter, SamplerState::MagFilter, SamplerState::MipFilter})
        device->SetSamplerState(0, s, TextureFilter::Linear);
      if (!Failed(g.sprite->Begin(SpriteFlags::AlphaBlend))) {
        // Set after Begin and before Draw, so these point filters replace the linear ones set
        // above for this sprite.
        device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
        device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
        device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::None);
        g.SetSpriteTransform(MatrixIdentity());
        g.sprite->Draw(texture, &source, nullptr, nullptr, 0xFFFFFFFF);
        g.sprite->End();
      }
      device->EndScene();
    }
    // Runs even when BeginScene failed; only a lost device ends the program.
    if (device->Present(&previewBox) == DeviceResult::DeviceLost) std::abort();
  }
  texture->Release();
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMicrosecond);

// Each iteration creates and releases its texture, so the time includes the release and textures
// do not pile up.
void LoadTexture(benchmark::State& state, const std::string& file) {
  PreviewWindow();
  RenderDevice* device = DirectGraphics::Instance().device;
  for (auto _ : state) {
    Texture* texture = nullptr;
    ImageInfo info{};
    if (Failed(CreateTextureFromFile(device, file, kDefaultSize, kDefaultSize, 1, 0, kFormatUnknown,
                                     kPoolManaged, kFilterNone, kFilterNone, 0, &info, nullptr,
                                     &texture)))
      std::abort();
    benchmark::DoNotOptimize(texture->Bits());
    texture->Release();
  }
}

// The baseline for LoadTexture: QImage reads and decodes the file anew in each iteration, with no
// device involved. The path is converted before the loop to keep that out of the timing.
void DecodeOnly(benchmark::State& state, const std::string& file) {
  const QString path = QString::fromStdString(file);
  for (auto _ : state) {
    QImage picture(path);
    if (picture.isNull()) std::abort();
    benchmark::DoNotOptimize(picture.constBits());
  }
}

void BM_LoadTexturePng(benchmark::State& s) { LoadTexture(s, TheFiles().png); }
void BM_DecodePng(benchmark::State& s) { DecodeOnly(s, TheFiles().png); }
void BM_LoadTextureJpeg(benchmark::State& s) { LoadTexture(s, TheFiles().jpeg); }
void BM_DecodeJpeg(benchmark::State& s) { DecodeOnly(s, TheFiles().jpeg); }
BENCHMARK(BM_LoadTexturePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextureJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The device is shut down here, while the static window it was initialized with still exists;
  // function statics are destroyed only after main returns.
  DirectGraphics::Instance().Shutdown();
  benchmark::Shutdown();
  return 0;
}
