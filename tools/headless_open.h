// What dump and save share: the editor's slots without any device, opened as the editor's
// open command does, with nobody to answer its boxes.
#pragma once

#include <optional>
#include <string>

#include "pilot/slot_entry.h"
#include "platform/headless_modal_host.h"

class HeadlessOpen {
 public:
  // Creates the slots and puts the host in place.
  HeadlessOpen();
  HeadlessOpen(const HeadlessOpen&) = delete;
  HeadlessOpen& operator=(const HeadlessOpen&) = delete;

  // Opens the script (code page 932); false, after the fixed message and the system's reason
  // on standard error, when it cannot be opened (shown: the path as the user wrote it).
  bool Open(const std::string& script, const char* shown, SlotDecode withoutDevices);

  HeadlessModalHost host;

 private:
  ScopedModalHost hostGuard_;
};

// A native argument as code page 932; nothing, after a line on standard error, when it has no
// such form.
std::optional<std::string> Cp932Argument(const char* argument);
