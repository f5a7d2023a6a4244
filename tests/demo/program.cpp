/*
 * Runs the game binary as a child process and collects its results through files in one shared
 * temporary folder. run_game blocks until the game is over; game_start returns at once, and the
 * caller then polls game_ended, signalling in between. A later run overwrites the files of an
 * earlier one, so results are read into strings as soon as a game ends. The demo functions work in
 * memory, demo_of building the bytes that demo_frames takes apart.
 */
#include "program.h"
#include "platform/demo/demo.h"
#include "platform/demo/demo_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string temp_dir() {
  static std::string dir;
  if (dir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "demo-program-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the pattern must be a writable string.
    dir = mkdtemp(pattern.data());
    std::atexit([] { std::filesystem::remove_all(dir); });  // the test's folder goes with it
  }
  return dir;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

Ran run_game(const std::string& args) {
  const std::string out = temp_dir() + "/out", err = temp_dir() + "/err";
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" MW_GAME_BINARY "' " +
                              args + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  Ran r;
  // A game killed by signal 11 gives 139 whether the shell reports it as an exit code or dies of
  // it itself.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read_text(out);
  r.err = read_text(err);
  return r;
}

Game game_start(const Launch& launch) {
  Game game;
  game.out = temp_dir() + "/game.out";
  game.err = temp_dir() + "/game.err";
  std::filesystem::remove(game.out);  // what an earlier game left
  std::vector<const char*> argv = {launch.binary.c_str()};
  for (const std::string& a : launch.args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  game.pid = fork();
  if (game.pid != 0) return game;
  setpgid(0, 0);  // a group of its own, which a signal reaches whole (a wrapping shell too)
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // putenv keeps the pointer, so launch must live until execv. Coming after the setenv calls, an
  // entry can replace a dummy driver.
  for (const std::string& e : launch.env) putenv(const_cast<char*>(e.c_str()));
  const int out = launch.out_fd >= 0 ? launch.out_fd
                                     : open(game.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, 1);
  dup2(open(game.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
  if (launch.file_limit != RLIM_INFINITY) {
    const rlimit limit{launch.file_limit, launch.file_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Both the limit and an ignored signal survive execv; by default the signal would kill the
    // game.
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
  }
  execv(argv[0], const_cast<char* const*>(argv.data()));
  // Unlike exit, _exit skips the atexit handler, which would remove the folder the parent still
  // uses.
  _exit(127);
}

bool game_ended(Game* game, Ran* ran) {
  int status = 0;
  if (waitpid(game->pid, &status, WNOHANG) != game->pid) return false;
  ran->code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran->out = read_text(game->out);
  ran->err = read_text(game->err);
  // The reaped pid may be reused, and -1 makes game_signal do nothing.
  game->pid = -1;
  return true;
}

void game_signal(const Game& game, int signal) {
  // Without the guard, a pid of -1 would be negated to 1 and signal process 1.
  if (game.pid > 0) kill(-game.pid, signal);
}

bool catches(pid_t pid, int signal) {
  std::istringstream status(read_text("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    // The mask is hexadecimal with signal n at bit n - 1: SIGTERM, 15, is bit 14, or 4000.
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

std::vector<DemoFrame> demo_frames(const std::string& demo, std::vector<size_t>* ends) {
  std::vector<DemoFrame> frames;
  if (demo.empty()) return frames;
  FILE* f = fmemopen(const_cast<char*>(demo.data()), demo.size(), "rb");
  DemoReader reader{f, 0, {}};
  DemoHeader header;
  if (demo_read_header(&reader, &header) == DEMO_READ_OK) {
    DemoFrame frame;
    while (demo_read_frame(&reader, &frame) == DEMO_READ_OK) {
      frames.push_back(frame);
      // The offset just past frame i, so the demo cut there keeps i + 1 whole frames.
      if (ends) ends->push_back(size_t(std::ftell(f)));
    }
  }
  std::fclose(f);
  return frames;
}

std::vector<size_t> frame_ends(const std::string& demo) {
  std::vector<size_t> ends;
  demo_frames(demo, &ends);
  return ends;
}

std::string demo_of(const std::vector<DemoFrame>& frames, bool complete, DemoSettings settings) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&bytes, &size);
  demo_write_header(out, MW_VERSION, settings);
  for (const DemoFrame& f : frames) demo_write_frame(out, f);
  if (complete) demo_write_end(out, uint32_t(frames.size()));
  // Closing flushes the stream and settles bytes and size; the buffer is then ours to free.
  std::fclose(out);
  std::string demo(bytes, size);
  std::free(bytes);
  return demo;
}
