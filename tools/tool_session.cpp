/*
 * Sets up and tears down the global editor, graphics and sound singletons around one command's
 * work, and opens pilot scripts in between. The constructors make the slots first and then any
 * devices. Open turns the path into code page 932, hands it to OpenPilot and keeps the result,
 * from which JournalNote builds its text. The singletons are shared by the whole process, so the
 * destructor undoes the setup.
 */
#include "tools/tool_session.h"

#include <cstdio>
#include <filesystem>

#include "app/frame/system_manager.h"
#include "files/path.h"
#include "graphics/direct_graphics.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "platform/cp932.h"
#include "sound/sound_manager.h"

ToolSession::ToolSession(WithoutDevices) : hostGuard_(&host), deviceWindow_(kBoxWidth, kBoxHeight) {
  PilotEditor& editor = PilotEditor::Instance();
  editor.CreatePictureSlots(PilotEditor::kSlotCount);
  editor.CreateSoundSlots(PilotEditor::kSlotCount);
}

// Once the delegated constructor returns, the object counts as constructed, so an exception thrown
// further down still runs the destructor.
ToolSession::ToolSession(int loopbackRate) : ToolSession(WithoutDevices{}) {
  // As in the editor, the pilot exists before the devices.
  drawing_ = true;
  SystemManager& system = SystemManager::Instance();
  system.previewWidth = kBoxWidth;
  system.previewHeight = kBoxHeight;
  DirectGraphics::Instance().InitDevice(&deviceWindow_, kBoxWidth, kBoxHeight);
  DirectGraphics::Instance().SetDefaultStates();
  if (loopbackRate > 0) {
    loopback_ =
        std::make_unique<OpenAlSoundSystem>(OpenAlSoundSystem::Output::Loopback, loopbackRate);
    SoundManager& sound = SoundManager::Instance();
    // The manager gets a plain pointer while loopback_ keeps ownership, so the destructor has to
    // detach it.
    sound.SetDeviceSystem(loopback_.get());
    soundReady_ = sound.Init(nullptr);
    if (soundReady_) {
      sound.SetVolume(0, 100);
    } else {
      // loopback_ stays set after a failed Init because the manager still points to it;
      // soundReady_ makes Loopback() return null.
      sound.Shutdown();
    }
  }
}

ToolSession::~ToolSession() {
  PilotEditor::Instance().ClearPilot();
  if (drawing_) DirectGraphics::Instance().Shutdown();
  if (loopback_) {
    SoundManager::Instance().Shutdown();
    // Members are destroyed after this body, so the pointer is cleared before loopback_ frees the
    // system.
    SoundManager::Instance().SetDeviceSystem(nullptr);
  }
}

bool ToolSession::Open(const std::string& nativeScript, ScriptObserver* observer,
                       SlotDecode withoutDevices, const char* shown) {
  auto script = Cp932Argument(nativeScript);
  // opened_ is untouched here, so Opened() and JournalNote() still describe the previous open.
  if (!script) return false;
  opened_ = OpenPilot(*script, observer, DecodePool::Shared(), withoutDevices);
  const OpenResult& opened = opened_;
  const std::string note = JournalNote();
  // Comes before the scriptRead test, so a journal is reported even when the script cannot be
  // read.
  if (noteJournal && !note.empty()) std::fprintf(stderr, "pilot-tool: %s\n", note.c_str());
  if (!opened.scriptRead) {
    std::fprintf(stderr, "pilot-tool: cannot open the script %s: %s\n",
                 shown ? shown : nativeScript.c_str(), opened.scriptFailure.c_str());
    return false;
  }
  return true;
}

std::string ToolSession::JournalNote() const {
  if (opened_.journal == OpenResult::Journal::None) return {};
  const std::string folder = cp932::ToUtf8Lenient(opened_.folder);
  if (opened_.journalOwn) {
    return folder +
           " holds the journal of a save that did not finish (.pilot-save.journal); the folder "
           "was read as it is and may mix the earlier save and the new one. Opening it in the "
           "editor finishes the save; pilot-tool never writes into a pilot folder";
  }
  return folder +
         " holds a save journal (.pilot-save.journal) written elsewhere (an archive or a copy); "
         "it is never carried out, and the folder was read as it is. Delete the journal if it "
         "is not wanted";
}

std::string AbsoluteNativePath(const std::string& path) {
  std::error_code error;
  // The error_code overload reports failure without throwing, and the path then comes back
  // unchanged. With /home/a current, "x.txt" becomes "/home/a/x.txt".
  std::filesystem::path absolute = std::filesystem::absolute(FsPath(path), error);
  return error ? path : NativeOf(absolute);
}

std::optional<std::string> Cp932Argument(const std::string& argument) {
  auto converted = cp932::FromNativePath(argument);
  if (!converted)
    std::fprintf(stderr, "pilot-tool: %s: not representable in code page 932\n", argument.c_str());
  return converted;
}
