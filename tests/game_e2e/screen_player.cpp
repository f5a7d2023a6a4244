#include "screen_player.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int W = 640, H = 480;
// The hero leaves at x 640 and comes back at -65, at y 480 and comes back at -50.
constexpr double WRAP_LEFT = -65, ACROSS = 640 - WRAP_LEFT, WRAP_TOP = -50,
                 DOWN_ROUND = 480 - WRAP_TOP;

// Where the hero's top left corner touches each marker, both bounds exclusive.
struct Span {
  double low, high;
  double middle() const { return (low + high) / 2; }
};
constexpr Span BOTTOM_RIGHT_X = {517, 639}, BOTTOM_RIGHT_Y = {389, 474};
constexpr Span TOP_LEFT_X = {-59, 64}, TOP_LEFT_Y = {-43, 48};
// The bear's body within its picture, and how far from it the hero keeps.
constexpr double BEAR_LEFT = 26, BEAR_RIGHT = 77, BEAR_TOP = 20, BEAR_BOTTOM = 63, BEAR_MARGIN = 60;
constexpr double HERO_W = 64, HERO_H = 48;
// Turns are timed only this far ahead; farther, the next screenshot judges better.
constexpr double LOOK_AHEAD_MS = 500;
constexpr double SHORT_LOOK_MS = 400;
constexpr double TURN_MARGIN = 15;                   // how far inside the column a turn must arrive
constexpr double OPEN_TOP = 120, OPEN_BOTTOM = 330;  // the rows the player goes across on

std::vector<Image> numbered(const std::string& format, int first, int last) {
  std::vector<Image> frames;
  for (int i = first; i <= last; ++i) {
    char name[128];
    std::snprintf(name, sizeof name, format.c_str(), i);
    frames.push_back(read_bmp(name));
  }
  return frames;
}

std::vector<Image> heroes() {
  std::vector<Image> all;
  for (const char* f : {"images/WrenS/wren_r0%i.bmp", "images/WrenS/wren_l0%i.bmp",
                        "images/MarloS/marlo_r0%i.bmp", "images/MarloS/marlo_l0%i.bmp"}) {
    for (Image& i : numbered(f, 1, 7)) all.push_back(std::move(i));
  }
  return all;
}

bool all_loaded(const std::vector<Image>& frames) {
  return std::all_of(frames.begin(), frames.end(), [](const Image& i) { return i.width > 0; });
}

void mark_colours(const Image& image, std::vector<bool>* taken) {
  for (uint16_t c : image.pixels) (*taken)[c] = true;
}

Signature signature_of(const std::vector<Image>& frames, const std::vector<bool>& elsewhere) {
  Signature s;
  for (const Image& f : frames) {
    for (uint16_t c : f.pixels) s.own[c] = c != 0 && !elsewhere[c];
  }
  double sx = 0, sy = 0;
  long n = 0;
  for (const Image& f : frames) {
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        if (!s.own[f.at(x, y)]) continue;
        sx += x;
        sy += y;
        ++n;
      }
    }
  }
  if (n > 0) {
    s.centre_x = sx / n;
    s.centre_y = sy / n;
    s.typical = int(n / long(frames.size()));
  }
  return s;
}

struct Tally {
  double sx = 0, sy = 0;
  int n = 0;
  void add(int x, int y) {
    sx += x;
    sy += y;
    ++n;
  }
  Sighting sighting(const Signature& s) const {
    Sighting seen;
    seen.seen = n * 3 >= s.typical && n > 0;
    if (seen.seen) {
      seen.x = sx / n - s.centre_x;
      seen.y = sy / n - s.centre_y;
    }
    return seen;
  }
};

double wrapped(double v, double length) {
  v = std::fmod(v, length);
  return v < 0 ? v + length : v;
}

bool within(double v, Span s, double margin) { return v > s.low + margin && v < s.high - margin; }

