/*
 * Holds the dialogs, the menu, the shortcuts and the icon as data and finds them by name. Each
 * Find function builds its templates on the first call and keeps them in a local static, so the
 * pointers it returns stay good for the rest of the run; an unknown name gives null. The ids tie
 * the tables together: a menu item and its shortcut carry the same one, while the main dialog
 * refers to its menu by name.
 */
#include "resources/dialog_templates.h"

#include <array>

#include "platform/cp932.h"
#include "resources/control_ids.h"
#include "resources/icon_xpm.h"
#include "resources/texts.h"

namespace resources {
namespace {

using K = ControlKind;
// Shared by the four list boxes of the main dialog, so a change here reaches all of them.
constexpr uint32_t kListStyles = style::kBorder | style::kVerticalScroll | style::kNotify;
// The combo boxes are sorted and the lists are not, so an index in a combo need not follow the
// order in which its lines were added.
constexpr uint32_t kComboStyles = style::kSorted | style::kVerticalScroll;

// The captions are written as UTF-8 literals while the templates hold code page 932 text, so each
// Japanese one goes through here.
std::string L(const char* utf8) { return cp932::Literal(utf8); }

DialogTemplate MakeMainDialog() {
  DialogTemplate d{"MAINDLG",
                   637,
                   426,
                   8,
                   "MS Shell Dlg",
                   "MAINMENU",
                   style::kVisible | style::kCaption | style::kSystemMenu | style::kMinimizeBox,
                   "",
                   {}};
  // Positions and sizes are dialog units, which scale with the font above, not pixels. The picture
  // list starts at 44 and is 253 high, so it ends at 297, just above its preview label at 299. A
  // combo box's height includes its dropped-down list, which is why the picture combo (140 to 268)
  // may reach over the sound combo at 183. Entries with kNoId are frames and captions; they share
  // that id, so it cannot tell them apart.
  d.controls = {
      {kNoId, K::GroupBox, L("アニメーション"), 320, 24, 308, 362, 0},
      {kNoId, K::GroupBox, L("スクリプト"), 365, 37, 255, 213, 0},
      {kNoId, K::GroupBox, L("スクリプト設定"), 508, 46, 105, 171, 0},
      {kNoId, K::GroupBox, L("画像データ"), 1, 34, 143, 378, 0},
      {kNoId, K::Label, L("プレビュー"), 4, 299, 135, 9, 0},
      {ids::kPictureList, K::ListBox, "", 4, 44, 136, 253, kListStyles},
      {ids::kPictureBox, K::StaticBox, "", 4, 309, 123, 89, style::kSunkenEdge},
      {ids::kAnimationList, K::ListBox, "", 305, 34, 53, 106, kListStyles},
      {ids::kDisplayTime, K::Edit, "", 512, 67, 60, 12, style::kBorder},
      {ids::kPictureCombo, K::ComboBox, "", 512, 140, 96, 128, kComboStyles},
      {ids::kSoundCombo, K::ComboBox, "", 512, 183, 96, 128, kComboStyles},
      {ids::kStepList, K::ListBox, "", 369, 49, 132, 168, kListStyles},
      {ids::kAddStep, K::PushButton, L("追加"), 369, 220, 59, 13, 0},
      {ids::kDeleteStep, K::PushButton, L("削除"), 369, 233, 59, 13, 0},
      {kNoId, K::GroupBox, L("音声データ"), 146, 34, 147, 378, 0},
      {ids::kSoundList, K::ListBox, "", 150, 44, 136, 364, kListStyles},
      {ids::kNoSound, K::PushButton, L("音再生無し"), 558, 197, 51, 13, 0},
      {kNoId, K::Label, L("表示時間"), 512, 57, 95, 9, style::kSunkenEdge},
      {kNoId, K::Label, L("表示画像"), 514, 81, 95, 9, style::kSunkenEdge},
      {kNoId, K::Label, L("再生音"), 514, 173, 95, 9, style::kSunkenEdge},
      {ids::kStepPictureBox, K::StaticBox, "", 514, 91, 60, 39, style::kSunkenEdge},
      {ids::kPlay, K::PushButton, L("再生"), 508, 219, 105, 27, 0},
      {ids::kPilotName, K::Edit, "", 3, 14, 151, 12, style::kBorder},
      {kNoId, K::Label, L("パイロット名"), 3, 4, 151, 9, style::kSunkenEdge},
      {ids::kMessage, K::Edit, "", 325, 263, 295, 12, style::kBorder},
      {kNoId, K::Label, L("表示メッセージ"), 325, 253, 295, 9, style::kSunkenEdge},
      {ids::kAnimationPreviewBox, K::StaticBox, "", 326, 284, 123, 89, 0},
  };
  return d;
}

// A child dialog with neither menu nor controls: a bare area inside its parent.
DialogTemplate MakePreviewDialog() {
  return DialogTemplate{"D3DDLG", 348, 190, 8, "MS Shell Dlg", "", style::kChild, "", {}};
}

MenuTemplate MakeMainMenu() {
  // The texts are taken once, when the menu is first asked for; a different set returned by T()
  // later does not reach the finished template.
  const texts::Texts& t = texts::T();
  return MenuTemplate{
      "MAINMENU",
      {{t.menuFile,
        {{ids::kMenuOpen, t.menuOpen}, {ids::kMenuSave, t.menuSave}, {ids::kMenuExit, t.menuExit}}},
       {t.menuEdit, {{ids::kMenuUndo, t.menuUndo}, {ids::kMenuRedo, t.menuRedo}}}}};
}

// Several keys may share an id, as both redo shortcuts do. F5 carries the id of the play button,
// not of a menu item, so control ids and menu ids must stay distinct.
AcceleratorTableTemplate MakeMainAccelerators() {
  return AcceleratorTableTemplate{"MAINACCEL",
                                  {{"Ctrl+O", ids::kMenuOpen},
                                   {"Ctrl+S", ids::kMenuSave},
                                   {"Ctrl+Q", ids::kMenuExit},
                                   {"Ctrl+Z", ids::kMenuUndo},
                                   {"Ctrl+Y", ids::kMenuRedo},
                                   {"Ctrl+Shift+Z", ids::kMenuRedo},
                                   {"F5", ids::kPlay}}};
}

}  // namespace

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  // The count in the array type has to grow with each dialog added. Names are compared exactly,
  // case included.
  static const std::array<DialogTemplate, 2> dialogs{MakeMainDialog(), MakePreviewDialog()};
  for (const DialogTemplate& d : dialogs) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

const MenuTemplate* FindMenuTemplate(std::string_view name) {
  static const MenuTemplate mainMenu = MakeMainMenu();
  return name == mainMenu.name ? &mainMenu : nullptr;
}

const IconTemplate* FindIconTemplate(std::string_view name) {
  // Only refers to the XPM lines; CreateIconResource parses them each time it makes an icon.
  static const IconTemplate icon{"ICON", kIconXpm};
  return name == icon.name ? &icon : nullptr;
}

const AcceleratorTableTemplate* FindAcceleratorTable(std::string_view name) {
  static const AcceleratorTableTemplate mainAccelerators = MakeMainAccelerators();
  return name == mainAccelerators.name ? &mainAccelerators : nullptr;
}

}  // namespace resources
