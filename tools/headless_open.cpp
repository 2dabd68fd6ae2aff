/*
 * Prepares the editor's slots and opens a script into them, reporting failures on standard error.
 */
#include "tools/headless_open.h"

#include <cstdio>

#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "platform/cp932.h"

// The guard is given the address of host, so host must stay declared before it: members are built
// in that order and destroyed in reverse.
HeadlessOpen::HeadlessOpen() : hostGuard_(&host) {
  PilotEditor& editor = PilotEditor::Instance();
  editor.CreatePictureSlots(PilotEditor::kSlotCount);
  editor.CreateSoundSlots(PilotEditor::kSlotCount);
}

bool HeadlessOpen::Open(const std::string& script, const char* shown, SlotDecode withoutDevices) {
  OpenResult opened = OpenPilot(script, nullptr, DecodePool::Shared(), withoutDevices);
  // Only an unread script counts as failure; anything else in the result is dropped here.
  if (opened.scriptRead) return true;
  std::fprintf(stderr, "pilot-tool: cannot open the script %s: %s\n", shown,
               opened.scriptFailure.c_str());
  return false;
}

std::optional<std::string> Cp932Argument(const char* argument) {
  auto path = cp932::FromNativePath(argument);
  if (!path) std::fprintf(stderr, "pilot-tool: %s: not representable in code page 932\n", argument);
  return path;
}
