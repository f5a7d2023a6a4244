// A player of Level 1 that knows only what the screen shows: it finds the hero, the bear and the
// markers in screenshots by the colours only they have, judges the hero's heading and pace from
// one screenshot to the next, and taps the arrow keys when the hero, as it will have moved by the
// time the key arrives, is where a turn takes it onto a marker.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "x_session.h"

// The screen read straight from the X server, in the test's own process: a screenshot takes a
// few milliseconds, so the player knows when it showed what it shows, even on a busy machine
// where starting a screenshot tool takes a second.
class ScreenReader {
 public:
  ~ScreenReader();
  bool open();  // on the display DISPLAY names
  // The 640x480 frame at (left, top), each pixel a scale x scale block; false when none came.
  bool frame(Image* out, int left, int top, int scale);

 private:
  void* display_ = nullptr;
};

// Where a figure was seen: its top left corner in frame pixels.
struct Sighting {
  bool seen = false;
  double x = 0, y = 0;
};

// The colours of a figure's pictures that neither the backdrop nor the other figures have, and
// where, on average, they lie within the figure.
struct Signature {
  std::vector<bool> own = std::vector<bool>(65536);
  double centre_x = 0, centre_y = 0;
  int typical = 0;  // pixels of own colour in a picture of it, on average
};

// What the player sees in one screenshot of Level 1.
struct Level1View {
  Sighting hero, bear;
  bool top_left_marker = false, bottom_right_marker = false;
};

class Level1Player {
 public:
  // Reads the pictures from the generated images/ folder; false when one is missing.
  bool load(std::string* error);

  // Which of the pictures the frame shows: "title", "level 1", "win", "lose", "level 2" (above or
  // under the water), or "".
  std::string picture(const Image& frame) const;
  Level1View view(const Image& frame) const;

  // From the Level 1 picture, plays until the win picture shows, or the time is up. look takes a
  // screenshot (false when none came), tap sends one key press (xdotool's name for it). Returns
  // "" on a win, else what went wrong; *log gets one line per decision.
  std::string play(std::chrono::seconds budget, const std::function<bool(Image*)>& look,
                   const std::function<void(const char*)>& tap, std::string* log);

 private:
  Image level1_, title_, win_, lose_, level2_, level2_under_;
  Signature hero_, bear_, marker_;
  enum : uint8_t { HERO_COLOUR = 1, BEAR_COLOUR = 2, MARKER_COLOUR = 4 };
  std::vector<uint8_t> kind_ = std::vector<uint8_t>(65536);  // whose own colour each one is
};
