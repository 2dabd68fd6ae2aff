// Shows MAINDLG filled with sample lines for a few seconds, for a look at the layout:
//   Xvfb :99 & DISPLAY=:99 ./show_dialog & sleep 3; import -window root /tmp/shot.png
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

#include "platform/cp932.h"
#include "platform/qt/qt_window_system.h"

// Opens the main dialog with sample content and keeps it on screen for a number of seconds, six
// unless the first argument says otherwise. The callback fills the controls while the init message
// is handled, so the content is there before the window is first shown. The loop then pumps events
// until the time is up, counting passes with and without events, and prints both counts.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QtWindowSystem windows;
  auto L = [](const char* s) { return cp932::Literal(s); };
  auto dialog = windows.CreateDialogFromTemplate(
      "MAINDLG", [&](Dialog& d, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message != msg::kInitDialog) return 0;
        d.SetTitle(L("Veltrane パイロットエディター Ver.1.000"));
        d.SetIcon("ICON");
        for (int i = 0; i < 50; ++i) {
          char number[8];
          std::snprintf(number, sizeof number, "[%02d", i);
          std::string line = number + (i == 0 ? L("-基本画像]--設定なし--") : L("]--設定なし--"));
          d.ListAddString(1043, line);
          d.ListAddString(1048, line);
          d.ComboAddString(1045, line);
        }
        for (int i = 0; i < 10; ++i) d.ListAddString(1044, "Animation" + std::to_string(i));
        d.ListAddString(1047, "[00]Wait=0 [pic=0]");
        d.SetItemText(1006, "0");
        d.SetItemText(1051, L("テストパイロット"));
        d.SetItemText(1052, L("表示メッセージの例"));
        d.ComboSetCurSel(1045, 0);
        for (int id : {1022, 1023, 1025}) {
          Window* box = d.Item(id);
          Rect r = box->GetWindowRect();
          int w = id == 1023 ? 100 : 200, h = id == 1023 ? 75 : 150;
          box->MoveWindow(r.left, r.top, w, h);
          // Read after the move, because the pixels must match the new inner area, which can be
          // smaller than the size given to MoveWindow.
          Rect c = box->GetClientRect();
          std::vector<uint32_t> grey(size_t(c.Width()) * c.Height(), 0xFF646464);
          box->ShowPixels(grey.data(), c.Width(), c.Height(), c.Width());
        }
        return 1;
      });
  QElapsedTimer timer;
  timer.start();
  int seconds = argc > 1 ? std::atoi(argv[1]) : 6;
  long busy = 0, idle = 0;
  while (timer.elapsed() < seconds * 1000) {
    if (windows.ProcessPendingEvents()) {
      ++busy;
    } else {
      ++idle;
      // Sleeps just on passes without events, so queued events are handled without delay and an
      // idle window does not keep a core busy.
      QThread::msleep(16);
    }
  }
  // Mostly idle passes: the frames of the editor's loop would run.
  std::fprintf(stderr, "passes with events: %ld, without: %ld\n", busy, idle);
  return 0;
}
