// pilot-tool render: the picture box or the preview box as a PNG, or an animation with its
// voices as a video.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "files/file_name.h"
#include "files/output_file.h"
#include "graphics/png_encoder.h"
#include "pilot/pilot_editor.h"
#include "platform/end_request.h"
#include "tools/arguments.h"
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
  return path.size() >= 4 && FoldNameCase(path.substr(path.size() - 4)) == ".png";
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

constexpr const char* kStandardOutput = "-";

// Bytes to the output: standard output for "-", else a file written whole or not at all.
ExitStatus WriteOutput(const std::string& out, const void* data, size_t size) {
  std::string reason;
  if (out == kStandardOutput) {
    if (std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0)
      return ExitStatus::Done;
    std::fprintf(stderr, "pilot-tool: cannot write the standard output\n");
    return ExitStatus::Failed;
  }
  if (WriteOutputFile(out, data, size, &reason)) return ExitStatus::Done;
  std::fprintf(stderr, "pilot-tool: cannot write %s: %s\n", out.c_str(), reason.c_str());
  return ExitStatus::Failed;
}

ExitStatus WritePng(const PixelBuffer& pixels, const std::string& out) {
  const std::vector<uint8_t> png = EncodePng(pixels.Data(), uint32_t(pixels.Width()),
                                             uint32_t(pixels.Height()), pixels.Stride(), false);
  if (png.empty()) {
    std::fprintf(stderr, "pilot-tool: cannot encode the picture as PNG\n");
    return ExitStatus::Failed;
  }
  return WriteOutput(out, png.data(), png.size());
}

ExitStatus RenderPicture(const RenderRequest& request) {
  ToolSession session;
  if (!session.Open(request.script)) return ExitStatus::WrongUsage;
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

// A video render stopped by Ctrl+C or by the system: what it wrote is removed, then the
// program ends by the same signal, as the shell expects of an interrupted program.
[[noreturn]] void EndInterrupted(OutputFile& file) {
  file.Discard();
  const int signal = end_request::Signal();
  end_request::Release();
  std::raise(signal);
  std::_Exit(128 + signal);
}

ExitStatus RenderVideo(const RenderRequest& request) {
  if (!PILOT_VIDEO_EXPORT) {
    std::fprintf(stderr, "pilot-tool: video export is not in this build\n");
    return ExitStatus::Failed;
  }
  ToolSession session(kSampleRate);
  OpenAlSoundSystem* mixer = session.Loopback();
  if (!mixer) {
    std::fprintf(stderr, "pilot-tool: OpenAL Soft's loopback output could not be opened\n");
    return ExitStatus::Failed;
  }
  if (!session.Open(request.script)) return ExitStatus::WrongUsage;
  const long total = ShownFrames(*request.animation);
  if (total == 0) {
    std::fprintf(stderr, "pilot-tool: animation %d shows no frame; nothing written\n",
                 *request.animation);
    return ExitStatus::Failed;
  }

  // The encoder writes under a temporary name; only a finished video takes the name asked.
  end_request::Catch();
  end_request::CatchInterrupt();
  OutputFile file;
  std::string error;
  if (!file.Begin(request.out, &error)) {
    std::fprintf(stderr, "pilot-tool: cannot write %s: %s\n", request.out.c_str(), error.c_str());
    return ExitStatus::Failed;
  }
  VideoEncoder encoder;
  if (!encoder.Open(file.TemporaryPath(), ToolSession::kBoxWidth, ToolSession::kBoxHeight,
                    kFramesPerSecondNum, kFramesPerSecondDen, kSampleRate, &error)) {
    std::fprintf(stderr, "pilot-tool: %s\n", error.c_str());
    return ExitStatus::Failed;
  }
  // Each frame: the preview advances (starting the voices of the steps that begin) and draws;
  // then the mix of that frame's 16 ms follows, so a voice sounds from its step's first frame.
  // Voices still sounding after the last step are cut with the video.
  std::vector<float> mix(size_t(kSamplesPerFrame) * 2);
  PreviewBox box(*request.animation);
  Progress progress(total);
  long frames = 0;
  for (;;) {
    if (end_request::Pending()) EndInterrupted(file);
    const PixelBuffer& shown = box.NextFrame();
    if (!box.Playing()) break;
    if (!encoder.AddFrame(shown, &error) || !mixer->Render(mix.data(), kSamplesPerFrame) ||
        !encoder.AddAudio(mix.data(), kSamplesPerFrame, &error)) {
      std::fprintf(stderr, "pilot-tool: %s\n", error.empty() ? "mixing failed" : error.c_str());
      return ExitStatus::Failed;
    }
    progress.Update(++frames);
  }
  if (!encoder.Finish(&error)) {
    std::fprintf(stderr, "pilot-tool: %s\n", error.c_str());
    return ExitStatus::Failed;
  }
  if (end_request::Pending()) EndInterrupted(file);
  if (!file.Commit(&error)) {
    std::fprintf(stderr, "pilot-tool: cannot write %s: %s\n", request.out.c_str(), error.c_str());
    return ExitStatus::Failed;
  }
  return ExitStatus::Done;
}

}  // namespace

ExitStatus RunRender(int argc, char** argv) {
  const ParsedArguments arguments = ParseArguments(
      argc, argv, 2, {{"--picture", true}, {"--animation", true}, {"--frame", true}, {"-o", true}});
  if (arguments.help) return usage::Help("render");
  if (!arguments.problem.empty()) return usage::Wrong("render", arguments.problem);
  RenderRequest request;
  for (const auto& [option, value] : arguments.options) {
    if (option == "-o") {
      if (value.empty()) return usage::Wrong("render", "-o needs a file name");
      request.out = value;
      continue;
    }
    const bool picture = option == "--picture", frame = option == "--frame";
    auto number = Number(value.c_str(), 0,
                         picture ? PilotEditor::kSlotCount - 1
                         : frame ? 1 << 30
                                 : 9);
    if (!number) return usage::Wrong("render", option + " needs a number in its range");
    (picture ? request.picture : frame ? request.frame : request.animation) = number;
  }
  if (arguments.operands.size() > 1) return usage::Wrong("render", "one script only");
  if (arguments.operands.empty()) return usage::Wrong("render", "no script");
  request.script = arguments.operands[0];
  const bool video = VideoEncoder::IsVideoPath(request.out);
  if (request.picture.has_value() == request.animation.has_value())
    return usage::Wrong("render", "either --picture or --animation");
  if (request.frame && !request.animation)
    return usage::Wrong("render", "--frame needs --animation");
  if (!video && !EndsWithPng(request.out) && request.out != kStandardOutput)
    return usage::Wrong("render", "-o OUT.png, -, OUT.webm or OUT.mp4");
  if (video && (request.picture || request.frame))
    return usage::Wrong("render", "a video is made of a whole animation");

  // Opening moves the current folder.
  if (request.out != kStandardOutput) request.out = AbsoluteNativePath(request.out);
  return video ? RenderVideo(request) : RenderPicture(request);
}
