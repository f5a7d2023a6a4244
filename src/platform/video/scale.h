// How the frame fills the window or the screen.
#pragma once

#include <cstdint>

// How the frame fills the window or the screen: the largest size of its aspect that fits, or the
// largest whole multiple of it (the fit, when not even one fits). Centred, black around it.
enum ScaleMode { SCALE_FIT, SCALE_INTEGER };
struct ScreenRect {
  int32_t x, y, w, h;
};
ScreenRect screen_place(int32_t window_w, int32_t window_h, int32_t frame_w, int32_t frame_h,
                        ScaleMode mode);
void platform_set_scale(ScaleMode mode);
ScaleMode scale_in_force();
