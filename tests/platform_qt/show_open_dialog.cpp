// Shows the picture open-file dialog in Japanese, as the editor opens it, and saves a picture
// of it (not a test; run it under Xvfb):
//   Xvfb :99 & DISPLAY=:99 ./show_open_dialog FOLDER shot.png
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/cp932.h"
#include "platform/qt/qt_modal_host.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_translation.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: show_open_dialog FOLDER SHOT.png\n");
    return 2;
  }
  QApplication application(argc, argv);
  if (!InstallJapaneseQtTranslation()) std::fprintf(stderr, "qtbase_ja is not installed\n");
  const QString shot = QString::fromLocal8Bit(argv[2]);
  QTimer::singleShot(1500, [shot] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      dialog->grab().save(shot);
      dialog->close();
    }
  });
  OpenFileRequest request;
  request.title = cp932::Literal("画像ファイル開く");
  request.filters = {{cp932::Literal("画像ファイル"), "*.jpg;*.png"},
                     {cp932::Literal("全てのファイル"), "*.*"}};
  request.initialName = *qt_text::PathToCp932(QString::fromLocal8Bit(argv[1])) + "\\*.*";
  request.multiSelect = true;
  QtModalHost host;
  host.OpenFiles(request);
  return 0;
}
