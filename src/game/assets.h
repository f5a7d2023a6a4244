// Loading the game's pictures and sounds, and drawing only what was loaded. A file that is
// missing or unreadable is named once on stderr and the game goes on without it.
#pragma once

#include <cstdint>

#include "graphics/sprite.h"

// Every sprite of the game is created the same way: memory caps 0, colour key 0, 16 bits.
// When a surface cannot be had the sprite is released at once, so that it holds nothing that
// could later be drawn or animated; the result is then false.
bool game_create_sprite(Sprite* sprite, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t frame_count, uint32_t attributes);

// Loads a picture that the game draws at width x height; when it will not load, names the file
// once on stderr and returns false. A picture of another size is used as it is, and named once.
bool game_load_picture(Bitmap* bitmap, const char* file_name, int32_t width, int32_t height);
// Copies one frame from the picture file, at pixel (cx, cy), loading it into scratch (a local
// record when null) and releasing it again. A picture that does not load leaves the frame as it
// was.
void game_load_frame(Sprite* sprite, const char* file_name, int32_t frame, int32_t cx = 0,
                     int32_t cy = 0, Bitmap* scratch = nullptr);
// Frames first_frame .. first_frame + count - 1 from the named files, as one game_load_frame
// after another would load them (the same frames, the same lines on stderr, in the same order),
// but with several files read at once: for the start-up's large pictures. Each call starts its
// own threads, so it is kept for loads that happen once.
void game_load_frames(Sprite* sprite, const char* const* file_names, int32_t first_frame,
                      int32_t count);
// Frames first_frame .. first_frame + count - 1 from the files that pattern ("...%i...") names
// with first_number, first_number + 1, ...
void game_load_numbered_frames(Sprite* sprite, const char* pattern, int32_t first_frame,
                               int32_t count, int32_t first_number, Bitmap* scratch = nullptr);

// The game's sound and song loads (control flags 0xE0 for sounds); -1 when the file would not load.
int32_t game_load_sound(const char* file_name);
int32_t game_load_song(const char* file_name);

// Draw and animate, skipping a frame without a surface and a sequence that was never installed.
void game_draw(Sprite* sprite);
void game_animate(Sprite* sprite);

// The title-size and in-game heroes: both built from 7 right-facing and 7 left-facing pictures.
struct HeroPictures {
  int32_t width, height;
  const char* marlo_right;  // patterns numbered 1 to 7
  const char* marlo_left;
  const char* wren_right;
  const char* wren_left;
};
extern const HeroPictures TITLE_HEROES;
extern const HeroPictures PLAY_HEROES;

// Creates marlo_sprite, then wren_sprite, with their frames; false when either creation failed.
bool heroes_create(const HeroPictures& pictures);
// Installs both facing sequences in both heroes and turns Marlo left and Wren right.
void heroes_set_up_animation();
// The 12-step swim or wing cycle through frames first .. first + 6 and back.
void game_load_cycle(Sprite* sprite, int32_t index, int32_t first);
