// The main of every test program: a recording modal host is in force unless a test installs
// its own, so a box that a test does not expect is recorded instead of ending the program.
// Programs that drive widgets (PILOT_TEST_QT_APPLICATION) get a QApplication on the offscreen
// platform unless another is chosen; listing the tests needs none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/headless_modal_host.h"

#ifdef PILOT_TEST_QT_APPLICATION
#include <QApplication>
#endif

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
#ifdef PILOT_TEST_QT_APPLICATION
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::unique_ptr<QApplication> application;
  if (!listing) application = std::make_unique<QApplication>(argc, argv);
#endif
  HeadlessModalHost host;
  ScopedModalHost guard(&host);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
