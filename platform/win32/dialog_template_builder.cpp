#include "platform/win32/dialog_template_builder.h"

#include <cstring>
#include <string>

#include "platform/win32/win32_text.h"

using resources::ControlKind;
namespace style = resources::style;

namespace dialog_template_builder {
namespace {

// The predefined classes' ordinals.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kListBoxClass = 0x0083;
constexpr WORD kComboBoxClass = 0x0085;

class Writer {
 public:
  void Word(WORD value) { Append(&value, sizeof value); }
  void Dword(DWORD value) { Append(&value, sizeof value); }
  void Short(short value) { Append(&value, sizeof value); }
  void Byte(BYTE value) { Append(&value, sizeof value); }
  void Text(const std::wstring& text) { Append(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }
  void AlignDword() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  std::vector<DWORD> Finish() {
    AlignDword();
    std::vector<DWORD> words(bytes_.size() / 4);
    if (!words.empty()) std::memcpy(words.data(), bytes_.data(), bytes_.size());
    return words;
  }

 private:
  void Append(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
  }
  std::vector<unsigned char> bytes_;
};

WORD ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
    case ControlKind::PushButton:
      return kButtonClass;
    case ControlKind::Edit:
      return kEditClass;
    case ControlKind::ListBox:
      return kListBoxClass;
    case ControlKind::ComboBox:
      return kComboBoxClass;
    case ControlKind::Label:
    case ControlKind::StaticBox:
      break;
  }
  return kStaticClass;
}

}  // namespace

DWORD DialogStyle(uint32_t styles) {
  DWORD result = DS_SETFONT;
  if (styles & style::kChild) {
    result |= WS_CHILD | DS_CONTROL;
  } else {
    result |= WS_POPUP | DS_MODALFRAME;
  }
  if (styles & style::kVisible) result |= WS_VISIBLE;
  if (styles & style::kCaption) result |= WS_CAPTION;
  if (styles & style::kSystemMenu) result |= WS_SYSMENU;
  if (styles & style::kMinimizeBox) result |= WS_MINIMIZEBOX;
  return result;
}

DWORD ControlStyle(const resources::ControlTemplate& c) {
  DWORD result = WS_CHILD | WS_VISIBLE;
  if (c.styles & style::kBorder) result |= WS_BORDER;
  if (c.styles & style::kVerticalScroll) result |= WS_VSCROLL;
  switch (c.kind) {
    case ControlKind::GroupBox:
      return result | BS_GROUPBOX;
    case ControlKind::PushButton:
      return result | BS_PUSHBUTTON | WS_TABSTOP;
    case ControlKind::Label:
      // Centred in its height, as the single line it is.
      result |= SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
      return (c.styles & style::kSunkenEdge) ? result | SS_SUNKEN : result;
    case ControlKind::StaticBox:
      // Painted from the pixels presented into it (Win32Window).
      result |= SS_LEFT | SS_NOPREFIX;
      return (c.styles & style::kSunkenEdge) ? result | SS_SUNKEN : result;
    case ControlKind::ListBox:
      // Exactly the template's height, a part of a line shown at the bottom.
      result |= LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | WS_TABSTOP;
      return (c.styles & style::kNotify) ? result | LBS_NOTIFY : result;
    case ControlKind::ComboBox:
      // Never CBS_SORT: the system sorts by the locale's rules, the contract is byte order of
      // the code page 932 text; the dialog inserts each line at its place itself.
      return result | CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_TABSTOP;
    case ControlKind::Edit:
      return result | ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP;
  }
  return result;
}

std::vector<DWORD> Build(const resources::DialogTemplate& t) {
  Writer w;
  w.Word(1);       // version
  w.Word(0xFFFF);  // an extended template
  w.Dword(0);      // help id
  w.Dword(0);      // extended style
  w.Dword(DialogStyle(t.styles));
  w.Word(static_cast<WORD>(t.controls.size()));
  w.Short(0);
  w.Short(0);
  w.Short(static_cast<short>(t.width));
  w.Short(static_cast<short>(t.height));
  w.Word(0);  // no menu
  w.Word(0);  // the dialog class
  w.Text(win32_text::FromCp932(t.caption));
  w.Word(static_cast<WORD>(t.pointSize));
  w.Word(FW_NORMAL);
  w.Byte(FALSE);
  w.Byte(SHIFTJIS_CHARSET);  // the font mapper picks a face with Japanese glyphs
  w.Text(win32_text::FromCp932(t.fontName));
  for (const resources::ControlTemplate& c : t.controls) {
    w.AlignDword();
    w.Dword(0);  // help id
    w.Dword(0);  // extended style
    w.Dword(ControlStyle(c));
    w.Short(static_cast<short>(c.x));
    w.Short(static_cast<short>(c.y));
    w.Short(static_cast<short>(c.width));
    w.Short(static_cast<short>(c.height));
    w.Dword(static_cast<DWORD>(c.id));  // kNoId: 0xFFFFFFFF, the system's "no id"
    w.Word(0xFFFF);
    w.Word(ClassOf(c.kind));
    w.Text(win32_text::FromCp932(c.text));
    w.Word(0);  // no creation data
  }
  return w.Finish();
}

}  // namespace dialog_template_builder
