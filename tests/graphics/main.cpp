// No QGuiApplication on purpose: command-line tools load pictures without one (and without a
// display), so the tests do too.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
