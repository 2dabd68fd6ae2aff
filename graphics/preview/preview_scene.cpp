/*
 * Runs the animation preview one frame at a time through a member-function state: the first state
 * only hands over to the second, which draws. Each running frame rebuilds the camera, advances
 * playback, draws the current picture as a sprite and presents it to the preview box. Camera,
 * projection and device are shared through singletons, so the view set here is visible outside
 * this scene.
 */
#include "graphics/preview/preview_scene.h"

#include "app/frame/system_manager.h"
#include "graphics/direct_graphics.h"
#include "graphics/preview/preview_advance.h"
#include "pilot/pilot_editor.h"

namespace {

constexpr float kDegreesToRadians = 0.017453f;  // the factor the camera has always used
constexpr uint32_t kBackground = 0xFF646464;
constexpr uint32_t kNoTint = 0xFFFFFFFF;

void SetFilters(RenderDevice* device, uint32_t minMag, uint32_t mip) {
  device->SetSamplerState(0, SamplerState::MinFilter, minMag);
  device->SetSamplerState(0, SamplerState::MagFilter, minMag);
  device->SetSamplerState(0, SamplerState::MipFilter, mip);
}

// The camera's world matrix from its orbit and offset.
void RebuildCameraWorld(SystemManager& system) {
  Camera& camera = system.camera;
  Matrix world = MatrixIdentity();
  // The distance goes in before the rotations, so they swing the camera round the origin: an orbit
  // of -10, 0, 90 puts it near (-10, 0, 0), still facing the origin.
  world.m[3][2] = camera.orbit[0];
  world = MatrixMultiply(world, MatrixRotationX(camera.orbit[1] * kDegreesToRadians));
  world = MatrixMultiply(world, MatrixRotationY(camera.orbit[2] * kDegreesToRadians));
  // Added after the rotations, so the offset runs along the world's axes, not the camera's.
  for (int i = 0; i < 3; ++i) world.m[3][i] += system.cameraOffset[i];
  camera.world = world;
}

}  // namespace

void ApplyView() {
  Camera& camera = SystemManager::Instance().camera;
  // The view is the inverse of the camera's world matrix. A singular world leaves the previous
  // view in place, and the view is updated even without a device.
  MatrixInverse(camera.world, &camera.view);
  if (RenderDevice* device = DirectGraphics::Instance().device)
    device->SetTransform(TransformType::View, camera.view);
}

PreviewScene::PreviewScene() : state(&PreviewScene::StartState) {}

int32_t PreviewScene::StartState() {
  state = &PreviewScene::RunState;
  return 0;
}

int32_t PreviewScene::RunState() {
  SystemManager& system = SystemManager::Instance();
  PilotEditor& editor = PilotEditor::Instance();
  DirectGraphics& graphics = DirectGraphics::Instance();

  RebuildCameraWorld(system);
  ApplyView();
  // Advanced before drawing, so a step that begins in this frame shows its picture at once.
  AdvancePreview(editor);

  RenderDevice* device = graphics.device;
  if (!device) return 0;  // no device: the preview draws nothing, playback still advances

  graphics.projection = MatrixPerspectiveFovLH(
      60 * kDegreesToRadians,
      static_cast<float>(system.previewWidth) / static_cast<float>(system.previewHeight), 0.1f,
      10000.0f);
  device->SetTransform(TransformType::Projection, graphics.projection);
  graphics.SetDirectionalLight(0, Vec3{0.2f, -0.5f, 0.5f}, Color{0.9f, 0.9f, 0.9f, 0.0f},
                               Color{0.2f, 0.2f, 0.2f, 0.0f}, Color{0.5f, 0.5f, 0.5f, 0.0f});

  // EndScene and End run only when their Begin succeeded; Present follows either way.
  if (!Failed(device->BeginScene())) {
    device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, kBackground, 1.0f, 0);
    SetFilters(device, TextureFilter::Linear, TextureFilter::Linear);
    SpriteBatch* sprite = graphics.sprite;
    if (sprite && !Failed(sprite->Begin(SpriteFlags::AlphaBlend))) {
      SetFilters(device, TextureFilter::Point, TextureFilter::None);  // exact pixels
      graphics.SetSpriteTransform(MatrixIdentity());
      int slot = editor.previewPicture;
      // Only a real slot is drawn; a stored value outside the slots draws nothing.
      if (editor.previewPlaying && slot >= 0 && slot < editor.pictureCount &&
          editor.pictures[slot].sprite.texture) {
        const Sprite& picture = editor.pictures[slot].sprite;
        sprite->Draw(picture.texture, &picture.sourceRect, nullptr, nullptr, kNoTint);
      }
      sprite->End();
    }
    device->EndScene();
  }
  // Only a lost device is recorded, in the shared deviceLost flag; other results are ignored.
  if (device->Present(editor.animationPreviewBox) == DeviceResult::DeviceLost)
    graphics.deviceLost = 1;
  return 0;
}
