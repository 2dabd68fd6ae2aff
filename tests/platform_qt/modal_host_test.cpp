// The real message box and open-file dialog, answered as a user would from inside their loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <functional>

#include "platform/cp932.h"
#include "platform/end_request.h"
#include "platform/qt/qt_modal_host.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/qt_window_system.h"
#include "resources/texts.h"
#include "tests/common/test_files.h"

namespace {

// Runs answer on the next modal window once it is open.
void WhenModalOpens(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      answer(modal);
    }
  });
  timer->start();
}

TEST(QtModalHost, MessageBoxShowsTheExactTextAsPlainTextAndReturnsThePressedButton) {
  QtModalHost host;
  for (auto [press, expected] :
       {std::pair{QMessageBox::Yes, MbResult::Yes}, {QMessageBox::No, MbResult::No}}) {
    QString text, caption;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalOpens([&, press = press](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      text = box->text();
      caption = box->windowTitle();
      format = box->textFormat();
      icon = box->icon();
      box->button(press)->click();
    });
    MbResult result = host.MessageBox(nullptr, cp932::Literal("<b>終了</b>しますか？"),
                                      cp932::Literal("確認"), MbButtons::YesNo, MbIcon::Question);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(text, QStringLiteral("<b>終了</b>しますか？"));
    EXPECT_EQ(caption, QStringLiteral("確認"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::Question);
  }
}

TEST(QtModalHost, EmptyCaptionShowsABlankTitleAndButtonsHaveNoIcons) {
  QtModalHost host;
  QString caption;
  bool anyIcon = true;
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    // An empty title would be replaced by the program's name by the window system.
    caption = box->windowHandle() ? box->windowHandle()->title() : box->windowTitle();
    anyIcon = false;
    for (QAbstractButton* button : box->buttons()) anyIcon |= !button->icon().isNull();
    box->button(QMessageBox::Yes)->click();
  });
  host.MessageBox(nullptr, cp932::Literal("不正なAnimeNo"), "", MbButtons::YesNo, MbIcon::None);
  EXPECT_FALSE(caption.isEmpty());
  EXPECT_TRUE(caption.trimmed().isEmpty()) << caption.toStdString();
  EXPECT_FALSE(anyIcon);
}

// Once the operating system asked the program to end, the open box is cancelled and no dialog
// opens after it: nobody is there to answer.
TEST(QtModalHost, AnEndRequestCancelsTheOpenBoxAndShowsNoOther) {
  QtWindowSystem windows;  // wakes the box's own loop on the request
  QtModalHost host;
  ASSERT_TRUE(end_request::Catch());
  int opened = 0;
  // Every dialog that opens is counted, the first one met by the request. One still open
  // after a while is answered by a person (a box with yes, a dialog with cancel), so a dialog
  // the request left open fails the test instead of hanging it.
  QTimer watch;
  QElapsedTimer openFor;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (!openFor.isValid()) {
      openFor.start();
      if (++opened == 1) ::raise(SIGTERM);
    } else if (openFor.elapsed() > 3000) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->button(QMessageBox::Yes)->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      }
    }
  });
  watch.start(5);
  auto watched = [&](auto show) {
    openFor.invalidate();
    return show();
  };
  auto ask = [&] {
    return host.MessageBox(nullptr, cp932::Literal("終了しますか？"), cp932::Literal("確認"),
                           MbButtons::YesNo, MbIcon::Question);
  };
  // Unanswered, never a No that nobody said.
  EXPECT_EQ(watched(ask), MbResult::Cancel);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(watched(ask), MbResult::Cancel);
  OpenFileRequest request;
  request.title = "Open";
  EXPECT_EQ(watched([&] { return host.OpenFiles(request); }), std::nullopt);
  EXPECT_EQ(watched([&] { return host.PickFolder(nullptr, "Save", ""); }), std::nullopt);
  EXPECT_EQ(opened, 1);
  end_request::Release();
}

