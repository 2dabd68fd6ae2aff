// The real message box and open-file dialog, answered as a user would from inside their loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/cp932.h"
#include "platform/qt/qt_modal_host.h"
#include "platform/qt/qt_text.h"
#include "resources/texts.h"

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

class OpenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"画像.png", "한.png"}) {
      QFile file(folder.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    request.title = cp932::Literal("画像ファイル開く");
    request.filters = {{cp932::Literal("画像ファイル"), "*.jpg;*.png"}};
    request.initialName = *qt_text::PathToCp932(folder.path()) + "\\*.*";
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

  QTemporaryDir folder;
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
  EXPECT_EQ(directory, folder.path());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->folder, *qt_text::PathToCp932(folder.path()));
  EXPECT_EQ(choice->names, std::vector<std::string>{cp932::Literal("画像.png")});
}

TEST_F(OpenFilesTest, NameWithoutCodePage932FormIsRefusedWithAMessageAndNoChoice) {
  QString refusal;
  ChooseTyped(QStringLiteral("\"画像.png\" \"한.png\""));
  QTimer::singleShot(0, [&] {  // the message comes after the file dialog closed
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      refusal = box->text();
      box->button(QMessageBox::Ok)->click();
    });
  });
  EXPECT_EQ(host.OpenFiles(request), std::nullopt);
  EXPECT_EQ(refusal, qt_text::FromCp932(texts::T().badFileName));
}

}  // namespace
