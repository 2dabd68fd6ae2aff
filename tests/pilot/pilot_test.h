// The common set-up of the pilot tests: the editor singleton with its 50 + 50 slots emptied,
// a recording modal host, and a temporary folder that is current during the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/headless_modal_host.h"
#include "tests/pilot/fixtures.h"

class PilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startFolder_ = std::filesystem::current_path();
    editor().CreatePictureSlots(PilotEditor::kSlotCount);
    editor().CreateSoundSlots(PilotEditor::kSlotCount);
    editor().ClearPilot();
    std::filesystem::current_path(fixtures::FromUtf8(dir.path()));
  }
  void TearDown() override {
    editor().ClearPilot();
    std::filesystem::current_path(startFolder_);
  }

  static PilotEditor& editor() { return PilotEditor::Instance(); }
  static PilotData& pilot() { return editor().pilot; }

  // Fills a slot as an add command would, with the given bytes.
  template <typename Entry>
  static void SetSlot(Entry& entry, const std::string& fileName, const std::string& bytes) {
    entry.fileName = fileName;
    entry.fileSize = static_cast<uint32_t>(bytes.size());
    entry.fileData.reset(new uint8_t[bytes.size()]);
    std::memcpy(entry.fileData.get(), bytes.data(), bytes.size());
  }
  template <typename Entry>
  static std::string SlotBytes(const Entry& entry) {
    return entry.fileData
               ? std::string(reinterpret_cast<const char*>(entry.fileData.get()), entry.fileSize)
               : std::string();
  }
  static std::string L(const char* utf8) { return cp932::Literal(utf8); }
  // The native form of a code page 932 path.
  static std::string Native(const std::string& path) { return *cp932::ToNativePath(path); }

  fixtures::TempDir dir;
  HeadlessModalHost modal;
  ScopedModalHost modalGuard{&modal};

 private:
  std::filesystem::path startFolder_;
};
