// What the present trace records, shared by the preloaded library and the benchmark that reads it.
#pragma once

#include <cstdint>

enum : int64_t { PRESENT_RENDERER = 1, PRESENT_SURFACE = 2 };
struct PresentRecord {
  int64_t ns;  // CLOCK_MONOTONIC, after the present returned
  int64_t kind;
};
