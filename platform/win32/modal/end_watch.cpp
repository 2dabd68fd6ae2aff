/*
 * Polls the ending function from a thread timer and posts the chosen answer to the thread's open
 * dialogs once it holds. Watches nest as a stack: each one saves the function and answer before it
 * and puts them back when destroyed, so they must go in reverse order of creation, on the thread
 * that made them.
 */
#include "platform/win32/modal/end_watch.h"

#include <windows.h>

#include <string_view>
#include <utility>

namespace {

constexpr UINT kPeriodMs = 50;

// The innermost box's watch: modal boxes of one thread nest.
thread_local std::function<bool()> t_ending;
thread_local int t_answer = 0;

// The system's dialog class.
bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  return ::GetClassNameW(window, name, 16) > 0 && std::wstring_view(name) == L"#32770";
}

BOOL CALLBACK AnswerDialog(HWND window, LPARAM) {
  // A dialog with a modal box over it is disabled and is passed over until that box has closed.
  if (::IsWindowVisible(window) && ::IsWindowEnabled(window) && IsDialog(window))
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(t_answer, BN_CLICKED), 0);
  return TRUE;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
  if (t_ending && t_ending()) ::EnumThreadWindows(::GetCurrentThreadId(), AnswerDialog, 0);
}

}  // namespace

EndWatch::EndWatch(std::function<bool()> ending, int answer)
    : previousEnding_(std::move(t_ending)), previousAnswer_(t_answer) {
  t_ending = std::move(ending);
  t_answer = answer;
  timer_ = ::SetTimer(nullptr, 0, kPeriodMs, OnTick);
}

EndWatch::~EndWatch() {
  if (timer_) ::KillTimer(nullptr, static_cast<UINT_PTR>(timer_));
  t_ending = std::move(previousEnding_);
  t_answer = previousAnswer_;
}
