// The editor's dialog, menu and icon resources as data: what the window-system layer builds
// its windows from. Texts are code page 932; positions and sizes are in dialog units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

enum class ControlKind { GroupBox, Label, StaticBox, ListBox, Edit, ComboBox, PushButton };

// Style bits of dialogs and controls; the builder reads each of them.
namespace style {
// dialogs
constexpr uint32_t kVisible = 1u << 0;  // shown as soon as it is created
constexpr uint32_t kChild = 1u << 1;    // lives inside its parent's client area, no frame
constexpr uint32_t kCaption = 1u << 2;
constexpr uint32_t kSystemMenu = 1u << 3;  // and the close box
constexpr uint32_t kMinimizeBox = 1u << 4;
// controls
constexpr uint32_t kSunkenEdge = 1u << 8;  // one-pixel sunken edge around the client area
constexpr uint32_t kBorder = 1u << 9;
constexpr uint32_t kVerticalScroll = 1u << 10;
constexpr uint32_t kNotify = 1u << 11;  // lists: report selection changes and double-clicks
constexpr uint32_t kSorted = 1u << 12;  // lines kept in byte order of their text
}  // namespace style

constexpr int kNoId = -1;

struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string text;
  int x, y, width, height;
  uint32_t styles;
};

struct DialogTemplate {
  std::string name;
  int width, height;
  int pointSize;
  std::string fontName;
  std::string menuName;  // empty: no menu
  uint32_t styles;
  std::string caption;
  std::vector<ControlTemplate> controls;
};

struct MenuItemTemplate {
  int id;
  std::string text;
};

struct MenuPopupTemplate {
  std::string text;
  std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
  std::string name;
  std::vector<MenuPopupTemplate> popups;
};

// A keyboard shortcut ("Ctrl+O", "F5": modifiers and a key name joined by '+') that sends
// the command id, as if its menu item or button was chosen.
struct AcceleratorTemplate {
  std::string key;
  int id;
};

struct AcceleratorTableTemplate {
  std::string name;
  std::vector<AcceleratorTemplate> entries;
};

// An icon as XPM lines (header, colours, pixel rows).
struct IconTemplate {
  std::string name;
  const char* const* xpm;
};

// Null when there is no resource of that name.
const DialogTemplate* FindDialogTemplate(std::string_view name);
const MenuTemplate* FindMenuTemplate(std::string_view name);
const IconTemplate* FindIconTemplate(std::string_view name);
const AcceleratorTableTemplate* FindAcceleratorTable(std::string_view name);

}  // namespace resources
