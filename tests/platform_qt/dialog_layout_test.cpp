// MAINDLG as laid out: pixel sizes from dialog units, controls by id, boxes, menu, icon.
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMainWindow>
#include <QWidget>

#include "dialog_fixture.h"
#include "platform/cp932.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/testing/qt_test_driver.h"

namespace {

namespace driver = qt_test_driver;

struct Base {
  int x, y;
};

// The base units by the rule, measured here from the dialog's own font: the average width of
// the letters, and the em in whole pixels and one more as the character height.
Base BaseOf(const QFont& font) {
  QFontMetrics m(font);
  int width =
      m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // There are 52 letters, so width / 26 is twice their average width; adding one and halving
  // rounds to the nearest pixel. A width of 312 gives 12, then 13 / 2 = 6.
  return {(width / 26 + 1) / 2, QFontInfo(font).pixelSize() + 1};
}

// Converts dialog units to pixels, with divisor 4 across and 8 down, and rounds halves up. With a
// base of 6, 637 units across are 955.5 pixels, and (7644 + 4) / 8 gives 956.
int Px(int du, int base, int divisor) { return (du * base * 2 + divisor) / (2 * divisor); }

// The client area is the central widget, which leaves out the menu bar. The cast is unchecked, so
// pass only a dialog whose top widget is a QMainWindow.
QWidget* Surface(Dialog& dialog) {
  return static_cast<QMainWindow*>(driver::Of(dialog).TopWidget())->centralWidget();
}

TEST_F(DialogTest, ClientAreaAndControlsAreTheirDialogUnitsInPixels) {
  QFont font = Surface(*dialog)->font();
  EXPECT_EQ(QFontInfo(font).family(), "Noto Sans CJK JP");
  EXPECT_EQ(font.pointSize(), 8);
  EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x753B)));  // 画
  Base b = BaseOf(font);

  Rect client = dialog->Self().GetClientRect();
  EXPECT_EQ(client.Width(), Px(637, b.x, 4));
  EXPECT_EQ(client.Height(), Px(426, b.y, 8));

  struct Case {
    int id, x, y, w, h;
  };
  for (Case c :
       {Case{1043, 4, 44, 136, 253}, Case{1048, 150, 44, 136, 364}, Case{1050, 508, 219, 105, 27},
        Case{1052, 325, 263, 295, 12}, Case{1022, 4, 309, 123, 89}}) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(dialog->Item(c.id), nullptr);
    Rect r = dialog->Item(c.id)->GetWindowRect();
    EXPECT_EQ(r.left, Px(c.x, b.x, 4));
    EXPECT_EQ(r.top, Px(c.y, b.y, 8));
    // The far edge is converted as a whole, not as left plus a converted width, which can differ
    // by a pixel. At base 6, control 1052 runs from 488 to Px(620) = 930, while 488 + Px(295)
    // would give 931.
    EXPECT_EQ(r.right, Px(c.x + c.w, b.x, 4));
    EXPECT_EQ(r.bottom, Px(c.y + c.h, b.y, 8));
  }
}

TEST_F(DialogTest, WindowHasTheSizeOfAJapaneseSystemAndFitsA1366By768Screen) {
  // 8-point text at 96 dpi: 6 x 12 base units, as the dialog font has on such a system.
  Base b = BaseOf(Surface(*dialog)->font());
  EXPECT_EQ(b.x, 6);
  EXPECT_EQ(b.y, 12);
  Rect client = dialog->Self().GetClientRect();
  EXPECT_EQ(client.Width(), 956);
  EXPECT_EQ(client.Height(), 639);
  // With the menu bar (and a caption of about 30 pixels) the window fits the screen.
  Rect outer = dialog->Self().GetWindowRect();
  EXPECT_LE(outer.Height(), 720 - 30);
  EXPECT_LE(outer.Width(), 1366);
}

TEST_F(DialogTest, EveryControlIdIsThereAndNothingElse) {
  for (int id : {1043, 1022, 1044, 1006, 1045, 1046, 1047, 1038, 1039, 1048, 1040, 1023, 1050, 1051,
                 1052, 1025}) {
    EXPECT_NE(dialog->Item(id), nullptr) << id;
  }
  EXPECT_EQ(dialog->Item(-1), nullptr);
  EXPECT_EQ(dialog->Item(kIdOk), nullptr);
}

TEST_F(DialogTest, WindowHasFixedSizeCaptionMinimizeBoxAndNoMaximizeBox) {
  QWidget* top = driver::Of(*dialog).TopWidget();
  EXPECT_TRUE(top->isVisible());
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(top->minimumSize(), top->maximumSize());
  Qt::WindowFlags flags = top->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(top->windowTitle().isEmpty());

  dialog->SetTitle(cp932::Literal("Veltrane パイロットエディター Ver.1.000"));
  EXPECT_EQ(top->windowTitle(), QStringLiteral("Veltrane パイロットエディター Ver.1.000"));
  // The window's outer rectangle holds the menu bar above the client area.
  EXPECT_GT(dialog->Self().GetWindowRect().Height(), dialog->Self().GetClientRect().Height());
}

