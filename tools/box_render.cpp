/*
 * Draws through the shared PilotEditor instance into off-screen windows. A PreviewBox lends its
 * window to that editor from construction to destruction, so two alive at once would take the
 * preview from each other.
 */
#include "tools/box_render.h"

#include "editor/thumbnails.h"
#include "pilot/pilot_editor.h"
#include "tools/tool_session.h"

QImage DrawPictureBox(int slot) {
  PilotEditor& editor = PilotEditor::Instance();
  OffscreenWindow box(ToolSession::kBoxWidth, ToolSession::kBoxHeight);
  // A slot outside the loaded pictures passes null instead of indexing past them.
  const Sprite* picture =
      slot >= 0 && slot < editor.pictureCount ? &editor.pictures[slot].sprite : nullptr;
  DrawIntoBox(&box, picture);
  return box.Shown();
}

PreviewBox::PreviewBox(int animation) : box_(ToolSession::kBoxWidth, ToolSession::kBoxHeight) {
  PilotEditor& editor = PilotEditor::Instance();
  editor.animationPreviewBox = &box_;
  // The scene has long run its first tick in the editor by the time Play can be pressed.
  scene_.state = &PreviewScene::RunState;
  editor.StartPreview(animation);
  editor.StopAllVoices();
}

PreviewBox::~PreviewBox() {
  PilotEditor& editor = PilotEditor::Instance();
  // The editor would otherwise keep pointing at box_, which is destroyed with this object.
  editor.animationPreviewBox = nullptr;
  editor.previewPlaying = false;
}

const QImage& PreviewBox::NextFrame() {
  scene_.Tick();
  return box_.Shown();
}

bool PreviewBox::Playing() const { return PilotEditor::Instance().previewPlaying; }
