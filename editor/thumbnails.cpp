// The picture box and the step picture box, drawn with the shared device and sprite and
// presented into their own windows.
#include "editor/thumbnails.h"

#include "graphics/direct_graphics.h"
#include "pilot/pilot_editor.h"

namespace {

// Opaque grey: 0x64 is 100 of 255 in red, green and blue.
constexpr uint32_t kBackground = 0xFF646464;
// White leaves the picture's own colours and alpha as they are.
constexpr uint32_t kNoTint = 0xFFFFFFFF;

}  // namespace

// End and EndScene run only after their own Begin succeeded. Present is called even when the scene
// could not begin, so a lost device is still noticed and noted in the shared graphics.
void DrawIntoBox(Window* box, const Sprite* picture) {
  DirectGraphics& graphics = DirectGraphics::Instance();
  RenderDevice* device = graphics.device;
  if (!device || !box) return;
  if (!Failed(device->BeginScene())) {
    device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, kBackground, 1.0f, 0);
    SpriteBatch* sprite = graphics.sprite;
    if (sprite && !Failed(sprite->Begin(SpriteFlags::AlphaBlend))) {
      // Point filtering takes the nearest texel, so neighbouring pixels do not blend into each
      // other.
      device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
      device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
      device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::None);
      graphics.SetSpriteTransform(MatrixIdentity());
      if (picture && picture->texture) {
        graphics.SetSpriteTransform(MatrixIdentity());
        sprite->Draw(picture->texture, &picture->sourceRect, nullptr, nullptr, kNoTint);
      }
      sprite->End();
    }
    device->EndScene();
  }
  if (device->Present(box) == DeviceResult::DeviceLost) graphics.deviceLost = 1;
}

void PilotEditor::DrawPictureThumbnail() {
  int slot = pictureList.GetCurSel();
  // No selection or a row past the slots gives null, and the box is then only cleared to grey.
  const Sprite* picture = slot >= 0 && slot < pictureCount ? &pictures[slot].sprite : nullptr;
  DrawIntoBox(pictureBox, picture);
}

void PilotEditor::DrawStepThumbnail() {
  const Sprite* picture = nullptr;
  int animation = animationList.GetCurSel();
  int step = stepList.GetCurSel();
  if (animation >= 0 && step >= 0 && step < static_cast<int>(pilot.animations[animation].size())) {
    int slot = pilot.animations[animation][step].pic;
    // A step may name a slot outside the pictures; it is shown like a step without one.
    if (slot >= 0 && slot < pictureCount) picture = &pictures[slot].sprite;
  }
  DrawIntoBox(stepPictureBox, picture);
}
