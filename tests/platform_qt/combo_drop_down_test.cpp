// The step combos' drop-down lists cut a long line at the right, as on Windows.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>

#include "platform/qt/qt_controls.h"

namespace {

TEST(ComboDropDown, LongLinesAreCutAtTheRightNotInTheMiddle) {
  DropListCombo combo(nullptr);
  EXPECT_EQ(combo.view()->textElideMode(), Qt::ElideNone);
}

}  // namespace
