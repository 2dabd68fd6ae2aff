#include "tools/video_encoder.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_module.h"
#include "tools/video_module.h"

namespace {

// Where the module may be, from the running program's own folder only: beside it in the
// build tree, then the private library folder of an installed pilot-tool
// (PILOT_VIDEO_MODULE_DIR is relative to the folder of the installed program).
std::vector<std::string> ModuleCandidates() {
  const std::string program = program_module::ProgramFolder();
  if (program.empty()) return {};
  const std::filesystem::path folder(program);
  const std::string file = program_module::ModuleFileName(PILOT_VIDEO_MODULE_BASE);
  return {(folder / file).generic_string(),
          (folder / PILOT_VIDEO_MODULE_DIR / file).lexically_normal().generic_string()};
}

// The module of this build, loaded once for the process and never unloaded (FFmpeg keeps
// state of its own). Null with *error naming every file tried and why each failed.
const PilotVideoModule* LoadModule(std::string* error) {
  static const PilotVideoModule* loaded = nullptr;
  if (loaded) return loaded;
  std::string why;
  for (const std::string& path : ModuleCandidates()) {
    if (!why.empty()) why += "; ";
    std::string reason;
    auto entry = reinterpret_cast<PilotVideoModuleEntry>(
        program_module::LoadSymbol(path, PILOT_VIDEO_MODULE_ENTRY, &reason));
    if (!entry) {
      why += reason;
      continue;
    }
    const PilotVideoModule* module = entry();
    if (module && module->version == kPilotVideoModuleVersion &&
        module->size == sizeof(PilotVideoModule))
      return loaded = module;
    // Left loaded: what it holds is never called again.
    why += path + ": " +
           (module ? "built for another pilot-tool (module version " +
                         std::to_string(module->version) + ", this one needs " +
                         std::to_string(kPilotVideoModuleVersion) + ")"
                   : std::string("no module from ") + PILOT_VIDEO_MODULE_ENTRY);
  }
  if (why.empty()) why = "cannot find the running program's own folder";
  *error = "cannot load the video module: " + why;
  return nullptr;
}

}  // namespace

VideoEncoder::~VideoEncoder() {
  if (file_) module_->destroy(file_);
}

bool VideoEncoder::IsVideoPath(const std::string& path) {
  return PilotVideoContainer(path.c_str()) != nullptr;
}

bool VideoEncoder::Failed(std::string* error) const {
  *error = module_->error(file_);
  return false;
}

bool VideoEncoder::Open(const std::string& path, int width, int height, int framesPerSecondNum,
                        int framesPerSecondDen, int sampleRate, std::string* error) {
  if (!(module_ = LoadModule(error))) return false;
  if (!(file_ = module_->create())) {
    *error = "out of memory";
    return false;
  }
  return module_->open(file_, path.c_str(), width, height, framesPerSecondNum, framesPerSecondDen,
                       sampleRate) ||
         Failed(error);
}

bool VideoEncoder::AddFrame(const PixelBuffer& frame, std::string* error) {
  // 0xAARRGGBB words lie in memory as B, G, R, A on the little-endian machines we build for.
  return module_->add_frame(file_, reinterpret_cast<const unsigned char*>(frame.Data()),
                            frame.Width(), frame.Height(),
                            static_cast<int>(frame.Stride() * sizeof(uint32_t))) ||
         Failed(error);
}

bool VideoEncoder::AddAudio(const float* stereo, int frames, std::string* error) {
  return module_->add_audio(file_, stereo, frames) || Failed(error);
}

bool VideoEncoder::Finish(std::string* error) {
  if (!module_->finish(file_)) return Failed(error);
  module_->destroy(file_);
  file_ = nullptr;
  return true;
}
