// What the editor benchmarks time with: the event loop run dry, and an action's wall time.
#pragma once

#include <QApplication>
#include <chrono>

// Everything the event loop has waiting, paints included.
inline void Settle() {
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
}

// Seconds the action takes (steady clock).
template <typename Action>
double Seconds(Action action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
