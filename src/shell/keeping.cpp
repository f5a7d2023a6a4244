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
#include "platform/program.h"
#include "platform/video/scale.h"
#include "platform/video/window.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {
constexpr const char* DAMAGED_SUFFIX = ".damaged";

// A state file the game could not read (a folder, a FIFO, a file it may not read) or could not
// set aside is the player's business: it is never written over.
bool state_left_alone = false;

// Empty when no file was named with --settings and no folder was found; callers test for that
// first.
std::string settings_path(const Options& options) {
  return options.settings ? options.settings : settings_default_path();
}
}  // namespace

int shell_read_settings(const Options& options, Settings* settings, FILE* out, FILE* err) {
  const std::string path = settings_path(options);
  if (options.write_settings) {
    if (path.empty()) {
      fprintf(err, "%s: no home folder to keep the settings in; name one with --settings FILE\n",
              PROGRAM_NAME);
      return 1;
    }
    if (!platform_write_file(path, settings_default_text(), FILE_NEW)) {
      fprintf(err, "%s: %s\n", PROGRAM_NAME, platform_error());
      return 1;
    }
    fprintf(out, "%s: wrote %s\n", PROGRAM_NAME, path.c_str());
    return 0;
  }
  std::string text;
  bool absent = false;
  if (!path.empty() && platform_read_file(path, &text, &absent)) {
    std::vector<std::string> problems;
    settings_parse(text, path, settings, &problems);
    for (const std::string& line : problems) fprintf(err, "%s: %s\n", PROGRAM_NAME, line.c_str());
  } else if (!path.empty() && (!absent || options.settings)) {
    fprintf(err, "%s: %s; the settings keep their defaults\n", PROGRAM_NAME, platform_error());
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
            PROGRAM_NAME);
    return remembered;
  }
  platform_remove_leftovers(path);
  std::string text;
  bool absent = false;
  state_left_alone = false;
  if (!platform_read_file(path, &text, &absent)) {
    state_left_alone = !absent;
    if (!absent)
      fprintf(err,
              "%s: %s; it is left as it is, and the game cannot remember its window and the "
              "volume\n",
              PROGRAM_NAME, platform_error());
    return remembered;
  }
  if (remembered_parse(text, &remembered)) return remembered;
  // Kept for a look, out of the way of the next one and of older ones.
  std::string aside;
  if (platform_set_aside(path, path + DAMAGED_SUFFIX, &aside)) {
    fprintf(err, "%s: %s is damaged: set aside as %s, and the game starts as at first\n",
            PROGRAM_NAME, path.c_str(), aside.c_str());
  } else {
    state_left_alone = true;
    fprintf(err,
            "%s: %s is damaged and could not be set aside (%s): it is left as it is, the game "
            "starts as at first and cannot remember\n",
            PROGRAM_NAME, path.c_str(), platform_error());
  }
  return remembered;
}

void shell_apply_play_settings(const Options& options, const Settings& settings) {
  game_speed = options.speed ? options.speed : settings.speed;
  // || binds tighter than ?:, so either source turns captions on; the command line has no way to
  // turn them off.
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
  platform_set_window_place(
      WindowPlace{remembered.window_x, remembered.window_y, remembered.window_width,
                  remembered.window_height, remembered.window_maximized},
      scale);
}

namespace {
constexpr int64_t KEEP_EVERY_NS = 1000000000;  // at most one write a second

// What the platform has now of what the game remembers.
Remembered remembered_now() {
  Remembered now;
  now.fullscreen = platform_window_fullscreen();
  now.muted = platform_muted();
  platform_volumes(&now.effects_volume, &now.music_volume);
  const WindowPlace place = platform_window_place();
  now.window_x = place.x;
  now.window_y = place.y;
  now.window_width = place.width;
  now.window_height = place.height;
  now.window_maximized = place.maximized;
  return now;
}

// What the player has changed in this run, from the first time it differed from the start on.
struct Changed {
  bool fullscreen = false, muted = false, effects_volume = false, music_volume = false;
  bool place = false;
};

struct Keeping {
  bool started = false;
  Remembered at_start;  // as this run began, the command line's and the settings' choices in it
  Remembered kept;      // as the platform had it at the last write
  Changed changed;
  int64_t kept_ns = 0;
  bool told = false;  // that the file cannot be written
} keeping;

void note_changes(const Remembered& now) {
  const Remembered& start = keeping.at_start;
  Changed& c = keeping.changed;
  c.fullscreen = c.fullscreen || now.fullscreen != start.fullscreen;
  c.muted = c.muted || now.muted != start.muted;
  c.effects_volume = c.effects_volume || now.effects_volume != start.effects_volume;
  c.music_volume = c.music_volume || now.music_volume != start.music_volume;
  c.place = c.place || now.window_x != start.window_x || now.window_y != start.window_y ||
            now.window_width != start.window_width || now.window_height != start.window_height ||
            now.window_maximized != start.window_maximized;
}

// Over what the file holds (another game may have written it meanwhile), what the player changed
// in this run; the rest, such as a window the command line asked for, is left as it was.
Remembered changed_by_the_player(const Remembered& now, Remembered file) {
  const Changed& c = keeping.changed;
  if (c.fullscreen) file.fullscreen = now.fullscreen;
  if (c.muted) file.muted = now.muted;
  if (c.effects_volume) file.effects_volume = now.effects_volume;
  if (c.music_volume) file.music_volume = now.music_volume;
  if (c.place) {
    file.window_x = now.window_x;
    file.window_y = now.window_y;
    file.window_width = now.window_width;
    file.window_height = now.window_height;
    file.window_maximized = now.window_maximized;
  }
  return file;
}

void keep(const Remembered& now, FILE* err) {
  keeping.kept = now;
  note_changes(now);
  const std::string path = remembered_default_path();
  if (path.empty() || state_left_alone) return;  // said at the start
  std::string text;
  bool absent = false;
  Remembered file;
  // A damaged file was set aside at the start; one that cannot be read is not the game's to
  // replace.
  if (platform_read_file(path, &text, &absent))
    remembered_parse(text, &file);
  else if (!absent)
    return;
  const std::string next = remembered_text(changed_by_the_player(now, file));
  if (next == text) return;
  if (!platform_write_file(path, next, FILE_REPLACE) && !keeping.told) {
    keeping.told = true;
    fprintf(err, "%s: %s: the game cannot remember its window and the volume\n", PROGRAM_NAME,
            platform_error());
  }
}
}  // namespace

void shell_keep_from_now() {
  keeping = Keeping{};
  keeping.started = true;
  keeping.at_start = keeping.kept = remembered_now();
}

void shell_keep(int64_t now_ns, FILE* err) {
  if (!keeping.started || now_ns - keeping.kept_ns < KEEP_EVERY_NS) return;
  const Remembered now = remembered_now();
  if (now == keeping.kept) return;
  keeping.kept_ns = now_ns;
  keep(now, err);
}

void shell_remember(FILE* err) {
  if (!keeping.started) return;
  const Remembered now = remembered_now();
  if (now != keeping.kept) keep(now, err);
}
