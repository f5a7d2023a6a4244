// The window procedure: where window messages reach the game.
#include "audio/music.h"
#include "game/records.h"
#include "game/state.h"
#include "platform/input/bindings.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/video/window.h"
#include "shell/shell.h"

namespace {
// A press, not the auto-repeat of a key that was already down.
bool is_press(int32_t lparam) { return (static_cast<uint32_t>(lparam) & KEY_WAS_DOWN) == 0; }

bool level_in_play() { return state_is_level(game_state) && !won && !lost; }
}  // namespace

int32_t window_proc(uint32_t message, uint32_t wparam, int32_t lparam) {
  switch (message) {
    case WM_CREATE:
    case WM_PAINT:  // nothing is drawn through the window system
      return 0;
    case WM_DESTROY: platform_post_quit(0); return 0;
    case WM_KEYDOWN:
      // A key that goes down leaves the win and lose pictures (the layer's own keys, full screen,
      // mute and the volume, never come here); the repeats of a key held from before the picture
      // do not, so that holding an arrow into a loss still shows the loss. Nor does Alt, which
      // Windows sends as a system key and which is Alt+Enter's, full screen's too.
      if ((lost || won) && is_press(lparam) && wparam != VK_MENU) advance_requested = 1;
      break;
    case WM_KEYUP:
      if (game_key_of(ACTION_PAUSE, int32_t(wparam))) paused = paused == 0 ? 1 : 0;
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