enum Heading { STANDING, LEFT, RIGHT, UP, DOWN };
const char* const HEADING_NAME[] = {"standing", "left", "right", "up", "down"};
bool across(Heading h) { return h == LEFT || h == RIGHT; }
bool upright(Heading h) { return h == UP || h == DOWN; }

// Whether the hero's rows [y, y + 48) come within the margin of the bear's body.
bool row_near_bear(double y, const Sighting& bear) {
  return bear.seen && y + HERO_H > bear.y + BEAR_TOP - BEAR_MARGIN &&
         y < bear.y + BEAR_BOTTOM + BEAR_MARGIN;
}

// A hero partly off the screen is seen off its true place.
bool on_screen_at(double x, double y) {
  return x >= 0 && y >= 0 && x <= W - HERO_W && y <= H - HERO_H;
}
bool on_screen(const Sighting& s) { return on_screen_at(s.x, s.y); }

bool column_near_bear(double x, const Sighting& bear) {
  return bear.seen && x + HERO_W > bear.x + BEAR_LEFT - BEAR_MARGIN &&
         x < bear.x + BEAR_RIGHT + BEAR_MARGIN;
}
}  // namespace

ScreenReader::~ScreenReader() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool ScreenReader::open() {
  display_ = XOpenDisplay(nullptr);
  return display_ != nullptr;
}

bool ScreenReader::frame(Image* out, int left, int top, int scale) {
  auto* d = static_cast<Display*>(display_);
  if (!d) return false;
  XImage* shot = XGetImage(d, DefaultRootWindow(d), left, top, unsigned(W * scale),
                           unsigned(H * scale), AllPlanes, ZPixmap);
  if (!shot) return false;
  out->width = W;
  out->height = H;
  out->pixels.resize(size_t(W) * H);
  const bool direct =
      shot->bits_per_pixel == 32 && shot->red_mask == 0xff0000 && shot->blue_mask == 0xff;
  for (int y = 0; y < H; ++y) {
    const int sy = y * scale + scale / 2;  // the middle of each block, as frame_of takes it
    const auto* row =
        reinterpret_cast<const uint32_t*>(shot->data + size_t(sy) * shot->bytes_per_line);
    for (int x = 0; x < W; ++x) {
      const int sx = x * scale + scale / 2;
      const unsigned long p = direct ? row[sx] : XGetPixel(shot, sx, sy);
      out->pixels[size_t(y) * W + x] = pack_565(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
    }
  }
  XDestroyImage(shot);
  return true;
}

bool Level1Player::load(std::string* error) {
  level1_ = read_bmp("images/l1.bmp");
  title_ = read_bmp("images/menu.bmp");
  win_ = read_bmp("images/you_win.bmp");
  lose_ = read_bmp("images/you_lose.bmp");
  level2_ = read_bmp("images/l2_above.bmp");
  level2_under_ = read_bmp("images/l2_under.bmp");
  const std::vector<Image> hero = heroes(), bear = numbered("images/bear/bear0%i.bmp", 1, 7),
                           marker = numbered("images/LS/ls%i.bmp", 1, 15);
  for (const Image* i : {&level1_, &title_, &win_, &lose_, &level2_, &level2_under_}) {
    if (i->width != W || i->height != H) {
      *error = "a full-screen picture is missing from images/";
      return false;
    }
  }
  if (!all_loaded(hero) || !all_loaded(bear) || !all_loaded(marker)) {
    *error = "a figure's picture is missing from images/";
    return false;
  }
  auto others = [&](const std::vector<Image>& a, const std::vector<Image>& b) {
    std::vector<bool> taken(65536);
    mark_colours(level1_, &taken);
    for (const Image& i : a) mark_colours(i, &taken);
    for (const Image& i : b) mark_colours(i, &taken);
    return taken;
  };
  hero_ = signature_of(hero, others(bear, marker));
  bear_ = signature_of(bear, others(hero, marker));
  marker_ = signature_of(marker, others(hero, bear));
  for (int c = 0; c < 65536; ++c) {
    kind_[c] = uint8_t((hero_.own[c] ? HERO_COLOUR : 0) | (bear_.own[c] ? BEAR_COLOUR : 0) |
                       (marker_.own[c] ? MARKER_COLOUR : 0));
  }
  for (const Signature* s : {&hero_, &bear_, &marker_}) {
    if (s->typical < 40) {
      *error = "a figure has too few colours of its own to be found: " + std::to_string(s->typical);
      return false;
    }
  }
  return true;
}

std::string Level1Player::picture(const Image& frame) const {
  if (frame.width != W || frame.height != H) return "";
  const std::pair<const char*, const Image*> candidates[] = {
      {"title", &title_}, {"level 1", &level1_}, {"win", &win_},
      {"lose", &lose_},   {"level 2", &level2_}, {"level 2", &level2_under_}};
  const char* best = "";
  double best_share = 0.6;  // figures cover some of the picture; another picture shares little
  for (const auto& [name, image] : candidates) {
    int same = 0, all = 0;
    for (int y = 2; y < H; y += 8) {
      for (int x = 2; x < W; x += 8, ++all) same += frame.at(x, y) == image->at(x, y);
    }
    const double share = double(same) / all;
    if (share > best_share) {
      best_share = share;
      best = name;
    }
  }
  return best;
}

Level1View Level1Player::view(const Image& frame) const {
  Tally hero, bear;
  int top_left = 0, bottom_right = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const uint8_t k = kind_[frame.at(x, y)];
      if (k == 0) continue;
      if (k & HERO_COLOUR) hero.add(x, y);
      if (k & BEAR_COLOUR) bear.add(x, y);
      if (k & MARKER_COLOUR) {
        if (x < 65 && y < 49) ++top_left;
        if (x >= 576 && y >= 432) ++bottom_right;
      }
    }
  }
  Level1View v;
  v.hero = hero.sighting(hero_);
  v.bear = bear.sighting(bear_);
  // The hero may cover part of a marker as it touches it; a third of it still shows.
  v.top_left_marker = top_left * 3 >= marker_.typical;
  v.bottom_right_marker = bottom_right * 3 >= marker_.typical;
  return v;
}

