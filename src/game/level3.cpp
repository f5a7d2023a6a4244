// Level 3: a plane over the city and a submarine under it, a good and an evil worm on each side
// of the water line, and one marker at the top of the city and one at the bottom of the water.
// The hero dives from the city's bottom into the water's top; the city's top and the water's
// bottom are walls.
#include <limits>

#include "audio/sound.h"
#include "game/assets.h"
#include "game/levels.h"
#include "game/play.h"
#include "game/random.h"
#include "game/records.h"
#include "game/state.h"

namespace {
Sprite& plane = actors[0];
Sprite& submarine = actors[1];
Sprite& city_good_worm = actors[2];
Sprite& water_good_worm = actors[3];
Sprite& city_evil_worm = actors[4];
Sprite& water_evil_worm = actors[5];

constexpr int32_t CITY = PICTURE_LEVEL3_ABOVE;
constexpr int32_t WATER = PICTURE_LEVEL3_UNDER;

constexpr int32_t START_X = 288, START_Y = 216;
constexpr uint32_t ACTOR_ATTRIBUTES = SPRITE_VISIBLE | SPRITE_MULTI_ANIM;
constexpr int32_t ANIM_SPEED = 5;

// Both craft hold 7 right-facing then 7 left-facing frames; the animation playing is also the
// way the craft travels.
constexpr int32_t CRAFT_WIDTH = 160, PLANE_HEIGHT = 56, SUBMARINE_HEIGHT = 120;
constexpr int32_t CRAFT_FRAMES_PER_SIDE = 7, CRAFT_FRAMES = 2 * CRAFT_FRAMES_PER_SIDE;
constexpr int32_t CRAFT_LEFT = 0, CRAFT_RIGHT = 1;
constexpr int32_t PLANE_START_X = 1, PLANE_START_Y = 50;
constexpr int32_t SUBMARINE_START_X = 480, SUBMARINE_START_Y = 360;
constexpr int32_t CRAFT_STEP = 9;
constexpr int32_t CRAFT_LEFT_END = 0, CRAFT_RIGHT_END = 480;  // turned back at or past these

constexpr int32_t WORM_WIDTH = 64, WORM_HEIGHT = 48, WORM_FRAMES = 7;
constexpr int32_t WORM_ANIMATION = 0;
// The worms' int_vars: the step_and_wrap heading, and for good worms the frames held and
// whether held.
constexpr int WORM_HEADING = 0, HELD_FRAMES = 1, HELD = 2;
constexpr int32_t TURN_ODDS = 100;  // a worm turns when a draw leaves 1 by this
constexpr int32_t TURN_DRAW = 1;
constexpr int32_t HEADINGS = 4;

constexpr int32_t MARKER_X = 288;
constexpr int32_t GOAL_LEFT = 293, GOAL_RIGHT = 352;  // the hero's span must reach between these

constexpr int32_t BELOW_BOTTOM = 480;  // y at or past which the hero dives out of the city
constexpr int32_t ABOVE_TOP = -50;     // y at or past which it surfaces out of the water
constexpr int32_t CITY_TOP_WALL = 0, WATER_BOTTOM_WALL = 432;

// What lives on one picture: its craft, its two worms and its marker.
struct Side {
  int32_t picture;
  Sprite* craft;
  Sprite* good_worm;  // while held, the craft does not travel
  Sprite* evil_worm;
  uint8_t* goal;  // once taken, the craft does not travel again
  int32_t hold_frames;
  int32_t face_top, face_bottom;  // a hero with y strictly between these is faced
  int32_t hit_left, hit_right;    // within the craft's picture, the span that catches
  int32_t hit_top, hit_bottom;    // and the band of the hero's y, exclusive
  int32_t marker_y;
  int32_t goal_top, goal_bottom;
};
const Side SIDES[] = {
    {.picture = CITY,
     .craft = &plane,
     .good_worm = &city_good_worm,
     .evil_worm = &city_evil_worm,
     .goal = &goal1_taken,
     .hold_frames = 150,
     .face_top = 55,
     .face_bottom = 100,
     .hit_left = 10,
     .hit_right = 150,
     .hit_top = 55,
     .hit_bottom = 100,
     .marker_y = 1,
     .goal_top = 5,
     .goal_bottom = 48},
    // The submarine faces a hero anywhere below the top of its band.
    {.picture = WATER,
     .craft = &submarine,
     .good_worm = &water_good_worm,
     .evil_worm = &water_evil_worm,
     .goal = &goal2_taken,
     .hold_frames = 200,
     .face_top = 360,
     .face_bottom = std::numeric_limits<int32_t>::max(),
     .hit_left = 24,
     .hit_right = 136,
     .hit_top = 360,
     .hit_bottom = 460,
     .marker_y = 432,
     .goal_top = 437,
     .goal_bottom = 474},
};
const Side& city = SIDES[0];
const Side& water = SIDES[1];

Sprite* const WANDERERS[] = {&city_good_worm, &water_good_worm, &city_evil_worm, &water_evil_worm};

bool showing(int32_t picture) { return backdrop.curr_frame == picture; }
bool in_water() { return showing(WATER); }

// Frames first .. first + 6 in order, for a sprite that was created.
void load_run(Sprite* sprite, int32_t index, int32_t first) {
  if (!sprite->frames[0]) return;
  int32_t entries[CRAFT_FRAMES_PER_SIDE];
  for (int32_t i = 0; i < CRAFT_FRAMES_PER_SIDE; ++i) entries[i] = first + i;
  sprite_load_animation(sprite, index, CRAFT_FRAMES_PER_SIDE, entries);
}

void craft_create(Sprite* craft, int32_t x, int32_t y, int32_t height, const char* right,
                  const char* left, int32_t animation) {
  if (game_create_sprite(craft, x, y, CRAFT_WIDTH, height, CRAFT_FRAMES, ACTOR_ATTRIBUTES)) {
    game_load_numbered_frames(craft, right, 0, CRAFT_FRAMES_PER_SIDE, 1);
    game_load_numbered_frames(craft, left, CRAFT_FRAMES_PER_SIDE, CRAFT_FRAMES_PER_SIDE, 1);
  }
  load_run(craft, CRAFT_RIGHT, 0);
  load_run(craft, CRAFT_LEFT, CRAFT_FRAMES_PER_SIDE);
  sprite_set_animation(craft, animation);
  sprite_set_anim_speed(craft, ANIM_SPEED);
}

// The city's worm and, sharing its frames, the water's.
void worm_create(Sprite* worm, Sprite* clone, const char* pattern) {
  if (game_create_sprite(worm, 1, 1, WORM_WIDTH, WORM_HEIGHT, WORM_FRAMES, ACTOR_ATTRIBUTES)) {
    game_load_numbered_frames(worm, pattern, 0, WORM_FRAMES, 1);
  }
  game_load_cycle(worm, WORM_ANIMATION, 0);
  sprite_set_animation(worm, WORM_ANIMATION);
  sprite_set_anim_speed(worm, ANIM_SPEED);
  sprite_clone(worm, clone);
  sprite_set_animation(clone, WORM_ANIMATION);
  sprite_set_anim_speed(clone, ANIM_SPEED);
}

void craft_travel(const Side& s) {
  if (s.good_worm->int_vars[HELD] == 1 || *s.goal) return;
  s.craft->x += s.craft->curr_animation == CRAFT_RIGHT ? CRAFT_STEP : -CRAFT_STEP;
}

void craft_turn_at_ends(const Side& s) {
  Sprite* c = s.craft;
  if (c->x <= CRAFT_LEFT_END && c->curr_animation == CRAFT_LEFT)
    sprite_set_animation(c, CRAFT_RIGHT);
  if (c->x >= CRAFT_RIGHT_END && c->curr_animation == CRAFT_RIGHT)
    sprite_set_animation(c, CRAFT_LEFT);
}

void craft_face_hero(const Side& s) {
  if (!(player_y > s.face_top && player_y < s.face_bottom && showing(s.picture))) return;
  const int32_t facing = player_x < s.craft->x ? CRAFT_LEFT : CRAFT_RIGHT;
  if (s.craft->curr_animation != facing) sprite_set_animation(s.craft, facing);
}

void worm_wander(Sprite* worm) {
  if (game_rand() % TURN_ODDS == TURN_DRAW) worm->int_vars[WORM_HEADING] = game_rand() % HEADINGS;
  if (worm->int_vars[HELD] != 1) step_and_wrap(worm->int_vars[WORM_HEADING], &worm->x, &worm->y);
}

bool craft_catches(const Side& s) {
  const int32_t x = s.craft->x;
  return player_x + hero->width > x + s.hit_left && player_x < x + s.hit_right &&
         player_y < s.hit_bottom && player_y > s.hit_top && showing(s.picture);
}

void play() {
  game_animate(&markers);
  for (Sprite& a : actors) game_animate(&a);
  for (const Side& s : SIDES) craft_travel(s);
  for (const Side& s : SIDES) craft_turn_at_ends(s);
  for (const Side& s : SIDES) craft_face_hero(s);
  for (Sprite* w : WANDERERS) worm_wander(w);

  // A touch holds a good worm; it comes free once held for its count of frames.
  for (const Side& s : SIDES) {
    int32_t* vars = s.good_worm->int_vars;
    vars[HELD_FRAMES] = vars[HELD] == 1 ? vars[HELD_FRAMES] + 1 : 0;
  }
  for (const Side& s : SIDES) {
    if (boxes_overlap(s.good_worm->x, s.good_worm->y, player_x, player_y) && showing(s.picture)) {
      s.good_worm->int_vars[HELD] = 1;
    }
  }
  for (const Side& s : SIDES) {
    if (s.good_worm->int_vars[HELD_FRAMES] == s.hold_frames) s.good_worm->int_vars[HELD] = 0;
  }

  // A catch shows the lose picture, which none of the later tests match.
  for (const Side& s : SIDES) {
    if (boxes_overlap(s.evil_worm->x, s.evil_worm->y, player_x, player_y) && showing(s.picture)) {
      play_caught();
    }
  }
  for (const Side& s : SIDES) {
    if (craft_catches(s)) play_caught();
  }
  for (const Side& s : SIDES) {
    if (hero_overlaps(GOAL_LEFT, GOAL_RIGHT, s.goal_top, s.goal_bottom) && showing(s.picture)) {
      *s.goal = 1;
    }
  }
  if (goal1_taken && goal2_taken) play_all_goals_taken();
}

void draw() {
  const Side& s = showing(CITY) ? city : water;
  game_draw(s.craft);
  game_draw(s.good_worm);
  game_draw(s.evil_worm);
  sprite_set_pos(&markers, MARKER_X, s.marker_y);
  if (!*s.goal) game_draw(&markers);
}

// Diving and surfacing change the picture; the side edges wrap; the city's top and the water's
// bottom hold the hero.
void edges() {
  if (player_y >= BELOW_BOTTOM && showing(CITY)) {
    player_y = ABOVE_TOP;
    backdrop.curr_frame = WATER;
    return;
  }
  if (player_y <= ABOVE_TOP && showing(WATER)) {
    player_y = BELOW_BOTTOM;
    backdrop.curr_frame = CITY;
    return;
  }
  if (wrap_horizontal()) return;
  if (player_y <= CITY_TOP_WALL && showing(CITY)) {
    player_y = CITY_TOP_WALL;
  } else if (player_y >= WATER_BOTTOM_WALL && showing(WATER)) {
    player_y = WATER_BOTTOM_WALL;
  }
}

void after_win() { next_level_setup(STATE_LEVEL4); }

constexpr LevelRules LEVEL3 = {in_water, play, draw, true, edges, after_win};
}  // namespace

