// The event pump and the quit message.
#include <QCoreApplication>
#include <QTimer>

#include "dialog_fixture.h"

namespace {

// Checks that handling events reports whether anything was waiting, and that the quit code is
// empty until posted and then keeps its first value.
TEST_F(DialogTest, PendingEventsAreReportedUntilNoneIsLeft) {
  EXPECT_FALSE(windows.ProcessPendingEvents());
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  // The posted event and the zero timer both wait for the one call below.
  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
  EXPECT_TRUE(windows.ProcessPendingEvents());
  EXPECT_TRUE(ran);
  Settle();
  EXPECT_FALSE(windows.ProcessPendingEvents());
}

TEST(QtWindowSystem, QuitCodeIsTheFirstOnePosted) {
  QtWindowSystem windows;
  EXPECT_EQ(windows.QuitCode(), std::nullopt);
  windows.PostQuitMessage(0);
  windows.PostQuitMessage(3);
  EXPECT_EQ(windows.QuitCode(), 0);
}

}  // namespace
