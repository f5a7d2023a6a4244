// The game against the bare SDL program (bare_present), each on a bare X server of its own at the
// same time, both on the display path the game chooses on this machine, the bare program playing
// the game's song as the game does. The game is taken to a scene by keys sent to its X server: the
// title, Level 1's play (the hero heading right, the bear after it) or Level 1 paused. For each:
// processor time of the program and of its X server (what the whole machine pays for the
// picture), peak resident memory, exec to the first frame on screen, and the intervals between
// presents (recorded by the preloaded present trace): between the presents' returns, which take
// in how long the X server is in answering, and between their calls, the moments each frame is
// handed over, within the measured time. A frame that changes nothing is not presented, so the
// intervals count only where every frame moves.
//
//   display_benchmark GAME BARE TRACE_LIBRARY [--seconds N] [--runs N] [--size WxH] [--path P]
//                     [--scenes title,level1,paused] [--song FILE] [--game-arg ARG]...
//
// --path gives the bare program's path instead of the game's choice (for a game that has none);
// each --game-arg is handed to the game (--game-arg --speed=50 times a slower game's frames).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/video/display_path.h"
#include "present_trace.h"
#include "x_session.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(30);
constexpr auto STEADY_AFTER =
    std::chrono::seconds(1);  // start-up is left out of the steady figures

struct Program {
  const char* name = "";
  std::string display, screen;  // screen: WxH
  pid_t server = -1;
  std::string trace;
  std::string home;  // the game's own, new each run: no state or settings carried between runs
  std::vector<std::string> argv;
  pid_t pid = -1;
  XWatch* watch = nullptr;
  int64_t exec_ns = 0, first_frame_ns = 0;
  int64_t steady_from_ns = 0, steady_to_ns = 0;  // the scene's measured time
  double steady_cpu_s = 0;  // from STEADY_AFTER past both first frames to the close
  double server_cpu_s = 0;  // its X server's, over the same time
  double cpu_s = 0;         // the whole run, as the system accounts it
  long peak_rss_kb = 0;
  int status = 0;
  std::vector<double> intervals_ms;       // between presents' returns
  std::vector<double> call_intervals_ms;  // between presents' calls
  int64_t renderer_presents = 0, surface_presents = 0;
  int64_t mark_ns[MARK_KINDS] = {};  // the first of each kind
};

int64_t now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The time a running process's threads have spent on a processor, from /proc, in seconds: the
// scheduler's count in nanoseconds, where the user and system times come in 10 ms ticks.
double cpu_seconds(pid_t pid) {
  int64_t ns = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    int64_t on_cpu = 0;
    if (in >> on_cpu) ns += on_cpu;
  }
  return double(ns) / 1e9;
}

void start(Program* p, const char* preload) {
  p->exec_ns = now_ns();
  p->pid = fork();
  if (p->pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // nothing outlives the benchmark, however it ends
    setenv("DISPLAY", p->display.c_str(), 1);
    setenv("LD_PRELOAD", preload, 1);
    setenv("MW_PRESENT_TRACE", p->trace.c_str(), 1);
    if (!p->home.empty()) {
      setenv("HOME", p->home.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
      unsetenv("XDG_STATE_HOME");
    }
    std::vector<char*> args;
    for (std::string& a : p->argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
}

// The intervals between the records within the scene's measured time.
std::vector<double> intervals_within(const std::vector<PresentRecord>& records, int64_t from_ns,
                                     int64_t to_ns) {
  std::vector<double> intervals;
  for (size_t i = 1; i < records.size(); ++i)
    if (records[i - 1].ns >= from_ns && records[i].ns <= to_ns)
      intervals.push_back(double(records[i].ns - records[i - 1].ns) / 1e6);
  return intervals;
}

void read_trace(Program* p) {
  std::ifstream in(p->trace, std::ios::binary);
  std::vector<PresentRecord> returns, calls;
  PresentRecord r;
  while (in.read(reinterpret_cast<char*>(&r), sizeof r)) {
    if (r.kind >= MARK_LOADED && r.kind < MARK_KINDS) {
      if (!p->mark_ns[r.kind]) p->mark_ns[r.kind] = r.ns;
    } else if (r.kind == PRESENT_CALLED) {
      calls.push_back(r);
    } else {
      returns.push_back(r);
      (r.kind == PRESENT_RENDERER ? p->renderer_presents : p->surface_presents)++;
    }
  }
  p->intervals_ms = intervals_within(returns, p->steady_from_ns, p->steady_to_ns);
  p->call_intervals_ms = intervals_within(calls, p->steady_from_ns, p->steady_to_ns);
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q / 100.0 * double(v.size())))];
}