// The owner window deleted while a box or dialog is open over it (its window destroyed from
// outside, then deleted from inside the box's own loop): the box goes with it and comes back
// unanswered, nothing is freed twice, and none opens for that window after it.
TEST(QtModalHost, AnOwnerDeletedWhileABoxIsOpenTakesTheBoxAndLeavesItUnanswered) {
  QtModalHost host;
  const struct {
    const char* what;
    std::function<bool(Window*)> show;  // whether it came back unanswered
  } cases[] = {
      {"yes/no box",
       [&](Window* owner) {
         return host.MessageBox(owner, "end?", "", MbButtons::YesNo, MbIcon::Question) ==
                MbResult::Cancel;
       }},
      {"OK box",
       [&](Window* owner) {
         return host.MessageBox(owner, "ok", "", MbButtons::Ok, MbIcon::None) == MbResult::Ok;
       }},
      {"open-file dialog",
       [&](Window* owner) {
         OpenFileRequest request;
         request.owner = owner;
         request.title = "Open";
         return !host.OpenFiles(request);
       }},
      {"folder picker", [&](Window* owner) { return !host.PickFolder(owner, "Save", ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<QWidget> frame = new QWidget;
    frame->show();
    QtWindow owner(frame);
    bool opened = false;
    WhenModalOpens([&](QWidget* modal) {
      opened = modal->parentWidget() == frame;
      frame->deleteLater();
    });
    EXPECT_TRUE(c.show(&owner));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Nothing opens for the window that is gone: nobody would see it, and it would hold the
    // end up.
    bool openedAgain = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        openedAgain = true;
        modal->reject();
      }
    });
    watch.start(5);
    EXPECT_TRUE(c.show(&owner));
    EXPECT_FALSE(openedAgain);
  }
}

class OpenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    for (const char* name : {"画像.png", "한.png"})
      ASSERT_TRUE(fixtures::WriteFile(folder / name, ""));
    request.title = cp932::Literal("画像ファイル開く");
    request.filters = {{cp932::Literal("画像ファイル"), "*.jpg;*.png"}};
    request.initialName = *qt_text::PathToCp932(FolderPath()) + "\\*.*";
    request.multiSelect = true;
  }

  // Types the names into the dialog's name box and accepts, as a user would.
  void ChooseTyped(const QString& typed) {
    WhenModalOpens([this, typed](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      directory = dialog->directory().absolutePath();
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  QString FolderPath() const { return QString::fromStdString(folder.path()); }

  fixtures::TempDir folder;
  OpenFileRequest request;
  QtModalHost host;
  QString title, directory;
  QStringList filters;
};

TEST_F(OpenFilesTest, ChosenFilesComeBackInCodePage932) {
  ChooseTyped(QStringLiteral("\"画像.png\""));
  auto choice = host.OpenFiles(request);
  EXPECT_EQ(title, QStringLiteral("画像ファイル開く"));
  EXPECT_EQ(filters, QStringList{QStringLiteral("画像ファイル (*.jpg *.png)")});
  EXPECT_EQ(directory, FolderPath());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->folder, *qt_text::PathToCp932(FolderPath()));
  EXPECT_EQ(choice->names, std::vector<std::string>{cp932::Literal("画像.png")});
}

TEST_F(OpenFilesTest, NameWithoutCodePage932FormIsRefusedAloneWithAMessageNamingIt) {
  QString refusal;
  ChooseTyped(QStringLiteral("\"한.png\" \"画像.png\""));
  QTimer::singleShot(0, [&] {  // the message comes after the file dialog closed
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      refusal = box->text();
      box->button(QMessageBox::Ok)->click();
    });
  });
  auto choice = host.OpenFiles(request);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->names, std::vector<std::string>{cp932::Literal("画像.png")});
  EXPECT_EQ(refusal, qt_text::FromCp932(texts::T().badFileName) + QStringLiteral("\n한.png"));
}

// A drop's refusal names the file as the dialog's refusal above does.
TEST(QtModalHost, AMessageNamingAFileShowsTheNameAsTheSystemShowsIt) {
  QtModalHost host;
  QString text, caption;
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    text = box->text();
    caption = box->windowTitle();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(host.MessageNaming(nullptr, texts::T().badFileName,
                               "/p/\xED\x95\x9C\xF0\x9F\x98\x80.png", texts::T().error),
            MbResult::Ok);
  EXPECT_EQ(text, qt_text::FromCp932(texts::T().badFileName) + QStringLiteral("\n/p/한😀.png"));
  EXPECT_EQ(caption, qt_text::FromCp932(texts::T().error));
}

TEST_F(OpenFilesTest, DialogSpeaksJapaneseOnceQtsTranslationIsInstalled) {
  ASSERT_TRUE(InstallJapaneseQtTranslation());
  QStringList labels, buttons;
  WhenModalOpens([&](QWidget* modal) {
    for (QLabel* label : modal->findChildren<QLabel*>()) labels << label->text();
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
      buttons << button->text();
      if (qobject_cast<QDialogButtonBox*>(button->parentWidget()) && !button->icon().isNull())
        buttons << QStringLiteral("<icon>");
    }
    QMetaObject::invokeMethod(modal, "reject");
  });
  EXPECT_EQ(host.OpenFiles(request), std::nullopt);
  const QString all = labels.join(u'|') + u'|' + buttons.join(u'|');
  EXPECT_TRUE(all.contains(QStringLiteral("ファイル名"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("キャンセル"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("File name"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("<icon>"))) << all.toStdString();
}

}  // namespace
