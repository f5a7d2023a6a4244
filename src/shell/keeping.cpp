// The settings and what the game remembers, as one run of the game takes and leaves them. The
// command line wins over the settings, which win over what was remembered.
#include <cstdio>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/audio/volume.h"
#include "platform/files/user_files.h"
#include "platform/input/bindings.h"
#include "platform/platform.h"
#include "platform/video/scale.h"
#include "platform/video/window.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {
constexpr const char* PROGRAM = "marlo-and-wren";
constexpr const char* DAMAGED_SUFFIX = ".damaged";

std::string settings_path(const Options& options) {
  return options.settings ? options.settings : settings_default_path();
}
}  // namespace

int shell_read_settings(const Options& options, Settings* settings, FILE* out, FILE* err) {
  const std::string path = settings_path(options);
  if (options.write_settings) {
    if (path.empty()) {
      fprintf(err, "%s: no home folder to keep the settings in; name one with --settings FILE\n",
              PROGRAM);
      return 1;
    }
    if (!platform_write_new_file(path, settings_default_text())) {
      fprintf(err, "%s: %s\n", PROGRAM, platform_error());
      return 1;
    }
    fprintf(out, "%s: wrote %s\n", PROGRAM, path.c_str());
    return 0;
  }
  std::string text;
  bool absent = false;
  if (!path.empty() && platform_read_file(path, &text, &absent)) {
    std::vector<std::string> problems;
    settings_parse(text, path, settings, &problems);
    for (const std::string& line : problems) fprintf(err, "%s: %s\n", PROGRAM, line.c_str());
  } else if (!path.empty() && (!absent || options.settings)) {
    fprintf(err, "%s: %s; the settings keep their defaults\n", PROGRAM, platform_error());
  }
  if (options.keys) {
    fputs(settings_keys_text(*settings).c_str(), out);
    return 0;
  }
  return OPTIONS_RUN_GAME;
}

Remembered shell_recall(FILE* err) {
  Remembered remembered;
  const std::string path = remembered_default_path();
  if (path.empty()) {
    fprintf(err, "%s: no home folder: the game cannot remember its window and the volume\n",
            PROGRAM);
    return remembered;
  }
  std::string text;
  bool absent = false;
  if (!platform_read_file(path, &text, &absent)) {
    if (!absent) fprintf(err, "%s: %s; the game starts as at first\n", PROGRAM, platform_error());
  } else if (!remembered_parse(text, &remembered)) {
    // Kept for a look, out of the way of the next one.
    const std::string aside = path + DAMAGED_SUFFIX;
    fprintf(err, "%s: %s is damaged: set aside as %s, and the game starts as at first\n", PROGRAM,
            path.c_str(), aside.c_str());
    if (std::rename(path.c_str(), aside.c_str()) != 0)
      fprintf(err, "%s: cannot set %s aside\n", PROGRAM, path.c_str());
  }
  return remembered;
}

void shell_apply_play_settings(const Options& options, const Settings& settings) {
  game_speed = options.speed ? options.speed : settings.speed;
  captions_on = options.captions || settings.captions ? 1 : 0;
}

void shell_apply_settings(const Options& options, const Settings& settings,
                          const Remembered& remembered) {
  platform_set_bindings(settings.bindings);
  platform_set_scale(settings.scale);
  const auto chosen = [](int32_t set, int32_t remembered) {
    return set == SETTING_UNSET ? remembered : set;
  };
  platform_set_volumes(chosen(settings.effects_volume, remembered.effects_volume),
                       chosen(settings.music_volume, remembered.music_volume));
  platform_set_muted(remembered.muted);
  platform_set_windowed_start(options.windowed || options.window_scale > 0 ||
                              !remembered.fullscreen);
  const int32_t scale = options.window_scale > 0 ? options.window_scale : settings.window_scale;
  platform_set_window_place(WindowPlace{remembered.window_x, remembered.window_y,
                                        remembered.window_width, remembered.window_height},
                            scale);
}

void shell_remember(FILE* err) {
  const std::string path = remembered_default_path();
  if (path.empty()) return;  // said at the start
  Remembered now;
  now.fullscreen = platform_window_fullscreen();
  now.muted = platform_muted();
  platform_volumes(&now.effects_volume, &now.music_volume);
  const WindowPlace place = platform_window_place();
  now.window_x = place.x;
  now.window_y = place.y;
  now.window_width = place.width;
  now.window_height = place.height;
  if (!platform_write_file_atomically(path, remembered_text(now)))
    fprintf(err, "%s: %s: the game cannot remember its window and the volume\n", PROGRAM,
            platform_error());
}
