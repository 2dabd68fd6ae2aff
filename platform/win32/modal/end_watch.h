// While a modal box or dialog of the system is open on this thread, watches for the program
// being asked to end (platform/end_request.h) and then answers the box as its cancel would:
// nobody is there to answer it. The system's boxes run their own message loop, so the watch
// is a thread timer that loop dispatches.
#pragma once

#include <functional>

class EndWatch {
 public:
  // answer: the command a dialog of this thread gets (IDNO, IDOK, IDCANCEL) once ending()
  // holds.
  EndWatch(std::function<bool()> ending, int answer);
  ~EndWatch();
  EndWatch(const EndWatch&) = delete;
  EndWatch& operator=(const EndWatch&) = delete;

 private:
  unsigned long long timer_ = 0;
  std::function<bool()> previousEnding_;  // the watch of the box this one opened over
  int previousAnswer_ = 0;
};
