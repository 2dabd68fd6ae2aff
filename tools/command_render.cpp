// pilot-tool render: the picture box or the preview box as a PNG, or an animation with its
// voices as a video.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "files/file_name.h"
#include "graphics/png_encoder.h"
#include "pilot/pilot_editor.h"
#include "tools/box_render.h"
#include "tools/commands.h"
#include "tools/tool_session.h"
#include "tools/usage.h"
#include "tools/video_encoder.h"

namespace {

// The preview runs one frame per 16 ms; at 48 kHz that is exactly 768 samples per frame.
constexpr int kFramesPerSecondNum = 125, kFramesPerSecondDen = 2;
constexpr int kSampleRate = 48000;
constexpr int kSamplesPerFrame = kSampleRate * kFramesPerSecondDen / kFramesPerSecondNum;

struct RenderRequest {
  std::string script;
  std::optional<int> picture, animation, frame;
  std::string out;
};

std::optional<int> Number(const char* text, int low, int high) {
  if (!text || !*text) return std::nullopt;
  long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9' || value > high) return std::nullopt;
    value = value * 10 + (*p - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

bool EndsWithPng(const std::string& path) {
  return path.size() >= 4 && FoldAsciiCase(path.substr(path.size() - 4)) == ".png";
}

// Frames in which animation shows a step: a step of display time N >= 1 shows in N frames,
// one of 0 or less in none.
long ShownFrames(int animation) {
  long frames = 0;
  for (const AnimationStep& step : PilotEditor::Instance().pilot.animations[animation])
    frames += FramesShown(step);
  return frames;
}

class Progress {
 public:
  explicit Progress(long total) : total_(total), shown_(isatty(STDERR_FILENO) && total > 0) {}
  ~Progress() {
    if (shown_ && drawn_) std::fputc('\n', stderr);
  }
  void Update(long done) {
    if (!shown_) return;
    const int width = 40;
    const int percent = static_cast<int>(done * 100 / total_);
    if (drawn_ && percent == lastPercent_ && done != total_) return;
    lastPercent_ = percent;
    drawn_ = true;
    const int filled = static_cast<int>(done * width / total_);
    std::fprintf(stderr, "\r[%s%s] %3d%% %ld/%ld frames", std::string(filled, '#').c_str(),
                 std::string(width - filled, '-').c_str(), percent, done, total_);
    std::fflush(stderr);
  }

 private:
  long total_;
  bool shown_;
  bool drawn_ = false;
  int lastPercent_ = -1;
};

int WritePng(const PixelBuffer& pixels, const std::string& out) {
  const std::vector<uint8_t> png = EncodePng(pixels.Data(), uint32_t(pixels.Width()),
                                             uint32_t(pixels.Height()), pixels.Stride(), false);
  std::FILE* file = png.empty() ? nullptr : std::fopen(out.c_str(), "wb");
  const bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if (!file || std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "pilot-tool: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

int RenderPicture(const RenderRequest& request) {
  ToolSession session;
  if (!session.Open(request.script)) return usage::kWrongUsage;
  if (request.picture) return WritePng(DrawPictureBox(*request.picture), request.out);
  PreviewBox box(*request.animation);
  PixelBuffer shown;
  const int last = request.frame.value_or(0);
  for (int frame = 0; frame <= last; ++frame) {
    shown = box.NextFrame();
    // Once the animation has ended every later frame is the same grey box.
    if (!box.Playing() && frame < last) {
      shown = box.NextFrame();
      break;
    }
  }
  return WritePng(shown, request.out);
}

int RenderVideo(const RenderRequest& request) {
  ToolSession session(kSampleRate);
  OpenAlSoundSystem* mixer = session.Loopback();
  if (!mixer) {
    std::fprintf(stderr, "pilot-tool: OpenAL Soft's loopback output could not be opened\n");
    return 1;
  }
  if (!session.Open(request.script)) return usage::kWrongUsage;
  const long total = ShownFrames(*request.animation);
  if (total == 0) {
    std::fprintf(stderr, "pilot-tool: animation %d shows no frame; nothing written\n",
                 *request.animation);
    return 1;
  }

  VideoEncoder encoder;
  std::string error;
  if (!encoder.Open(request.out, ToolSession::kBoxWidth, ToolSession::kBoxHeight,
                    kFramesPerSecondNum, kFramesPerSecondDen, kSampleRate, &error)) {
    std::fprintf(stderr, "pilot-tool: %s\n", error.c_str());
    return 1;
  }
  // Each frame: the preview advances (starting the voices of the steps that begin) and draws;
  // then the mix of that frame's 16 ms follows, so a voice sounds from its step's first frame.
  // Voices still sounding after the last step are cut with the video.
  std::vector<float> mix(size_t(kSamplesPerFrame) * 2);
  PreviewBox box(*request.animation);
  Progress progress(total);
  long frames = 0;
  for (;;) {
    const PixelBuffer& shown = box.NextFrame();
    if (!box.Playing()) break;
    if (!encoder.AddFrame(shown, &error) || !mixer->Render(mix.data(), kSamplesPerFrame) ||
        !encoder.AddAudio(mix.data(), kSamplesPerFrame, &error)) {
      std::fprintf(stderr, "pilot-tool: %s\n", error.empty() ? "mixing failed" : error.c_str());
      return 1;
    }
    progress.Update(++frames);
  }
  if (!encoder.Finish(&error)) {
    std::fprintf(stderr, "pilot-tool: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunRender(int argc, char** argv) {
  RenderRequest request;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (argument == "--help" || argument == "-h") return usage::Help("render");
    if (argument == "--picture" || argument == "--animation" || argument == "--frame") {
      const bool picture = argument == "--picture", frame = argument == "--frame";
      auto number = Number(value, 0, picture ? PilotEditor::kSlotCount - 1 : frame ? 1 << 30 : 9);
      if (!number) return usage::Wrong("render", argument + " needs a number in its range");
      (picture ? request.picture : frame ? request.frame : request.animation) = number;
      ++i;
    } else if (argument == "-o") {
      if (!value) return usage::Wrong("render", "-o needs a file name");
      request.out = value;
      ++i;
    } else if (!argument.empty() && argument[0] == '-') {
      return usage::Wrong("render", "unknown option " + argument);
    } else if (request.script.empty()) {
      request.script = argument;
    } else {
      return usage::Wrong("render", "one script only");
    }
  }
  const bool video = VideoEncoder::IsVideoPath(request.out);
  if (request.script.empty()) return usage::Wrong("render", "no script");
  if (request.picture.has_value() == request.animation.has_value())
    return usage::Wrong("render", "either --picture or --animation");
  if (request.frame && !request.animation)
    return usage::Wrong("render", "--frame needs --animation");
  if (!video && !EndsWithPng(request.out))
    return usage::Wrong("render", "-o OUT.png, OUT.webm or OUT.mp4");
  if (video && (request.picture || request.frame))
    return usage::Wrong("render", "a video is made of a whole animation");

  request.out = AbsoluteNativePath(request.out);  // opening moves the current folder
  return video ? RenderVideo(request) : RenderPicture(request);
}
