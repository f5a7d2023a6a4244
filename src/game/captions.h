// Captions: the spoken start call is also written on the screen while it plays, when the player
// asked for captions.
#pragma once

#include <cstdint>

// At start-up, with captions on: the caption's picture.
void captions_load();
// The start call has just begun to play (at this frame's start tick, for as long as it lasts).
void caption_start_call_played();
// Every frame, over whatever the screen drew: the caption, while the call plays.
void captions_draw();
void captions_release();
