// The common play rules: every level's play frame runs the same steps in the same order, and
// each level supplies only what is its own.
#pragma once

#include <cstdint>

#include "graphics/sprite.h"

struct LevelRules {
  // True when the hero is under water this frame (Marlo), else above it (Wren).
  bool (*hero_under_water)();
  // Unpaused frames only, after the hero has been animated: the level's own animation, its
  // enemies' moves, its catch and goal tests (reading player_x and player_y before the move).
  void (*play)();
  // Frames that are neither lost nor won, paused or not, after the hero has been drawn: the
  // level's visible enemies and untaken goals.
  void (*draw)();
  // Whether Ctrl stops the hero.
  bool stop_key;
  // Every frame, after the move: the level's screen edges.
  void (*edges)();
  // After a win, when leaving is asked: the next level's set-up.
  void (*after_win)();
};

// The hero chosen for this frame, and the one not chosen.
extern Sprite* hero;
extern Sprite* other_hero;

int32_t play_frame(const LevelRules& level);

// A level in play stands paused (not its win or lose picture, which are paused too): the banner
// shows and the song waits.
bool play_paused();

// Whether the hero's box (player_x, player_y, and the hero's width and height) reaches strictly
// into the open rectangle (left, right) x (top, bottom).
bool hero_overlaps(int32_t left, int32_t right, int32_t top, int32_t bottom);
// Whether the hero touches the goal marker where it now stands.
bool marker_touch();

// What a set-up from Level 3 on clears: paused, advance_requested, won and the four goal flags
// (lost is each level's own choice).
void play_clear_flags();

// The outcomes a level's tests lead to.
void play_caught();
void play_all_goals_taken();

// Screen-edge wraps, each true when it applied. The vertical wrap keeps the picture; the
// horizontal one is every level's.
bool wrap_vertical();
bool wrap_horizontal();