double median(std::vector<double> v) { return percentile(std::move(v), 50); }

// Ends whatever of the run is left, when it went wrong.
void stop(Program* p) {
  if (p->pid > 0) {
    kill(p->pid, SIGKILL);
    waitpid(p->pid, nullptr, 0);
    p->pid = -1;
  }
  x_watch_close(p->watch);
  p->watch = nullptr;
}

// Keys for the game's X server, as a player presses them.
void keys(const Program& p, const char* what) {
  run("DISPLAY=" + p.display + " xdotool mousemove 10 10 key " + what);
}

// Takes the game from its title to the scene.
void go_to(const Program& game, const std::string& scene) {
  if (scene == "title") return;
  keys(game, "Return");  // to Level 1
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  keys(game, scene == "paused" ? "p" : "Right");
}

// One run of both. Returns an empty string, or what went wrong.
std::string run_both(Program* game, Program* bare, const char* preload, int seconds,
                     const std::string& scene) {
  for (Program* p : {game, bare}) {
    setenv("DISPLAY", p->display.c_str(), 1);
    p->watch = x_watch_open();
    if (!p->watch) return std::string("no X server at ") + p->display;
  }
  start(game, preload);
  start(bare, preload);
  for (auto deadline = Clock::now() + PATIENCE; !game->first_frame_ns || !bare->first_frame_ns;) {
    if (Clock::now() > deadline) return "no first frame within 30 s";
    for (Program* p : {game, bare})
      if (!p->first_frame_ns && x_watch_screen_shows_something(p->watch))
        p->first_frame_ns = now_ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  go_to(*game, scene);
  std::this_thread::sleep_for(STEADY_AFTER);
  double before[2][2];
  for (int i = 0; Program * p : {game, bare}) {
    p->steady_from_ns = now_ns();
    before[i][0] = cpu_seconds(p->pid);
    before[i++][1] = cpu_seconds(p->server);
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  for (int i = 0; Program * p : {game, bare}) {
    p->steady_cpu_s = cpu_seconds(p->pid) - before[i][0];
    p->server_cpu_s = cpu_seconds(p->server) - before[i++][1];
    p->steady_to_ns = now_ns();
  }
  std::string wrong;
  // Full screen, as a new player has it: a window remembered from another run would not be.
  const std::string geometry =
      run("DISPLAY=" + game->display + " xdotool search --class MANDW_CLASS getwindowgeometry");
  if (geometry.find("Geometry: " + game->screen + "\n") == std::string::npos)
    wrong = "the game's window is not the screen: " + geometry;
  for (Program* p : {game, bare}) {
    unsigned long window = 0;  // the last one mapped: a program may have made its window again
    while (unsigned long next = x_watch_mapped_window(p->watch, std::chrono::milliseconds(0)))
      window = next;
    if (!window || !x_watch_send_close(p->watch, window))
      wrong = std::string(p->name) + ": no window to close";
  }
  for (Program* p : {game, bare}) {
    rusage usage{};
    for (auto deadline = Clock::now() + PATIENCE;
         wait4(p->pid, &p->status, WNOHANG, &usage) == 0;) {
      if (Clock::now() > deadline) kill(p->pid, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    p->pid = -1;
    p->cpu_s = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    p->peak_rss_kb = usage.ru_maxrss;
    read_trace(p);
    if (!WIFEXITED(p->status) || WEXITSTATUS(p->status) != 0)
      wrong = std::string(p->name) + " did not end with code 0";
  }
  return wrong;
}

std::string run_once(Program* game, Program* bare, const char* preload, int seconds,
                     const std::string& scene) {
  std::string wrong = run_both(game, bare, preload, seconds, scene);
  stop(game);
  stop(bare);
  return wrong;
}

const char* path_name(DisplayPath path) {
  return path == DISPLAY_PATH_OPENGL ? "opengl" : "surface";
}

// The path the game takes here, asked as the game asks it, on the game's X server.
DisplayPath game_path(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  DisplayPath path =
      display_path_without_probe(getenv(DISPLAY_PATH_VARIABLE), os_gpu_device_present());
  if (path == DISPLAY_PATH_ASK) {
    platform_init(PLATFORM_REAL);
    path = display_path_for_renderer(os_renderer_probe_finish(os_renderer_probe_start()).c_str());
    platform_shutdown();
  }
  return path;
}

void print_row(const char* what, const std::vector<double>& game, const std::vector<double>& bare,
               const char* unit, bool difference) {
  std::vector<double> ratio;
  for (size_t i = 0; i < game.size(); ++i)
    ratio.push_back(difference ? game[i] - bare[i] : game[i] / bare[i]);
  auto range = [](const std::vector<double>& v) {
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    char text[64];
    snprintf(text, sizeof text, "%.3g (%.3g-%.3g)", median(v), *lo, *hi);
    return std::string(text);
  };
  printf("%-34s %-24s %-24s %s%s %s\n", what, range(game).c_str(), range(bare).c_str(),
         difference ? "+" : "x", range(ratio).c_str(), unit);
}

// What the runs of one scene gathered: [0] the game, [1] the bare program.
struct Gathered {
  std::vector<double> cpu[2], steady[2], server[2], machine[2], rss[2], first[2];
  // The intervals' percentiles, between the presents' returns and between their calls.
  struct Spread {
    std::vector<double> p1[2], p50[2], p99[2], worst[2];
    void add(int i, const std::vector<double>& intervals) {
      p1[i].push_back(percentile(intervals, 1));
      p50[i].push_back(percentile(intervals, 50));
      p99[i].push_back(percentile(intervals, 99));
      worst[i].push_back(percentile(intervals, 100));
    }
    void print(const char* what) const {
      const std::string w = what;
      print_row((w + " p1 (ms)").c_str(), p1[0], p1[1], "", false);
      print_row((w + " p50 (ms)").c_str(), p50[0], p50[1], "", false);
      print_row((w + " p99 (ms)").c_str(), p99[0], p99[1], "", false);
      print_row((w + " max (ms)").c_str(), worst[0], worst[1], "", false);
    }
  } returned, called;
  std::vector<double> marks[2][MARK_KINDS];

  void add(int i, const Program& p, int seconds) {
    cpu[i].push_back(p.cpu_s);
    steady[i].push_back(100.0 * p.steady_cpu_s / seconds);
    server[i].push_back(100.0 * p.server_cpu_s / seconds);
    machine[i].push_back(100.0 * (p.steady_cpu_s + p.server_cpu_s) / seconds);
    rss[i].push_back(double(p.peak_rss_kb) / 1024.0);
    first[i].push_back(double(p.first_frame_ns - p.exec_ns) / 1e6);
    for (int k = MARK_LOADED; k < MARK_KINDS; ++k)
      if (p.mark_ns[k]) marks[i][k].push_back(double(p.mark_ns[k] - p.exec_ns) / 1e6);
    returned.add(i, p.intervals_ms);
    called.add(i, p.call_intervals_ms);
  }

  void print(bool intervals) const {
    print_row("processor, steady (% of a core)", steady[0], steady[1], "", false);
    print_row("its X server (% of a core)", server[0], server[1], "", false);
    print_row("both together (% of a core)", machine[0], machine[1], "", false);
    print_row("processor, whole run (s)", cpu[0], cpu[1], "", false);
    print_row("peak resident memory (MB)", rss[0], rss[1], "MB", true);
    print_row("exec to first frame (ms)", first[0], first[1], "", false);
    if (intervals) {
      returned.print("present interval");
      called.print("hand-over interval");
    }
    printf("Where the start-up goes: ms from exec, medians (- where the program does not do it)\n");
    const char* steps[MARK_KINDS] = {};
    steps[MARK_LOADED] = "loaded";
    steps[MARK_VIDEO_UP] = "video up";
    steps[MARK_WINDOW_SHOWN] = "window shown";
    steps[MARK_AUDIO_TRIED] = "sound device tried";
    for (int i = 0; i < 2; ++i) {
      printf("  %-6s", i == 0 ? "game" : "bare");
      for (int k = MARK_LOADED; k < MARK_KINDS; ++k) {
        if (marks[i][k].empty())
          printf("  %s -", steps[k]);
        else
          printf("  %s %.0f", steps[k], median(marks[i][k]));
      }
      printf("  first frame on screen %.0f\n", median(first[i]));
    }
  }
};

std::vector<std::string> split(const char* list) {
  std::vector<std::string> parts;
  for (const char* at = list; *at;) {
    const char* end = strchr(at, ',');
    parts.emplace_back(at, end ? size_t(end - at) : strlen(at));
    at = end ? end + 1 : at + strlen(at);
  }
  return parts;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr,
            "usage: %s GAME BARE TRACE_LIBRARY [--seconds N] [--runs N] [--size WxH] [--path "
            "opengl|surface] [--scenes title,level1,paused] [--song FILE] [--game-arg ARG]...\n",
            argv[0]);
    return 2;
  }
  int seconds = 10, runs = 3, width = 1280, height = 960;
  const char* forced_path = nullptr;
  const char* scene_list = "title,level1,paused";
  std::vector<std::string> game_args;
  // The song beside the game, unless told otherwise.
  std::string song =
      (std::filesystem::path(argv[1]).parent_path() / "SOUNDS" / "Marlo and Wren Theme Song.mid")
          .string();
  for (int i = 4; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--seconds") == 0) seconds = atoi(argv[i + 1]);
    if (strcmp(argv[i], "--runs") == 0) runs = atoi(argv[i + 1]);
    if (strcmp(argv[i], "--size") == 0) sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (strcmp(argv[i], "--path") == 0) forced_path = argv[i + 1];
    if (strcmp(argv[i], "--scenes") == 0) scene_list = argv[i + 1];
    if (strcmp(argv[i], "--song") == 0) song = argv[i + 1];
    if (strcmp(argv[i], "--game-arg") == 0) game_args.push_back(argv[i + 1]);
  }
  pid_t servers[2] = {-1, -1};
  std::string displays[2], error;
  for (int s = 0; s < 2; ++s) {
    if (!xvfb_start(width, height, XVFB_BLACK_ROOT, PATIENCE, &servers[s], &error)) {
      fprintf(stderr, "display_benchmark: %s\n", error.c_str());
      for (pid_t& server : servers) process_stop(&server, SIGTERM);
      return 1;
    }
    displays[s] = getenv("DISPLAY");
  }
  const char* path = forced_path ? forced_path : path_name(game_path(displays[0]));
  printf(
      "The game against a bare SDL program, each on a bare X server of its own at %dx%d, at once;\n"
      "%d runs of %d s in each scene; the bare program on the %s path, playing %s.\n"
      "Medians, (min-max) over the runs; the last column is game/bare (x) or game - bare (+).\n",
      width, height, runs, seconds, path, song.c_str());
  int failed = 0;
  for (const std::string& scene : split(scene_list)) {
    Gathered gathered;
    for (int r = 0; r < runs; ++r) {
      const std::string traces =
          std::filesystem::temp_directory_path() / ("mw-bench-" + std::to_string(getpid()));
      Program game, bare;
      game.name = "the game";
      game.display = displays[0];
      game.server = servers[0];
      game.trace = traces + "-game";
      game.screen = std::to_string(width) + "x" + std::to_string(height);
      game.home = traces + "-home";
      std::filesystem::create_directories(game.home);
      game.argv = {argv[1]};
      game.argv.insert(game.argv.end(), game_args.begin(), game_args.end());
      bare.name = "the bare program";
      bare.display = displays[1];
      bare.server = servers[1];
      bare.trace = traces + "-bare";
      bare.argv = {argv[2], path, song};
      std::string wrong = run_once(&game, &bare, argv[3], seconds, scene);
      if (game.renderer_presents > 0 && game.surface_presents == 0 && strcmp(path, "opengl") != 0)
        wrong = "the game presented through the renderer, the bare program through the surface";
      if (game.surface_presents > 0 && game.renderer_presents == 0 && strcmp(path, "surface") != 0)
        wrong = "the game presented through the surface, the bare program through the renderer";
      for (Program* p : {&game, &bare}) unlink(p->trace.c_str());
      std::filesystem::remove_all(game.home);
      if (!wrong.empty()) {
        fprintf(stderr, "display_benchmark: %s, run %d: %s\n", scene.c_str(), r + 1, wrong.c_str());
        ++failed;
        continue;
      }
      gathered.add(0, game, seconds);
      gathered.add(1, bare, seconds);
    }
    if (gathered.cpu[0].empty()) continue;
    printf("\nScene: %s\n%-34s %-24s %-24s %s\n", scene.c_str(), "", "game", "bare",
           "game against bare");
    gathered.print(scene == "level1");
  }
  for (pid_t& s : servers) process_stop(&s, SIGTERM);
  return failed ? 1 : 0;
}
