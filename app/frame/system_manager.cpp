#include "app/frame/system_manager.h"

#include "files/current_folder.h"
#include "graphics/direct_graphics.h"
#include "platform/cp932.h"

namespace {

std::string CurrentDirectory() {
  auto path = CurrentFolder();
  if (!path) return {};
  // Kept within the 256-byte field, never cutting a double-byte character.
  return cp932::CutToBytes(*path, 255);
}

}  // namespace

SystemManager::SystemManager() : startDirectory(CurrentDirectory()) {
  camera.view = MatrixIdentity();
  camera.world = MatrixIdentity();
}

SystemManager& SystemManager::Instance() {
  static SystemManager manager;
  return manager;
}

void SystemManager::RunFrame() {
  DirectGraphics& graphics = DirectGraphics::Instance();
  if (graphics.deviceLost) {
    if (graphics.RecoverDevice() == 1) return;  // still lost: no tick, no sleep
    graphics.deviceLost = 0;
  }
  uint32_t t0 = clock->Milliseconds();
  if (scene) scene->Tick();
  uint32_t elapsed = clock->Milliseconds() - t0;  // unsigned: right across the counter's wrap
  if (elapsed < kFrameMilliseconds) clock->Sleep(kFrameMilliseconds - elapsed);
}
