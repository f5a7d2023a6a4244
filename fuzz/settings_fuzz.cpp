// Feeds arbitrary bytes to the settings reader and to the state's. Every problem must be one line
// of bounded length, with no more than the told unknown settings; whatever the settings take must
// be a value the game can play with; a state taken must write back and read again the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/state.h"
#include "shell/settings.h"

namespace {
constexpr size_t LONGEST_LINE = 400;
constexpr size_t UNKNOWN_TOLD = 20;

void check(bool ok) {
  if (!ok) abort();
}

bool has_control_character(const std::string& line) {
  for (char c : line)
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) return true;
  return false;
}

void check_settings(const std::string& text) {
  Settings s;
  std::vector<std::string> problems;
  settings_parse(text, "settings.toml", &s, &problems);
  size_t unknown = 0;
  for (const std::string& line : problems) {
    check(!has_control_character(line) && line.size() <= LONGEST_LINE);
    if (line.find(": unknown setting '") != std::string::npos) ++unknown;
  }
  check(unknown <= UNKNOWN_TOLD);
  check(speed_valid(s.speed));
  check(s.scale == SCALE_FIT || s.scale == SCALE_INTEGER);
  check(s.window_scale == 0 || (s.window_scale >= 1 && s.window_scale <= 16));
  for (int32_t volume : {s.effects_volume, s.music_volume})
    check(volume == SETTING_UNSET || (volume >= 0 && volume <= 100));
  // An action whose keys were all taken by others is told.
  const auto told = [&](const std::string& part) {
    for (const std::string& line : problems)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  for (int a = 0; a < ACTION_COUNT; ++a) {
    check(!s.bindings.keys[a].empty() || told(" has no key left"));
    // A key serves one action only.
    for (int32_t key : s.bindings.keys[a])
      for (int b = a + 1; b < ACTION_COUNT; ++b)
        for (int32_t other : s.bindings.keys[b]) check(key != other);
  }
}

void check_state(const std::string& text) {
  Remembered r;
  if (!remembered_parse(text, &r)) return;
  Remembered back;
  check(remembered_parse(remembered_text(r), &back));
  check(back.fullscreen == r.fullscreen && back.muted == r.muted &&
        back.effects_volume == r.effects_volume && back.music_volume == r.music_volume);
  // A place or a size given by halves is left out whole.
  if (r.window_x != WINDOW_CENTRED && r.window_y != WINDOW_CENTRED)
    check(back.window_x == r.window_x && back.window_y == r.window_y);
  if (r.window_width > 0 && r.window_height > 0)
    check(back.window_width == r.window_width && back.window_height == r.window_height);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_settings(text);
  check_state(text);
  return 0;
}
