#include "game/assets.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "audio/music.h"
#include "audio/sound.h"
#include "game/records.h"
#include "graphics/display.h"
#include "platform/files/files.h"
#include "platform/program.h"

namespace {
constexpr uint32_t SOUND_CONTROL_FLAGS = 0xE0;  // frequency, pan and volume controls
constexpr int FILE_NAME_SIZE = 64;
constexpr int PATH_SIZE = 4096;
constexpr int HERO_FRAMES_PER_SIDE = 7;
constexpr int HERO_LEFT_FIRST_FRAME = 7;
constexpr int HERO_ANIM_SPEED = 2;
constexpr int CYCLE_LENGTH = 12;
constexpr int32_t CYCLE_STEPS[CYCLE_LENGTH] = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};

// Files already named on stderr. More than the game has files, so none is named twice.
constexpr int REPORTED_MAX = 256;
char reported[REPORTED_MAX][FILE_NAME_SIZE];
int reported_count = 0;

// Asking also records: a name not yet in the list is added, so the next call with it answers true.
bool already_reported(const char* name) {
  for (int i = 0; i < reported_count; ++i) {
    if (std::strcmp(reported[i], name) == 0) return true;
  }
  if (reported_count < REPORTED_MAX) {
    std::snprintf(reported[reported_count++], FILE_NAME_SIZE, "%s", name);
  }
  return false;
}

