// A MAINDLG built by the Qt window system, with a procedure that records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/qt_window_system.h"

struct Received {
  uint32_t message;
  int id;    // kCommand only
  int code;  // kCommand only
  bool operator==(const Received&) const = default;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Handles every waiting event.
  void Settle();
  // The commands received from control id, as notification codes, in order.
  std::vector<int> CodesFrom(int id) const;
  int Count(uint32_t message) const;

  QtWindowSystem windows;
  std::unique_ptr<Dialog> dialog;
  std::vector<Received> received;
  // Runs inside the procedure for each message, after it was recorded.
  std::function<void(Dialog&, uint32_t message, int id, int code)> onMessage;
};
