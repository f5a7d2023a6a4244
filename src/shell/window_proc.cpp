// The window procedure: where window messages reach the game.
#include "audio/music.h"
#include "game/records.h"
#include "game/state.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/video/window.h"
#include "shell/shell.h"

namespace {
// The keys the game has beyond the original's (F11: full screen or the window), and Alt, whose
// presses Windows sends as system keys and which is Alt+Enter's (F11's too). Each does its own
// work and nothing else: none of them leaves the win or lose picture.
constexpr uint32_t ADDED_KEYS[] = {VK_F11, VK_MENU};

bool is_added_key(uint32_t vk) {
  for (uint32_t added : ADDED_KEYS) {
    if (vk == added) return true;
  }
  return false;
}

// A press, not the auto-repeat of a key that was already down.
bool is_press(int32_t lparam) { return (static_cast<uint32_t>(lparam) & KEY_WAS_DOWN) == 0; }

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
    case WM_KEYDOWN:
      // A key of the game's own that goes down leaves the win and lose pictures; the repeats of a
      // key held from before the picture do not, so that holding an arrow into a loss still
      // shows the loss.
      if ((lost || won) && is_press(lparam) && !is_added_key(wparam)) advance_requested = 1;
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
