/*
 * Finds and reads windows that belong to a given thread. WaitFor polls that thread's top-level
 * windows with a caller's test, for which IsDialog and TextOf can serve.
 */
#include "tests/platform_win32_modal/thread_windows.h"

#include <chrono>
#include <thread>

namespace thread_windows {

std::wstring TextOf(HWND window) {
  // The length leaves out the closing NUL, so one more is reserved, then trimmed by the count
  // really copied.
  std::wstring text(size_t(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(size_t(::GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  return ::GetClassNameW(window, name, 16) > 0 && std::wstring_view(name) == L"#32770";
}

HWND WaitFor(DWORD thread, const std::function<bool(HWND)>& matches) {
  struct Search {
    const std::function<bool(HWND)>* matches;
    HWND found;
  };
  // 1000 tries 10 ms apart make the ten seconds.
  for (int tries = 0; tries < 1000; ++tries) {
    Search search{&matches, nullptr};
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) {
          auto* s = reinterpret_cast<Search*>(data);
          // TRUE moves on to the next window; FALSE ends the enumeration.
          if (!::IsWindowVisible(window) || !(*s->matches)(window)) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

bool CanOpen() {
  HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                 nullptr);
  if (!probe) return false;
  ::DestroyWindow(probe);
  return true;
}

}  // namespace thread_windows
