// The game state's checksum and the name of the screen, for the end of a demo.
#include <cstdio>

#include "game/play.h"
#include "game/random.h"
#include "game/records.h"
#include "game/state.h"

namespace {
// The 64-bit FNV-1a offset basis and prime. Other values would change every checksum.
constexpr uint64_t HASH_START = 0xcbf29ce484222325u, HASH_PRIME = 0x100000001b3u;

struct Hash {
  uint64_t value = HASH_START;
  void add(int64_t v) {
    // Feeds all eight bytes, lowest first, whatever the width of the source field, so the result
    // does not depend on the machine's byte order. The unsigned product wraps modulo 2^64.
    for (int i = 0; i < 8; ++i) value = (value ^ uint8_t(uint64_t(v) >> (8 * i))) * HASH_PRIME;
  }
  template <typename T, size_t N>
  void add(const T (&values)[N]) {
    for (const T& v : values) add(int64_t(v));
  }
};

// What a sprite keeps between frames: where it is, what it shows, its animation and its
// counters; not the memory its pictures sit in.
void add_sprite(Hash* h, const Sprite& s) {
  // Each step hashes the result of the last, so reordering, adding or dropping a field here
  // changes the checksum even for an unchanged game.
  for (int64_t v : {int64_t(s.state), int64_t(s.anim_state), int64_t(s.attributes), int64_t(s.x),
                    int64_t(s.y), int64_t(s.width), int64_t(s.height), int64_t(s.curr_frame),
                    int64_t(s.frame_count), int64_t(s.curr_animation), int64_t(s.anim_counter),
                    int64_t(s.anim_index), int64_t(s.anim_speed)})
    h->add(v);
  h->add(s.counters);
  h->add(s.int_vars);
  h->add(s.spare_vars);
}
}  // namespace

uint64_t game_state_checksum() {
  Hash h;
  // The hero pointer goes in as a yes or no, since an address can differ between runs.
  for (int64_t v :
       {int64_t(game_state), int64_t(paused), int64_t(lost), int64_t(won),
        int64_t(advance_requested), int64_t(goal1_taken), int64_t(goal2_taken),
        int64_t(goal3_taken), int64_t(goal4_taken), int64_t(menu_choice), int64_t(frame_start_tick),
        int64_t(player_x), int64_t(player_y), int64_t(player_dir), int64_t(hero == &marlo_sprite),
        int64_t(game_rand_state())})
    h.add(v);
  for (const Sprite* s : {&marlo_sprite, &wren_sprite, &backdrop, &markers, &digits})
    add_sprite(&h, *s);
  for (const Sprite& s : actors) add_sprite(&h, s);
  for (const WandererTable* t : {&wanderer_x, &wanderer_y, &wanderer_dir})
    for (int32_t v : *t) h.add(v);
  return h.value;
}

const char* game_screen_name() {
  // Level names share this buffer, so the next call made during a level overwrites the text
  // returned earlier.
  static char name[32];
  if (game_state == STATE_TITLE) return "title";
  if (!state_is_level(game_state)) return "none";
  // With both flags set, won hides lost: STATE_LEVEL1 + 2 then reads "level 3, won".
  std::snprintf(name, sizeof name, "level %d%s", int(game_state - STATE_LEVEL1 + 1),
                won    ? ", won"
                : lost ? ", lost"
                       : "");
  return name;
}
