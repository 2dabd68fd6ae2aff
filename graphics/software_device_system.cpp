/*
 * Plugs the software device into the device system: the system makes factories, and a factory
 * makes devices for adapter 0.
 */
#include "graphics/device_system.h"
#include "graphics/software_device.h"

namespace {

class SoftwareFactory : public DeviceFactory {
 public:
  int GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
    if (adapter != 0 || !mode) return DeviceResult::InvalidCall;
    *mode = DisplayMode{0, 0, 0, TextureFormat::X8R8G8B8};  // no screen: only the format counts
    return DeviceResult::Ok;
  }

  int CreateDevice(uint32_t adapter, DeviceType, Window* focusWindow, uint32_t,
                   PresentParameters* parameters, RenderDevice** device) override {
    // Tested before the device is made, so a refusal has nothing to release.
    if (adapter != 0) return DeviceResult::InvalidCall;
    return InitializeSoftwareDevice(new SoftwareDevice(), focusWindow, parameters, device);
  }
};

class SoftwareSystem : public DeviceSystem {
 public:
  DeviceFactory* CreateFactory() override { return new SoftwareFactory(); }
};

}  // namespace

DeviceSystem& SoftwareDeviceSystem() {
  // Built on the first call and shared by all callers, who must not delete it.
  static SoftwareSystem system;
  return system;
}
