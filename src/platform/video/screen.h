// The screen: the frame shown in the window, letterboxed, only its changed parts sent.
#pragma once

#include <cstdint>
#include <vector>

struct Surface;
struct Rect;

// The screen: 640x480 at 16 bits (5.6.5), shown in the window. In scripted mode it is memory only.
bool screen_open(int32_t width, int32_t height);
void screen_close();
int32_t screen_pixel_bits();  // 16 for 5.6.5, 15 for 5.5.5
// Shows the frame held in s; false when the window cannot take it now.
bool screen_present(const Surface* s);

// For the layer's own services and the tests that look inside.
struct SDL_Rect;
// Where the frame goes in a window of this size, by the scale rule in force.
SDL_Rect screen_place(int window_w, int window_h, int frame_w, int frame_h);
// After an expose, a lost surface or a new size: the next frame is sent whole.
void screen_show_all();
// The window rectangles that the last present sent: the changed parts on the surface path, the
// whole window on the OpenGL path; none for a still frame.
const std::vector<SDL_Rect>& screen_last_sent();
// Where the frames presented since the last one that reached the window may differ from it (in
// scripted mode none does), and from now on nowhere.
std::vector<Rect> screen_take_may_differ();
