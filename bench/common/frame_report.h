// What the frame benchmarks report: frame periods between consecutive frame starts and the
// process's CPU share over them, as "name: value unit (target: ...)" lines.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace bench {

using Steady = std::chrono::steady_clock;

// User and system CPU time of this process so far, in seconds.
inline double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Periods between the starts [first, last) and the CPU seconds spent over them.
inline void ReportFrames(const std::string& name, const std::vector<Steady::time_point>& starts,
                         size_t first, size_t last, double cpuSeconds, double cpuTarget) {
  std::vector<double> periods;
  for (size_t i = first + 1; i < last; ++i)
    periods.push_back(std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count());
  if (periods.empty()) return;
  const double wall = std::accumulate(periods.begin(), periods.end(), 0.0);
  std::sort(periods.begin(), periods.end());
  auto pct = [&](double p) {
    return periods[std::min(periods.size() - 1, size_t(p * periods.size()))];
  };
  const char* n = name.c_str();
  std::printf("%s_period_mean: %.2f ms (target: 16.0-16.6, %zu frames)\n", n, wall / periods.size(),
              periods.size());
  std::printf("%s_period_p50: %.2f ms (target: -)\n", n, pct(0.5));
  std::printf("%s_period_p99: %.2f ms (target: <= 17.5)\n", n, pct(0.99));
  std::printf("%s_period_max: %.2f ms (target: -)\n", n, periods.back());
  std::printf("%s_cpu: %.2f %% of one core (target: <= %.0f)\n", n,
              100.0 * cpuSeconds / (wall / 1000.0), cpuTarget);
}

}  // namespace bench
