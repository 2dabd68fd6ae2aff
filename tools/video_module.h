// What pilot-tool and its video module (pilot-tool-video.so, the one part that links FFmpeg)
// share. The module is loaded only when a render writes a video, so that every other command
// starts without FFmpeg's hundred-odd libraries. Plain C across the boundary; a change to
// this struct or to what its functions mean bumps kPilotVideoModuleVersion, and pilot-tool
// refuses a module of another version.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>

constexpr uint32_t kPilotVideoModuleVersion = 1;
// The file's name beside pilot-tool in the build tree and in its private library folder when
// installed.
#define PILOT_VIDEO_MODULE_BASE "pilot-tool-video"
// The entry point's name, looked up in the module.
#define PILOT_VIDEO_MODULE_ENTRY "pilot_video_module"

// The container that path's suffix names, in any case: "webm", "mp4", or null for neither.
inline const char* PilotVideoContainer(const char* path) {
  for (const char* container : {"webm", "mp4"}) {
    const size_t length = std::strlen(path), suffix = std::strlen(container);
    if (length <= suffix || path[length - suffix - 1] != '.') continue;
    bool same = true;
    for (size_t i = 0; i < suffix; ++i)
      same = same &&
             std::tolower(static_cast<unsigned char>(path[length - suffix + i])) == container[i];
    if (same) return container;
  }
  return nullptr;
}

extern "C" {

// One video being written. Opaque to pilot-tool.
struct PilotVideoFile;

struct PilotVideoModule {
  uint32_t version;  // kPilotVideoModuleVersion of the module's build
  uint32_t size;     // sizeof(PilotVideoModule) of the module's build

  // A video file that is not yet open; null only when memory ran out.
  PilotVideoFile* (*create)();
  // Closes file; a file that was created but never finished is removed.
  void (*destroy)(PilotVideoFile* file);
  // The message of the last call that failed on file.
  const char* (*error)(const PilotVideoFile* file);

  // Each returns 1 on success and 0 on failure (message in error). The calls are those of
  // VideoEncoder, in its order; pixels are 32-bit B, G, R, A in memory.
  int (*open)(PilotVideoFile* file, const char* path, int width, int height, int framesPerSecondNum,
              int framesPerSecondDen, int sampleRate);
  int (*add_frame)(PilotVideoFile* file, const uint8_t* pixels, int width, int height,
                   int bytesPerLine);
  int (*add_audio)(PilotVideoFile* file, const float* stereo, int frames);
  int (*finish)(PilotVideoFile* file);
};

// The module's one exported symbol.
using PilotVideoModuleEntry = const PilotVideoModule* (*)();
}
