// The start call's caption. Whether it shows is read from the frame's tick, which a demo
// records, so a replay shows it on the same frames.
#include "game/captions.h"

#include "audio/sound.h"
#include "game/assets.h"
#include "game/records.h"
#include "game/state.h"

namespace {
constexpr int32_t CAPTION_W = 320, CAPTION_H = 48;
// Centred near the bottom, clear of the title's menu and of the corner goals.
constexpr int32_t CAPTION_X = (640 - CAPTION_W) / 2, CAPTION_Y = 480 - CAPTION_H - 24;

Sprite caption;
bool call_playing = false;
uint32_t call_tick = 0;    // the start tick of the frame that played the call
uint32_t call_length = 0;  // milliseconds
}  // namespace

void captions_load() {
  if (!captions_on) return;
  if (game_create_sprite(&caption, CAPTION_X, CAPTION_Y, CAPTION_W, CAPTION_H, 1,
                         SPRITE_VISIBLE | SPRITE_SINGLE_FRAME))
    game_load_frame(&caption, "images\\captions\\here_we_go.bmp", 0);
}

void caption_start_call_played() {
  call_playing = true;
  call_tick = frame_start_tick;
  call_length = uint32_t(sound_duration_ms(here_we_go_sound));
}

void captions_draw() {
  if (!call_playing) return;
  // A wrapping difference: the tick is 32 bits.
  if (frame_start_tick - call_tick >= call_length) {
    call_playing = false;
    return;
  }
  if (captions_on) game_draw(&caption);
}

void captions_release() {
  sprite_destroy(&caption);
  call_playing = false;
}