void level3_setup() {
  sound_delete(level_sound);
  level_sound = game_load_sound("SOUNDS\\beatL3.wav");
  backdrop.curr_frame = CITY;
  sprite_destroy(&submarine);  // Level 2's clone first: it only points at the worm's frames
  sprite_destroy(&plane);
  play_clear_flags();
  // A Level 2 frame that both caught the hero and took the last good worm leaves lost set; kept,
  // it would hide every sprite of this level.
  lost = 0;
  game_state = STATE_LEVEL3;
  player_x = START_X;
  player_y = START_Y;
  craft_create(&plane, PLANE_START_X, PLANE_START_Y, PLANE_HEIGHT, "images\\Plane\\planeR0%i.bmp",
               "images\\Plane\\planeL0%i.bmp", CRAFT_RIGHT);
  craft_create(&submarine, SUBMARINE_START_X, SUBMARINE_START_Y, SUBMARINE_HEIGHT,
               "images\\Submarine\\subR0%i.bmp", "images\\Submarine\\subL0%i.bmp", CRAFT_LEFT);
  worm_create(&city_good_worm, &water_good_worm, "images\\worm\\good0%i.bmp");
  worm_create(&city_evil_worm, &water_evil_worm, "images\\worm\\evil0%i.bmp");
  player_dir = DIR_NONE;
}

int32_t level3_frame() { return play_frame(LEVEL3); }
