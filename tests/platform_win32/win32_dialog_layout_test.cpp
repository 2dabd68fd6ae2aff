// MAINDLG as the Win32 dialog manager lays it out: sizes from the template's dialog units, the
// dialog font with Japanese glyphs, kInitDialog before the window shows, the icon, picture boxes.
#include <windows.h>

#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "win32_dialog_fixture.h"

namespace {

// Compares the created dialog with its template and resources: positions, font, first message,
// icons and painted pixels. Expected sizes come from DialogUnits, which asks the system for the
// mapping, so the tests hold for whatever font metrics are in use. What the Dialog interface does
// not tell is read through the raw window handle.
TEST_F(Win32DialogTest, ClientAreaAndControlsAreTheirDialogUnitsInPixels) {
  HWND top = Ours().Handle();
  // The menu bar is outside the template's client area.
  ASSERT_NE(::GetMenu(top), nullptr);
  // With the origin at 0, 0 the right and bottom edges are the width and height themselves.
  RECT client = DialogUnits(top, 0, 0, 637, 426);
  EXPECT_EQ(dialog->Self().GetClientRect().Width(), client.right);
  EXPECT_EQ(dialog->Self().GetClientRect().Height(), client.bottom);

  struct Case {
    int id, x, y, w, h;
  };
  for (Case c : {Case{ids::kPictureList, 4, 44, 136, 253}, Case{ids::kSoundList, 150, 44, 136, 364},
                 Case{ids::kPlay, 508, 219, 105, 27}, Case{ids::kMessage, 325, 263, 295, 12},
                 Case{ids::kPictureBox, 4, 309, 123, 89}}) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(dialog->Item(c.id), nullptr);
    const RECT expected = DialogUnits(top, c.x, c.y, c.w, c.h);
    // Relative to the dialog's client area, as the mapped template units are, so the edges compare
    // directly.
    const Rect r = dialog->Item(c.id)->GetWindowRect();
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
  }
}

// "MS Shell Dlg" stands for a face with Japanese glyphs (the Wine prefix's font substitute).
TEST_F(Win32DialogTest, DialogFontShowsJapaneseTexts) {
  HWND top = Ours().Handle();
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(top, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC dc = ::GetDC(top);
  HGDIOBJ old = ::SelectObject(dc, font);
  // The call without a buffer returns the size needed, which includes the names stored behind the
  // structure; 0 means failure, for instance with a font that has no outlines.
  std::vector<char> metrics(::GetOutlineTextMetricsW(dc, 0, nullptr));
  ASSERT_FALSE(metrics.empty());
  auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
  ::GetOutlineTextMetricsW(dc, UINT(metrics.size()), outline);
  // Declared as a pointer, otmpFamilyName holds a byte offset from the start of the buffer.
  const std::wstring family(
      reinterpret_cast<const wchar_t*>(metrics.data() + size_t(outline->otmpFamilyName)));
  WORD glyph = 0;
  ::GetGlyphIndicesW(dc, L"\u753B", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);  // 画
  ::SelectObject(dc, old);
  ::ReleaseDC(top, dc);
  EXPECT_EQ(family, L"Noto Sans CJK JP");
  EXPECT_NE(glyph, 0xFFFF);
}

TEST_F(Win32DialogTest, InitDialogArrivesFirstWithControlsReadyAndWindowNotYetShown) {
  // Both start at the failing value, so a procedure that is not called for kInitDialog fails the
  // test.
  bool sawControls = false, wasVisible = true;
  auto second = windows.CreateDialogFromTemplate(
      "MAINDLG", [&](Dialog& d, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::kInitDialog) {
          sawControls = d.Item(ids::kPictureList) != nullptr;
          wasVisible = ::IsWindowVisible(static_cast<Win32Dialog&>(d).Handle());
        }
        return 0;
      });
  EXPECT_TRUE(sawControls);
  EXPECT_FALSE(wasVisible);
  EXPECT_TRUE(::IsWindowVisible(static_cast<Win32Dialog&>(*second).Handle()));
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().message, msg::kInitDialog);
  EXPECT_EQ(windows.CreateDialogFromTemplate("NO-SUCH-DIALOG", nullptr), nullptr);
}

TEST_F(Win32DialogTest, IconComesFromTheIconResourceBigAndSmall) {
  HWND top = Ours().Handle();
  // A name without a resource leaves the window with no icon.
  dialog->SetIcon("NO-SUCH-ICON");
  EXPECT_EQ(::SendMessageW(top, WM_GETICON, ICON_BIG, 0), 0);
  dialog->SetIcon("ICON");
  for (WPARAM size : {WPARAM(ICON_BIG), WPARAM(ICON_SMALL)}) {
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(top, WM_GETICON, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // GetIconInfo creates two bitmaps that the caller must delete, which happens at the end of
    // each pass.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP colour{};
    ::GetObjectW(info.hbmColor, sizeof colour, &colour);
    // The small icon is also 32 pixels wide and high.
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
}

TEST_F(Win32DialogTest, PictureBoxShowsTheImageOpaqueAndPaintArrives) {
  EXPECT_GE(Count(msg::kPaint), 1);  // the first show
  Window* box = dialog->Item(ids::kStepPictureBox);
  box->MoveWindow(box->GetWindowRect().left, box->GetWindowRect().top, 100, 75);
  const Rect client = box->GetClientRect();
  // Red is in bits 16 to 23, and the zero top byte must not make the pixel transparent.
  std::vector<uint32_t> pixels(size_t(client.Width()) * size_t(client.Height()), 0x00336699);
  box->ShowPixels(pixels.data(), client.Width(), client.Height(), client.Width());
  Settle();
  // Invalidating forces a fresh WM_PAINT, so the pixel read below shows that the box repaints its
  // image.
  HWND handle = Win32WindowHandle(box);
  ASSERT_NE(handle, nullptr);
  ::InvalidateRect(handle, nullptr, TRUE);
  ::UpdateWindow(handle);
  HDC dc = ::GetDC(handle);
  const COLORREF shown = ::GetPixel(dc, client.Width() / 2, client.Height() / 2);
  ::ReleaseDC(handle, dc);
  // COLORREF keeps red in the lowest byte, the reverse of the source pixel, hence the RGB macro.
  EXPECT_EQ(shown, RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(Win32WindowHandle(nullptr), nullptr);
}

}  // namespace
