// The player's settings, which the player edits and the game only reads, and what the game
// remembers by itself between runs. Both are TOML files; each setting is one row of a table that
// the reader, the default file and the messages all go by.
#pragma once

#include <string>
#include <vector>

#include "platform/input/bindings.h"
#include "platform/video/scale.h"
#include "platform/video/window.h"

constexpr int32_t SETTING_UNSET = -1;

struct Settings {
  int32_t speed = 100;  // percent of full speed, a speed the game plays at
  bool captions = false;
  ScaleMode scale = SCALE_FIT;
  int32_t window_scale = 0;                // 0: the window keeps the size it was left at
  int32_t effects_volume = SETTING_UNSET;  // unset: as last set in play
  int32_t music_volume = SETTING_UNSET;
  KeyBindings bindings = platform_default_bindings();
};

struct Remembered {
  bool fullscreen = true;
  bool muted = false;
  int32_t effects_volume = 100, music_volume = 100;
  // The window's place as a window: centred until it is moved, its width 0 until it is sized.
  int32_t window_x = WINDOW_CENTRED, window_y = WINDOW_CENTRED;
  int32_t window_width = 0, window_height = 0;
  bool window_maximized = false;  // that place and size then the ones it is given back
  bool operator==(const Remembered&) const = default;
};

// The files' usual places; empty when the system has none (no home folder).
std::string settings_default_path();
std::string remembered_default_path();

// Reads settings text: every value it can use goes into *out, which keeps its values (the
// defaults) for the rest. Each problem is one line, "file:line:column: what", in *problems.
void settings_parse(const std::string& text, const std::string& file_name, Settings* out,
                    std::vector<std::string>* problems);
// The settings file as the player is first given it: every setting at its default, explained.
std::string settings_default_text();
// The keys and buttons in force, one action a line.
std::string settings_keys_text(const Settings& settings);

// Reads remembered text; false when it is damaged (not TOML, or a value the game cannot have
// written), *out then untouched.
bool remembered_parse(const std::string& text, Remembered* out);
std::string remembered_text(const Remembered& remembered);
