// Model, texture and sound data for the benchmarks' generated mods: runs of noise
// (already compressed textures, sound), smooth ramps (height maps) and repeated records
// with a little noise (geometry), so that an asset is partly compressible as real ones
// are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>

namespace marrowick::bench {

inline std::string AssetBytes(std::mt19937& random, std::size_t size) {
  std::string data;
  data.reserve(size);
  while (data.size() < size) {
    const std::size_t run = std::min<std::size_t>(size - data.size(), 4096 + random() % 28672);
    switch (random() % 3) {
      case 0:
        for (std::size_t i = 0; i < run; ++i) data.push_back(static_cast<char>(random()));
        break;
      case 1: {
        int value = static_cast<int>(random() % 256);
        for (std::size_t i = 0; i < run; ++i) {
          value = std::clamp(value + static_cast<int>(random() % 5) - 2, 0, 255);
          data.push_back(static_cast<char>(value));
        }
        break;
      }
      default: {
        const std::string record = {static_cast<char>(random()), 0, 0, 0, static_cast<char>(random()), 0, 0, 1};
        for (std::size_t i = 0; i < run; ++i)
          data.push_back(static_cast<char>(record[i % record.size()] ^ (random() % 16 == 0 ? 1 : 0)));
      }
    }
  }
  return data;
}

}  // namespace marrowick::bench
