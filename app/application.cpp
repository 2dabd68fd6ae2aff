#include "app/application.h"

#include "app/frame/message_loop.h"
#include "app/frame/system_manager.h"
#include "editor/main_dialog.h"
#include "editor/recovery_writer.h"
#include "graphics/direct_graphics.h"
#include "graphics/preview/preview_scene.h"
#include "pilot/pilot_editor.h"
#include "platform/address_space.h"
#include "platform/end_request.h"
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

namespace {

// The editor's scene: the preview player, then what the editor looks at once per frame.
class EditorScene : public PreviewScene {
 public:
  int32_t Tick() override {
    const int32_t result = PreviewScene::Tick();
    PilotEditor::Instance().EveryFrame();
    return result;
  }
};

}  // namespace

void ShutdownFrame() {
  SystemManager::Instance().scene.reset();
  DirectGraphics::Instance().Shutdown();
  SoundManager::Instance().Shutdown();
}

int RunEditor(WindowSystem& windows, const std::optional<DroppedFile>& startPilot) {
  address_space::KeepFreedHeapForReuse();
  SystemManager& system = SystemManager::Instance();
  PilotEditor::Instance();
  std::unique_ptr<Dialog> dialog = windows.CreateDialogFromTemplate("MAINDLG", MainDlgProc);
  if (!dialog) return 1;  // no editor window: nothing can run
  StartSound(&dialog->Self());
  PilotEditor& editor = PilotEditor::Instance();
  editor.StartRecovery();
  if (startPilot) editor.OpenPilotPath(*startPilot);
  // Timer resolution: the monotonic clock and nanosleep already work at 1 ms here.
  system.scene = std::make_unique<EditorScene>();
  // A session that ends (Windows may take the editor without another word once it agreed)
  // finds the changes that are not saved on disk first, as an end request would.
  end_request::SetSessionEndHook([&editor] { editor.BeforeEndingUnasked(); });
  int exitCode = RunMessageLoop(windows, system, [&editor] { editor.EndWithoutAsking(); });
  end_request::SetSessionEndHook({});
  // However the window went (a clean end has removed the copy already), the changes that are
  // not saved stay on disk.
  if (editor.recovery) {
    editor.recovery->Flush();
    editor.recovery.reset();
  }
  ShutdownFrame();
  return exitCode;
}
