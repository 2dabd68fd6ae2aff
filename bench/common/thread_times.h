// Each thread's CPU time and minor page faults as /proc tells them, so a benchmark can say
// where a step's time went: the main thread (the hand-overs) or the others (the workers).
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

struct ThreadTime {
  uint64_t cpuNs = 0;     // time on a CPU (schedstat)
  uint64_t faults = 0;    // minor page faults (stat field 10)
  uint64_t systemNs = 0;  // of cpuNs, in the kernel (stat field 15, in clock ticks)
};

// Every thread of this process now, by thread id.
inline std::map<long, ThreadTime> ThreadTimes() {
  std::map<long, ThreadTime> times;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return times;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const long tid = std::strtol(entry->d_name, nullptr, 10);
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    ThreadTime time;
    std::ifstream(dir + "/schedstat") >> time.cpuNs;
    std::string stat;
    std::getline(std::ifstream(dir + "/stat"), stat);
    // The name in parentheses may hold spaces: count fields after its closing one.
    const size_t close = stat.rfind(')');
    if (close != std::string::npos) {
      std::istringstream fields(stat.substr(close + 2));
      std::string field;
      static const uint64_t tickNs = 1000000000ull / static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
      for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 10) time.faults = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) time.systemNs = std::strtoull(field.c_str(), nullptr, 10) * tickNs;
      }
    }
    times[tid] = time;
  }
  closedir(tasks);
  return times;
}

// What the main thread and all the others spent between two snapshots; a thread that ended
// in between counts nothing.
struct ThreadSplit {
  ThreadTime main, others;
};

inline ThreadSplit SplitBetween(const std::map<long, ThreadTime>& before,
                                const std::map<long, ThreadTime>& after) {
  ThreadSplit split;
  const long mainTid = getpid();
  for (const auto& [tid, now] : after) {
    ThreadTime then;
    if (auto found = before.find(tid); found != before.end()) then = found->second;
    ThreadTime& sum = tid == mainTid ? split.main : split.others;
    sum.cpuNs += now.cpuNs - then.cpuNs;
    sum.faults += now.faults - then.faults;
    sum.systemNs += now.systemNs - then.systemNs;
  }
  return split;
}
