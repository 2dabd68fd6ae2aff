#include "app/application.h"

#include "app/frame/message_loop.h"
#include "app/frame/system_manager.h"
#include "editor/main_dialog.h"
#include "graphics/direct_graphics.h"
#include "graphics/preview/preview_scene.h"
#include "pilot/pilot_editor.h"
#include "platform/modal.h"
#include "platform/window_system.h"
#include "resources/texts.h"
#include "sound/sound_manager.h"

void StartSound(Window* owner) {
  SoundManager& sound = SoundManager::Instance();
  if (!sound.Init(owner)) {
    ShowMessage(owner, texts::T().soundInitFailed, texts::T().error, MbButtons::Ok, MbIcon::None);
    sound.Shutdown();
  }
  sound.SetVolume(0, 100);
}

void ShutdownFrame() {
  SystemManager::Instance().scene.reset();
  DirectGraphics::Instance().Shutdown();
  SoundManager::Instance().Shutdown();
}

int RunEditor(WindowSystem& windows, const std::optional<DroppedFile>& startPilot) {
  SystemManager& system = SystemManager::Instance();
  PilotEditor::Instance();
  std::unique_ptr<Dialog> dialog = windows.CreateDialogFromTemplate("MAINDLG", MainDlgProc);
  if (!dialog) return 1;  // no editor window: nothing can run
  StartSound(&dialog->Self());
  if (startPilot) PilotEditor::Instance().OpenPilotPath(*startPilot);
  // Timer resolution: the monotonic clock and nanosleep already work at 1 ms here.
  system.scene = std::make_unique<PreviewScene>();
  int exitCode =
      RunMessageLoop(windows, system, [] { PilotEditor::Instance().EndWithoutAsking(); });
  ShutdownFrame();
  return exitCode;
}