TEST_F(DialogTest, BoxesKeepTheirPositionAndHaveTheirEdgeOutsideTheClientArea) {
  struct Case {
    int id;
    int width, height, clientWidth, clientHeight;
  };
  // Boxes 1022 and 1023 lose one pixel on each side to their edge, so 200 by 150 leaves 198 by
  // 148. Box 1025 has no edge and keeps its full size.
  for (Case c : {Case{1022, 200, 150, 198, 148}, Case{1023, 100, 75, 98, 73},
                 Case{1025, 200, 150, 200, 150}}) {
    SCOPED_TRACE(c.id);
    Window* box = dialog->Item(c.id);
    Rect before = box->GetWindowRect();
    box->MoveWindow(before.left, before.top, c.width, c.height);
    Rect after = box->GetWindowRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.Width(), c.width);
    EXPECT_EQ(after.Height(), c.height);
    Rect client = box->GetClientRect();
    EXPECT_EQ(client.Width(), c.clientWidth);
    EXPECT_EQ(client.Height(), c.clientHeight);
  }
}

TEST_F(DialogTest, PixelBoxShowsTheImageOpaqueAndExactlyAsGiven) {
  Window* box = dialog->Item(1022);
  Rect r = box->GetWindowRect();
  box->MoveWindow(r.left, r.top, 200, 150);
  // The size matches the client area of a 200 by 150 box with its edge taken off. The stride
  // counts pixels, not bytes, and leaves 12 pixels of padding after each row.
  const int w = 198, h = 148, stride = 210;
  std::vector<uint32_t> pixels(size_t(stride) * h, 0xDEADBEEF);  // padding must not show
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // alpha varies and must be ignored, as a window shows a presented picture
      pixels[size_t(y) * stride + x] =
          (uint32_t(x * 7 % 256) << 24) | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x40;
    }
  }
  box->ShowPixels(pixels.data(), w, h, stride);
  Settle();
  QImage shown = driver::GrabClient(*dialog, 1022);
  ASSERT_EQ(shown.size(), QSize(w, h));
  // The four corners catch a wrong stride or a picture cut short, and the inner point catches a
  // scaled one.
  for (auto [x, y] : {std::pair{0, 0}, {197, 0}, {0, 147}, {197, 147}, {100, 70}}) {
    EXPECT_EQ(shown.pixel(x, y), 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x40)
        << x << "," << y;
  }

  // The same picture presented again is not painted again; a change of one pixel anywhere
  // is shown.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      paints += event->type() == QEvent::Paint;
      // Returning false lets the event go on to the box, so counting does not stop the painting.
      return false;
    }
  } counter;
  // The counter is installed only after the first picture has settled, so that picture's own paint
  // is not counted.
  driver::ItemWidget(*dialog, 1022)->installEventFilter(&counter);
  box->ShowPixels(pixels.data(), w, h, stride);
  Settle();
  EXPECT_EQ(counter.paints, 0);
  for (auto [x, y] : {std::pair{0, 0}, {197, 147}, {100, 70}}) {
    // The buffer is changed in place and keeps its address, so a repaint can't be decided by
    // comparing pointers; the contents must be compared with what was shown before. The alpha
    // written is 0, yet the pixel must come out opaque.
    pixels[size_t(y) * stride + x] = 0x00123456;
    box->ShowPixels(pixels.data(), w, h, stride);
    Settle();
    EXPECT_EQ(driver::GrabClient(*dialog, 1022).pixel(x, y), 0xFF123456u) << x << "," << y;
  }
  // This is a lower bound, one paint for each changed pixel, because further paints do no harm.
  EXPECT_GE(counter.paints, 3);
}

TEST_F(DialogTest, MenuCommandsArriveWithTheirIdAndCodeZero) {
  for (int id : {40043, 40042, 40045}) {
    driver::ChooseMenuItem(*dialog, id);
    // Comparing the whole list also proves that each choice sends its command once, not twice.
    EXPECT_EQ(CodesFrom(id), std::vector<int>{0}) << id;
  }
  auto* open = driver::Of(*dialog).MenuAction(40043);
  EXPECT_EQ(open->text(), QStringLiteral("Pilotデータファイル開く(&O)"));
}

TEST_F(DialogTest, IconComesFromTheIconResource) {
  QWidget* top = driver::Of(*dialog).TopWidget();
  dialog->SetIcon("ICON");
  QIcon icon = top->windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.pixmap(32, 32).isNull());
  dialog->SetIcon("NO-SUCH-ICON");
  // An unknown icon name must leave the earlier icon in place; equal cache keys show that it is
  // still the same icon.
  EXPECT_EQ(top->windowIcon().cacheKey(), icon.cacheKey());
}

TEST_F(DialogTest, PreviewChildIsHiddenWithoutFrameAndMoves) {
  int inits = 0;
  Dialog* child = dialog->CreateChild(
      "D3DDLG", [&](Dialog& d, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::kInitDialog) {
          ++inits;
          // The procedure works on d because child is not assigned until CreateChild returns. The
          // init message arrives inside that call, so the count is already 1 right after it.
          d.Self().MoveWindow(0, 0, 0, 0);
        }
        return 0;
      });
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(inits, 1);
  EXPECT_FALSE(driver::Of(*child).TopWidget()->isVisible());
  // The child starts at zero size from its init message, so the size measured below can come only
  // from this move, which must work while the child is hidden.
  child->Self().MoveWindow(490, 530, 200, 150);
  Rect outer = child->Self().GetWindowRect();
  Rect client = child->Self().GetClientRect();
  EXPECT_EQ(outer.left, 490);
  EXPECT_EQ(outer.top, 530);
  EXPECT_EQ(outer.Width(), 200);
  // The client area is as large as the outer rectangle, which shows that the child has no frame.
  EXPECT_EQ(client.Width(), 200);
  EXPECT_EQ(client.Height(), 150);
  EXPECT_EQ(dialog->CreateChild("NO-SUCH-DIALOG", nullptr), nullptr);
}

}  // namespace
