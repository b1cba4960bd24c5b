// What a benchmark prints before its figures, so that figures of different runs can be
// told apart: the processors this process may use (what every pool of threads is sized
// by, archive/system/processors.h) and how busy the machine was.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include "archive/system/processors.h"

namespace marrowick::bench {

// "15 processors, 2 of them usable by this process (affinity 2, no cgroup quota)".
inline std::string ProcessorsText() {
  const archive::ProcessorLimits limits = archive::ReadProcessorLimits();
  std::string text = std::to_string(limits.online) + " processors, " +
                     std::to_string(archive::UsableProcessors(limits)) + " of them usable by this process (affinity ";
  text += limits.affinity ? std::to_string(*limits.affinity) : std::string("unknown");
  if (limits.quota) {
    char quota[32];
    std::snprintf(quota, sizeof quota, "%.2f", *limits.quota);
    text += std::string(", cgroup quota ") + quota + " processors)";
  } else {
    text += ", no cgroup quota)";
  }
  return text;
}

// The machine's load when the run starts: figures from a busy machine are not comparable.
inline std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

// Both on one line.
inline void PrintRunConditions() {
  std::printf("%s; load average %s\n", ProcessorsText().c_str(), LoadAverage().c_str());
}

}  // namespace marrowick::bench
