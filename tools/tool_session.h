// What the commands that open a pilot share: the editor's 50 + 50 slots, a modal host that
// answers without a person, the software device on an off-screen window of the preview size
// (except for dump and save, which need no device), and, for commands that need the voices,
// the sound device over OpenAL Soft's loopback output.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "graphics/offscreen_window.h"
#include "pilot/pilot_folder.h"
#include "pilot/slot_entry.h"
#include "platform/headless_modal_host.h"
#include "sound/openal_device.h"

class ScriptObserver;

class ToolSession {
 public:
  static constexpr int kBoxWidth = 200, kBoxHeight = 150;

  // loopbackRate 0: no sound device, so voices stay empty as without a sound card.
  explicit ToolSession(int loopbackRate = 0);
  // No device at all: slots keep their files' bytes (and, opened with SlotDecode::Facts, what
  // the files decode to), which is all dump and save need.
  struct WithoutDevices {};
  explicit ToolSession(WithoutDevices);
  // Empties the pilot while the devices exist, then shuts the devices down.
  ~ToolSession();
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  // Opens the script (a native path) as the editor's open command does; makes the script's
  // folder current. withoutDevices: what slots without their device decode. False, after the
  // fixed message and the system's reason on standard error, when it cannot be opened (shown:
  // the path as the user named it; nativeScript when null).
  bool Open(const std::string& nativeScript, ScriptObserver* observer = nullptr,
            SlotDecode withoutDevices = SlotDecode::None, const char* shown = nullptr);
  // What the last Open found: a save journal in the pilot's folder is reported, never carried
  // out (the tools never write into a pilot folder). The note is empty when there is none.
  const OpenResult& Opened() const { return opened_; }
  std::string JournalNote() const;
  // Whether Open puts the note on standard error (check reports it as a problem instead).
  bool noteJournal = true;
  // The loopback output, or null without sound.
  OpenAlSoundSystem* Loopback() { return soundReady_ ? loopback_.get() : nullptr; }

  HeadlessModalHost host;

 private:
  ScopedModalHost hostGuard_;
  OffscreenWindow deviceWindow_;
  std::unique_ptr<OpenAlSoundSystem> loopback_;
  bool soundReady_ = false;
  bool drawing_ = false;
  OpenResult opened_;
};

// A native argument as code page 932; nothing, after a line on standard error, when it has no
// such form.
std::optional<std::string> Cp932Argument(const std::string& argument);

// path made absolute against the current folder (opening a pilot moves the current folder).
std::string AbsoluteNativePath(const std::string& path);
