// Where the frame goes in a window or on a screen of any size. Whole multiples keep every outline
// the same width; the fit fills more of the screen.
#include "platform/video/scale.h"

#include <algorithm>

namespace {
ScaleMode scale_mode = SCALE_FIT;
}

ScreenRect screen_place(int32_t window_w, int32_t window_h, int32_t frame_w, int32_t frame_h,
                        ScaleMode mode) {
  if (window_w <= 0 || window_h <= 0 || frame_w <= 0 || frame_h <= 0) return ScreenRect{0, 0, 0, 0};
  int64_t w = window_w, h = window_h;
  const int64_t whole = std::min(window_w / frame_w, window_h / frame_h);
  if (mode == SCALE_INTEGER && whole >= 1) {
    w = whole * frame_w;
    h = whole * frame_h;
  } else if (int64_t(window_w) * frame_h > int64_t(window_h) * frame_w) {
    w = int64_t(window_h) * frame_w / frame_h;
  } else {
    h = int64_t(window_w) * frame_h / frame_w;
  }
  return ScreenRect{int32_t((window_w - w) / 2), int32_t((window_h - h) / 2), int32_t(w),
                    int32_t(h)};
}

void platform_set_scale(ScaleMode mode) { scale_mode = mode; }
ScaleMode scale_in_force() { return scale_mode; }
