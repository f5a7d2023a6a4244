// The command line: what the options asked for, and the one parse that reads them from a table.
#pragma once

#include <cstdio>

struct Options {
  bool help = false;
  bool version = false;
  bool windowed = false;                    // start in a window instead of full screen
  int window_scale = 0;                     // the window's size in times 640x480; 0: not asked
  const char* settings = nullptr;           // the settings file, in place of the usual one
  bool write_settings = false;              // write the default settings file and exit
  bool keys = false;                        // show the keys in force and exit
  const char* record = nullptr;             // the demo to write
  const char* replay = nullptr;             // the demo to play back
  bool replay_fast = false;                 // unthrottled
  const char* window_scale_text = nullptr;  // as given, checked after the parse
  int speed = 0;                            // percent of full speed; 0: not asked
  bool captions = false;                    // spoken lines shown on screen too
  char warning[128] = "";                   // a value the game did not take
};

// The exit codes the command line itself gives.
constexpr int EXIT_USAGE = 2;
// What options_handle returns when the game is to start.
constexpr int OPTIONS_RUN_GAME = -1;

// Reads argv[1..argc-1] into *out. Returns false, with a one-line reason in error, on an unknown
// option, a missing or unexpected value, or an argument that is not an option. A speed the game
// does not play at is named in out->warning and left out.
bool options_parse(int argc, char** argv, Options* out, char* error, size_t error_size);

// The usage text, one line per option, from the same table the parse reads.
void options_print_usage(FILE* to);

// The whole command line: parses, answers --help and --version on out, a fault on err (the reason
// and the usage) and a warning on err. Returns the exit code when the program is to end now, else
// OPTIONS_RUN_GAME.
int options_handle(int argc, char** argv, Options* options, FILE* out, FILE* err);
