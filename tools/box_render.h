// The editor's boxes drawn off-screen through the editor's own drawing code: the picture
// box's draw and the preview player's frame, on the shared software device.
#pragma once

#include <QImage>

#include "graphics/offscreen_window.h"
#include "graphics/preview/preview_scene.h"

// What the picture box shows for picture slot `slot` (0-49): 200 x 150, opaque.
QImage DrawPictureBox(int slot);

// The preview box playing one animation as after a press of Play, frame by frame: each frame
// advances the steps, starts their voices and draws, exactly as the editor's preview frame.
class PreviewBox {
 public:
  explicit PreviewBox(int animation);
  ~PreviewBox();
  PreviewBox(const PreviewBox&) = delete;
  PreviewBox& operator=(const PreviewBox&) = delete;

  // Runs the next preview frame; the picture the box then shows (200 x 150, opaque).
  const QImage& NextFrame();
  // Whether the animation still plays after the last frame run: false once its steps ran out.
  bool Playing() const;

 private:
  OffscreenWindow box_;
  PreviewScene scene_;
};
