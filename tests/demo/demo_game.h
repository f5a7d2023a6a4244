// Whole games recorded and replayed in scripted mode, for the demo tests and for recording the
// demo kept in the repository. Each runs in a process of its own, as the game runs once a process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/demo/demo.h"

// What a recording or a replay ended with: the summary line (frames, final screen, checksums) and
// the messages it gave.
struct DemoRun {
  bool ok = false;  // recording: the game played as planned and the demo was written whole;
                    // replay: platform_end_demo's answer
  int exit_code = -1;
  int passes = 0;          // pump passes run
  int ended_at_pass = -1;  // the pass in which the demo ended
  int32_t noted = 0;       // what a replay's between_passes chose to keep
  std::string line;
  std::string messages;
};

// The scripted player's game, recorded into path: a lost Level 1 first, then `levels` levels won
// in turn (0 to 5), with a pause and a switch to a window and back on the way, and Quit from the
// title, at the speed and with the captions the settings give. When the player could not play it,
// ok is false and messages says why.
DemoRun record_demo_game(const char* path, int levels, DemoSettings settings = {});

// Replays path until the game quits (at most max_passes passes), with the speed and captions of
// its header as the program takes them. Before each pass,
// between_passes (if given) may set scripted keys, as a player at the real keyboard would.
using BetweenPasses = void (*)(int pass, DemoRun* run);
DemoRun replay_demo(const char* path, bool fast, int max_passes,
                    BetweenPasses between_passes = nullptr);
