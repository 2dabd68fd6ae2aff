// Where devices come from: a system hands out a factory, the factory reports the display
// mode and creates devices on a window. Tests put a fault-injecting system in place of the
// software one.
#pragma once

#include <cstdint>

#include "graphics/render_device.h"

enum class DeviceType : uint32_t { Hardware = 1, Reference = 2 };

struct CreateFlags {
  enum : uint32_t {
    Multithreaded = 0x04,
    SoftwareVertexProcessing = 0x20,
    HardwareVertexProcessing = 0x40,
  };
};

struct DisplayMode {
  uint32_t Width;
  uint32_t Height;
  uint32_t RefreshRate;
  TextureFormat Format;
};

class DeviceFactory : public RefCounted {
 public:
  virtual int GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
  // A windowed device on focusWindow; parameters with a zero back buffer size are completed
  // with the window's client size.
  virtual int CreateDevice(uint32_t adapter, DeviceType type, Window* focusWindow,
                           uint32_t behaviorFlags, PresentParameters* parameters,
                           RenderDevice** device) = 0;
};

class DeviceSystem {
 public:
  virtual ~DeviceSystem() = default;
  // A new factory (one reference for the caller), or null when no device can exist here.
  virtual DeviceFactory* CreateFactory() = 0;
};

// The software system: needs no display, makes SoftwareDevice objects.
DeviceSystem& SoftwareDeviceSystem();
