// The window procedure: where window messages reach the game.
#include "audio/music.h"
#include "game/records.h"
#include "game/state.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {
bool is_pause_key(uint32_t vk) {
  return vk == 'P' || vk == VK_F1 || vk == VK_ESCAPE || vk == VK_PAUSE;
}

bool level_in_play() {
  return game_state >= STATE_LEVEL1 && game_state <= STATE_LEVEL5 && !won && !lost;
}
}  // namespace

int32_t window_proc(uint32_t message, uint32_t wparam, int32_t lparam) {
  switch (message) {
    case WM_CREATE:
    case WM_PAINT:  // nothing is drawn through the window system
      return 0;
    case WM_DESTROY: platform_post_quit(0); return 0;
    case WM_KEYDOWN:  // any key, repeats included, leaves the win and lose pictures
      if (lost) advance_requested = 1;
      if (won) advance_requested = 1;
      break;
    case WM_KEYUP:
      if (is_pause_key(wparam)) paused = paused == 0 ? 1 : 0;
      break;
    case WM_KILLFOCUS:  // a player who has left the window is not playing: hold the game for them
      if (level_in_play()) paused = 1;
      break;
    case WM_TIMER:  // every second: start the theme again once it has ended
      if (music_status(theme_song) == MUSIC_STOPPED) music_play(theme_song);
      return 0;
    default: break;
  }
  return platform_default_window_proc(message, wparam, lparam);
}
