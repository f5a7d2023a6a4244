// The real binary seen from outside, with SDL's dummy drivers: started, watched, and its exit
// code, stdout and stderr taken; demo files read and written frame by frame.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/demo/demo.h"
#include "platform/demo/demo_file.h"

struct Ran {
  int code;  // the exit code, or 128 and the signal that ended it
  std::string out, err;
};

// A folder of the test process's own, removed at its exit.
std::string temp_dir();
std::string read_text(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

// The game with these arguments (a shell's words), run to its end.
Ran run_game(const std::string& args);

struct Launch {
  std::vector<std::string> args;
  std::vector<std::string> env;  // NAME=value, beside SDL's dummy drivers
  std::string binary = MW_GAME_BINARY;
  int out_fd = -1;  // stdout, in place of a file of the folder
  rlim_t file_limit = RLIM_INFINITY;
};
struct Game {
  pid_t pid = -1;
  std::string out, err;  // the files of its stdout (unless given) and stderr
};
Game game_start(const Launch& launch);
// Whether it has ended, without waiting; then its code and output in *ran.
bool game_ended(Game* game, Ran* ran);
// Sends the signal to the game and to whatever it started or started it in its group.
void game_signal(const Game& game, int signal);
// Whether the process has a handler for the signal in place.
bool catches(pid_t pid, int signal);

// The demo's whole frames, and where each ends.
std::vector<DemoFrame> demo_frames(const std::string& demo, std::vector<size_t>* ends = nullptr);
std::vector<size_t> frame_ends(const std::string& demo);
// A demo of these frames, with an end record when complete.
std::string demo_of(const std::vector<DemoFrame>& frames, bool complete,
                    DemoSettings settings = {});