std::string Level1Player::play(std::chrono::seconds budget, const std::function<bool(Image*)>& look,
                               const std::function<void(const char*)>& tap, std::string* log) {
  const auto deadline = Clock::now() + budget;
  double pace = 0.2;           // pixels a millisecond: 6 a frame of 30 ms, until measured
  double key_delay = 80;       // from starting a key press to its arrival, about
  Heading heading = STANDING;  // as judged, or as the last key set it
  bool have_last = false;
  Clock::time_point last_time;
  double last_x = 0, last_y = 0;
  auto note = [&](const std::string& line) { *log += line + "\n"; };

  auto press = [&](const char* key, Heading h) {
    const auto start = Clock::now();
    tap(key);
    key_delay = 0.8 * Ms(Clock::now() - start).count();
    heading = h;
    have_last = false;  // judge the new heading from sightings after the key
  };

  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // leave the machine to the game
    Image frame;
    const auto before = Clock::now();
    if (!look(&frame)) continue;
    const auto seen_at = before + (Clock::now() - before) / 2;
    const std::string shown = picture(frame);
    if (shown == "win") return "";
    if (shown == "lose") return "the bear caught the hero";
    if (shown != "level 1") continue;
    const Level1View v = view(frame);
    if (!v.hero.seen) {
      have_last = false;
      continue;
    }
    if (have_last) {
      const double dt = Ms(seen_at - last_time).count(), dx = v.hero.x - last_x,
                   dy = v.hero.y - last_y;
      if (dt > 0 && std::abs(dx) < 150 && std::abs(dy) < 150) {  // else it wrapped in between
        const double moved = std::max(std::abs(dx), std::abs(dy));
        if (moved < 3)
          heading = STANDING;
        else if (std::abs(dx) > std::abs(dy))
          heading = dx > 0 ? RIGHT : LEFT;
        else
          heading = dy > 0 ? DOWN : UP;
        // Over a longer time the hero may have gone right round: the pace is only judged on short
        // ones.
        if (moved >= 3 && dt < SHORT_LOOK_MS && on_screen(v.hero) && on_screen_at(last_x, last_y))
          pace = 0.5 * pace + 0.5 * moved / dt;
      }
    }
    have_last = true;
    last_time = seen_at;
    last_x = v.hero.x;
    last_y = v.hero.y;

    Span column, row;
    if (v.bottom_right_marker) {
      column = BOTTOM_RIGHT_X;
      row = BOTTOM_RIGHT_Y;
    } else if (v.top_left_marker) {
      column = TOP_LEFT_X;
      row = TOP_LEFT_Y;
    } else {
      continue;  // both taken: the win picture is coming
    }

    char line[200];
    std::snprintf(line, sizeof line,
                  "hero (%.0f, %.0f) %s at %.3f px/ms, bear (%.0f, %.0f), markers %d %d", v.hero.x,
                  v.hero.y, HEADING_NAME[heading], pace, v.bear.x, v.bear.y, v.top_left_marker,
                  v.bottom_right_marker);
    note(line);

    // Where the hero will be when a key pressed now arrives, wrapped as the game wraps it.
    const double ahead = pace * (Ms(Clock::now() - seen_at).count() + key_delay);
    const double dx = heading == RIGHT ? ahead : heading == LEFT ? -ahead : 0;
    const double dy = heading == DOWN ? ahead : heading == UP ? -ahead : 0;
    const double x = WRAP_LEFT + wrapped(v.hero.x + dx - WRAP_LEFT, ACROSS);
    const double y = WRAP_TOP + wrapped(v.hero.y + dy - WRAP_TOP, DOWN_ROUND);

    // Going up or down within the marker's column, or across within its rows: it comes by itself.
    if (upright(heading) && within(x, column, 0)) continue;
    if (across(heading) && within(y, row, 0)) continue;

    if (across(heading)) {
      // When the hero, going on as it goes, is in the middle of the column, turn it up or down;
      // at once if a key now still arrives within the column (a late look on a busy machine).
      const double sign = heading == RIGHT ? 1 : -1;
      const double way =
          within(x, column, TURN_MARGIN) ? 0 : wrapped(sign * (column.middle() - x), ACROSS);
      const double ms = way / pace;
      if (ms > LOOK_AHEAD_MS) continue;
      // Up or down, the shorter way to the marker's rows, unless the bear stands in the column.
      const double down_way = wrapped(row.middle() - y, DOWN_ROUND);
      Heading turn = down_way <= DOWN_ROUND / 2 ? DOWN : UP;
      if (column_near_bear(column.middle(), v.bear)) {
        const bool bear_below = wrapped(v.bear.y - y, DOWN_ROUND) < down_way;
        const bool bear_above = wrapped(y - v.bear.y, DOWN_ROUND) < DOWN_ROUND - down_way;
        if (turn == DOWN && bear_below && !bear_above) turn = UP;
        if (turn == UP && bear_above && !bear_below) turn = DOWN;
      }
      std::this_thread::sleep_for(Ms(ms));
      note(std::string("  turn ") + HEADING_NAME[turn] + " in " + std::to_string(int(ms)) +
           " ms, from x " + std::to_string(int(x)));
      press(turn == DOWN ? "Down" : "Up", turn);
      continue;
    }

    // Standing, or going up or down elsewhere: go across, on a row clear of the bear and far
    // enough from the edges that a late key does not land on a row the wrap brings round.
    // Where the bear stands in that band, any row clear of it that is not near the edges.
    const bool band_blocked =
        row_near_bear(OPEN_TOP, v.bear) && row_near_bear(OPEN_BOTTOM - HERO_H, v.bear);
    const bool open = band_blocked ? y > 0 && y < H - HERO_H - 20 : y > OPEN_TOP && y < OPEN_BOTTOM;
    if (!open || row_near_bear(y, v.bear)) continue;
    note("  go across");
    press("Right", RIGHT);
  }
  return "no win within the time";
}
