/*
 * Builds the dialog before each test and logs each message its procedure gets, so that tests can
 * act on controls, call Settle and then query the log.
 */
#include "dialog_fixture.h"

#include <QCoreApplication>

void DialogTest::SetUp() {
  dialog = windows.CreateDialogFromTemplate(
      "MAINDLG", [this](Dialog& d, uint32_t message, uintptr_t wparam, intptr_t) -> intptr_t {
        bool command = message == msg::kCommand;
        Received r{message, command ? CommandId(wparam) : 0, command ? CommandCode(wparam) : 0};
        received.push_back(r);
        // The dialog is passed on as d because the member is still null while the dialog is being
        // created.
        if (onMessage) onMessage(d, message, r.id, r.code);
        return message == msg::kInitDialog ? 1 : 0;
      });
  ASSERT_NE(dialog, nullptr);
  Settle();
}

void DialogTest::TearDown() {
  dialog.reset();
  Settle();
}

void DialogTest::Settle() {
  // The cap of 100 rounds keeps events that go on causing new ones from hanging a test.
  for (int i = 0; i < 100 && windows.ProcessPendingEvents(); ++i) {
  }
}

std::vector<int> DialogTest::CodesFrom(int id) const {
  std::vector<int> codes;
  for (const Received& r : received) {
    if (r.message == msg::kCommand && r.id == id) codes.push_back(r.code);
  }
  return codes;
}

int DialogTest::Count(uint32_t message) const {
  int n = 0;
  for (const Received& r : received) n += r.message == message;
  return n;
}