// One line naming the file (as it sits on disk) and what is wrong with it, once.
void report(const char* game_name, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report(const char* game_name, const char* format, ...) {
  if (already_reported(game_name)) return;
  char shown[PATH_SIZE];
  platform_disk_name(game_name, shown, sizeof shown);
  std::fprintf(stderr, "%s: %s: ", PROGRAM_NAME, shown);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// A problem found with the file itself takes precedence over the general wording. It is passed
// through "%s", so a percent sign in it is not read as a format.
void report_unusable(const char* game_name, const char* not_readable_as) {
  const char* problem = platform_file_problem(game_name);
  report(game_name, "%s", problem ? problem : not_readable_as);
}

// A picture of another size than the one drawn from it would show cropped or in a corner.
void check_size(const char* game_name, const Bitmap& bitmap, int32_t width, int32_t height) {
  // A BMP stores a negative height when its rows run top-down, so -480 counts as 480 here.
  const int32_t w = bitmap.info_header.width, h = std::abs(bitmap.info_header.height);
  if (w != width || h != height) {
    report(game_name, "is %dx%d, the game draws %dx%d", w, h, width, height);
  }
}
}  // namespace

const HeroPictures TITLE_HEROES = {160,
                                   120,
                                   "images\\Marlo\\marlo_r0%i.bmp",
                                   "images\\Marlo\\marlo_l0%i.bmp",
                                   "images\\Wren\\wren_r0%i.bmp",
                                   "images\\Wren\\wren_l0%i.bmp"};
const HeroPictures PLAY_HEROES = {64,
                                  48,
                                  "images\\MarloS\\marlo_r0%i.bmp",
                                  "images\\MarloS\\marlo_l0%i.bmp",
                                  "images\\WrenS\\wren_r0%i.bmp",
                                  "images\\WrenS\\wren_l0%i.bmp"};

bool game_create_sprite(Sprite* sprite, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t frame_count, uint32_t attributes) {
  if (sprite_create(sprite, x, y, width, height, frame_count, attributes, 0, 0, 16)) return true;
  sprite_destroy(sprite);
  return false;
}

namespace {
// Pictures loaded at once: enough to keep the processor's cores busy, few enough that the memory
// they hold at a time stays small. The build gives the number: 1 where the program has no threads.
constexpr int32_t PICTURES_AT_ONCE = MW_PICTURES_AT_ONCE;

// Checks a picture that bitmap_load read, loaded being its result.
bool usable(const Bitmap& bitmap, int32_t loaded, const char* file_name, int32_t width,
            int32_t height) {
  if (!loaded) {
    report_unusable(file_name, "not a picture the game can read");
    return false;
  }
  check_size(file_name, bitmap, width, height);
  if (bitmap.bytes_after_pixels > 0) {
    report(file_name, "%lld bytes after its pixels",
           static_cast<long long>(bitmap.bytes_after_pixels));
  }
  return true;
}

// One record per file. Only the thread that claimed its index writes it, and the calling thread
// reads it after the joins, so it needs no lock.
struct FrameLoad {
  Bitmap bitmap;  // its buffer is released once the frame has its pixels
  int32_t loaded;
  int32_t placed;
};
}  // namespace

bool game_load_picture(Bitmap* bitmap, const char* file_name, int32_t width, int32_t height) {
  // usable takes the bitmap by reference, so it sees the header that bitmap_load filled in,
  // whichever argument is evaluated first.
  return usable(*bitmap, bitmap_load(bitmap, file_name), file_name, width, height);
}

void game_load_frame(Sprite* sprite, const char* file_name, int32_t frame, int32_t cx, int32_t cy,
                     Bitmap* scratch) {
  Bitmap local{};
  Bitmap* bitmap = scratch ? scratch : &local;
  // The picture must reach from its origin to the far edge of the frame: a 64-wide sprite taken at
  // cx 32 expects a picture 96 wide.
  if (!game_load_picture(bitmap, file_name, cx + sprite->width, cy + sprite->height)) return;
  sprite_load_frame(sprite, bitmap, frame, cx, cy, 1);
  bitmap_unload(bitmap);
}

void game_load_frames(Sprite* sprite, const char* const* file_names, int32_t first_frame,
                      int32_t count) {
  count = std::clamp(count, 0, SPRITE_MAX_FRAMES);
  FrameLoad loads[SPRITE_MAX_FRAMES]{};
  std::atomic<int32_t> next{0};
  // The threads copy pixels into the frames' own surfaces through copies of the record; the
  // record itself, and stderr, are left to this thread.
  const Sprite record = *sprite;
  auto work = [&] {
    for (int32_t i; (i = next++) < count;) {
      FrameLoad& load = loads[i];
      load.loaded = bitmap_load(&load.bitmap, file_names[i]);
      if (!load.loaded) continue;
      Sprite copy = record;
      load.placed = sprite_load_frame(&copy, &load.bitmap, first_frame + i, 0, 0, 1);
      bitmap_unload(&load.bitmap);
    }
  };
  std::thread helpers[PICTURES_AT_ONCE];
  for (int32_t h = 0; h < std::min(count, PICTURES_AT_ONCE) - 1; ++h) {
    try {
      helpers[h] = std::thread(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer do the work
    }
  }
  work();
  for (std::thread& helper : helpers) {
    if (helper.joinable()) helper.join();
  }
  for (int32_t i = 0; i < count; ++i) {
    if (usable(loads[i].bitmap, loads[i].loaded, file_names[i], sprite->width, sprite->height) &&
        loads[i].placed) {
      sprite->attributes |= SPRITE_LOADED;
    }
  }
}

void game_load_numbered_frames(Sprite* sprite, const char* pattern, int32_t first_frame,
                               int32_t count, int32_t first_number, Bitmap* scratch) {
  for (int32_t i = 0; i < count; ++i) {
    char name[FILE_NAME_SIZE];
    // File numbers and frame numbers advance together: with first_frame 7 and first_number 1, file
    // 1 goes to frame 7 and file 7 to frame 13. The finished name must fit in 63 characters.
    std::snprintf(name, sizeof name, pattern, first_number + i);
    game_load_frame(sprite, name, first_frame + i, 0, 0, scratch);
  }
}

int32_t game_load_sound(const char* file_name) {
  int32_t id = sound_load_wav(file_name, SOUND_CONTROL_FLAGS);
  if (id < 0) {
    report_unusable(file_name, "not a sound the game can play");
  } else if (wave_data_found < wave_data_promised) {
    report(file_name, "data cut short: %u of %u bytes", wave_data_found, wave_data_promised);
  } else if (wave_bytes_after > 0) {
    report(file_name, "%llu bytes after its RIFF form",
           static_cast<unsigned long long>(wave_bytes_after));
  }
  return id;
}

int32_t game_load_song(const char* file_name) {
  int32_t id = music_load_midi(file_name);
  if (id < 0 && !music_load_refusal_said())
    report_unusable(file_name, "not a song the game can play");
  return id;
}

void game_draw(Sprite* sprite) {
  int32_t f = sprite->curr_frame;
  // The frame number is tested against both the sprite's own count and the array's size before it
  // is used as an index.
  if (f < 0 || f >= sprite->frame_count || f >= SPRITE_MAX_FRAMES || !sprite->frames[f]) return;
  sprite_draw(sprite, back_buffer);
}

void game_animate(Sprite* sprite) {
  // The sequence matters only where the frame bits do not decide first.
  bool plays_sequence = (sprite->attributes & SPRITE_MULTI_ANIM) &&
                        !(sprite->attributes & (SPRITE_SINGLE_FRAME | SPRITE_MULTI_FRAME));
  if (plays_sequence) {
    // curr_animation is range-checked before it indexes the table, and a null entry means that no
    // sequence was installed there.
    int32_t a = sprite->curr_animation;
    if (a < 0 || a >= SPRITE_MAX_ANIMATIONS || !sprite->animations[a]) return;
  }
  sprite_animate(sprite);
}

bool heroes_create(const HeroPictures& p) {
  bool all = true;
  const struct {
    Sprite* sprite;
    const char* right;
    const char* left;
  } heroes[] = {{&marlo_sprite, p.marlo_right, p.marlo_left},
                {&wren_sprite, p.wren_right, p.wren_left}};
  // Each hero has 14 frames, right-facing in 0 to 6 and left-facing in 7 to 13. If one cannot be
  // created, the other is still built.
  for (const auto& h : heroes) {
    if (!game_create_sprite(h.sprite, 1, 1, p.width, p.height, 2 * HERO_FRAMES_PER_SIDE,
                            SPRITE_VISIBLE | SPRITE_MULTI_ANIM)) {
      all = false;
      continue;
    }
    game_load_numbered_frames(h.sprite, h.right, 0, HERO_FRAMES_PER_SIDE, 1);
    game_load_numbered_frames(h.sprite, h.left, HERO_LEFT_FIRST_FRAME, HERO_FRAMES_PER_SIDE, 1);
  }
  return all;
}

void game_load_cycle(Sprite* sprite, int32_t index, int32_t first) {
  if (!sprite->frames[0]) return;  // a sprite that could not be created stays empty
  int32_t entries[CYCLE_LENGTH];
  // With first 7 the entries run 7 to 13 and back down to 8. Stopping one short of the start means
  // a repeat does not show frame 7 twice in a row.
  for (int i = 0; i < CYCLE_LENGTH; ++i) entries[i] = first + CYCLE_STEPS[i];
  sprite_load_animation(sprite, index, CYCLE_LENGTH, entries);
}

// The starting frames 0 and 7 must match where heroes_create put the right and left pictures. Both
// sequences are installed before either is selected.
void heroes_set_up_animation() {
  for (Sprite* hero : {&marlo_sprite, &wren_sprite}) {
    game_load_cycle(hero, ANIM_FACE_RIGHT, 0);
    game_load_cycle(hero, ANIM_FACE_LEFT, HERO_LEFT_FIRST_FRAME);
  }
  sprite_set_animation(&marlo_sprite, ANIM_FACE_LEFT);
  sprite_set_anim_speed(&marlo_sprite, HERO_ANIM_SPEED);
  sprite_set_animation(&wren_sprite, ANIM_FACE_RIGHT);
  sprite_set_anim_speed(&wren_sprite, HERO_ANIM_SPEED);
}
