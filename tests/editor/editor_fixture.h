// The real editor window (MAINDLG through the Qt layer on the offscreen platform) over the
// software graphics device and the recording sound system, with every modal thing answered
// by a HeadlessModalHost.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "editor/main_dialog.h"
#include "graphics/device_system.h"
#include "pilot/pilot_editor.h"
#include "platform/dialog.h"
#include "platform/headless_modal_host.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/testing/qt_test_driver.h"
#include "sound/testing/test_sound_device.h"
#include "tests/pilot/fixtures.h"

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // UTF-8 test text to code page 932 and back.
  static std::string Cp(const std::string& utf8);
  static std::string Utf8(const std::string& cp932);

  // A solid-colour PNG of width x height in the test folder; returns its name.
  std::string MakePicture(const std::string& name, int width, int height, QRgb color);
  // A short mono Ogg Vorbis clip in the test folder; returns its name.
  std::string MakeClip(const std::string& name);
  // Fills picture (or sound) slots (names in UTF-8) from the first selected line through the
  // answered open-file dialog, as a double-click on the list does.
  void AddPictures(int slot, std::vector<std::string> names);
  void AddSounds(int slot, std::vector<std::string> names);

  std::string Line(int id, int index) { return Utf8(dialog->ListGetText(id, index)); }
  std::string Text(int id) { return Utf8(dialog->GetItemText(id, 1024)); }
  // The pilot as a save would write it, which slots have a texture or a voice (and which
  // bytes they hold), and what every view shows, as lines of UTF-8.
  // sameBytes false: the slots' bytes count by their size only (files read twice compare).
  std::string PilotAndViews(bool sameBytes = true);
  // The lines of actual that differ from expected's, with both; empty when they are equal.
  static std::string DifferingLines(const std::string& actual, const std::string& expected);

  // The colour at (x, y) of what a box shows.
  QRgb Pixel(int id, int x, int y);
  // Width and height of the area of the box that is not the grey background.
  QSize PictureExtent(int id);

  // The graphics device system the editor window's device comes from (null: software).
  DeviceSystem* graphicsSystem = nullptr;
  bool expectDevice = true;
  // False: SetUp makes no editor window (a test that starts the editor its own way).
  bool createDialog = true;

  PilotEditor& editor = PilotEditor::Instance();
  QtWindowSystem windows;
  HeadlessModalHost modal;
  TestSoundSystem sounds;
  std::unique_ptr<Dialog> dialog;
  fixtures::TempDir folder;
  // The user's state folder ($XDG_STATE_HOME), where recovery copies go.
  fixtures::TempDir state;

 private:
  std::unique_ptr<ScopedModalHost> modalScope_;
  std::string startDirectory_;
};

constexpr QRgb kGrey = 0xFF646464;
