// A video file from frames and interleaved stereo float audio: WebM with VP9 and Opus, or MP4
// with H.264 and AAC, chosen by the file's suffix. The encoding itself is in pilot-tool's
// video module (tools/video_module.h), loaded when the first video is opened.
#pragma once

#include <string>

#include "graphics/pixel_buffer.h"

struct PilotVideoFile;
struct PilotVideoModule;

class VideoEncoder {
 public:
  VideoEncoder() = default;
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Whether path's suffix names a video this encoder writes (.webm, .mp4).
  static bool IsVideoPath(const std::string& path);

  // Creates the file: frames of width x height at framesPerSecondNum / framesPerSecondDen,
  // audio at sampleRate. False with *error set when the video module cannot be loaded, the
  // format or an encoder is missing or the file cannot be created.
  bool Open(const std::string& path, int width, int height, int framesPerSecondNum,
            int framesPerSecondDen, int sampleRate, std::string* error);
  // The next frame.
  bool AddFrame(const PixelBuffer& frame, std::string* error);
  // The next frames of audio: frames pairs of left and right samples.
  bool AddAudio(const float* stereo, int frames, std::string* error);
  // Drains the encoders and completes the file. The file is removed when this fails.
  bool Finish(std::string* error);

 private:
  bool Failed(std::string* error) const;

  const PilotVideoModule* module_ = nullptr;
  PilotVideoFile* file_ = nullptr;
};
