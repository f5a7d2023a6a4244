// Demos, songs and soundfonts under faults, with the real binary: for each case its exit code, its
// lines, and for a demo what a replay of the file then says. A wait that nothing ends shows as a
// case that does not end in its bound, a flood as lines too many, and a line that tells what is
// not in the file as a replay that says otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/demo/demo.h"
#include "platform/demo/demo_file.h"
#include "platform/input/messages.h"
#include "program.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;
// Each wait of a case ends within this, or the case fails; generous, for a loaded machine. A
// recorded gap is ten minutes, far longer.
constexpr auto BOUND = std::chrono::seconds(120);
// And a call that blocks (an open, a wait) ends the whole test here.
constexpr unsigned HANG_SECONDS = 1200;
constexpr uint32_t GAP_MS = 600000;
constexpr uint32_t FAR_AHEAD_MS = 0x7FFFFF00;  // just short of half the clock's range
constexpr size_t SHORT_FRAMES = 60;
constexpr int TIMERS_SEEN = 5;  // one-second timer messages: the song started again meanwhile

const std::string WALKTHROUGH = MW_DEMO_DIR "/walkthrough.demo";
const std::string SONG_NAME = "Marlo and Wren Theme Song.mid";

// What each case has to itself: its demo's path, and a copy of the game in a folder with its own
// SOUNDS, its song and a soundfont.
struct Place {
  std::string demo, game, song, font;
};

// What the case waits for before it sends its signal.
enum class Until {
  END,     // the game's end, no signal sent
  CAUGHT,  // the game's handler of the signal is in place
  FRAMES,  // the recording holds a hundred frames
  TIMERS,  // the recording holds TIMERS_SEEN timer messages
  LINE,    // the demo's line is on stdout
};

struct Fault {
  const char* name;
  Launch (*make)(const Place& at);
  Until until;
  int stop;  // the signal sent once `until` holds
  int code;
  // Patterns: # stands for digits, * for any text (lines too); FILE, SONG and FONT for the case's
  // paths.
  const char* err;
  const char* out;
  // The demo replayed fast afterwards: its code (-1: no replay), its stderr, and its line is the
  // case's own.
  int replay_code;
  const char* replay_err;
};

std::string pattern_of(const std::string& text, const Place& at) {
  static const std::regex special(R"([.^$|()\[\]{}+?\\])");
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool named = false;
    for (const auto& [name, path] :
         {std::pair{"FILE", at.demo}, {"SONG", at.song}, {"FONT", at.font}}) {
      if (text.compare(i, 4, name) == 0) {
        out += std::regex_replace(path, special, R"(\$&)");
        i += 4;
        named = true;
      }
    }
    if (named) continue;
    const char c = text[i++];
    if (c == '#')
      out += "[0-9]+";
    else if (c == '*')
      out += R"([\s\S]*)";
    else
      out += std::regex_replace(std::string(1, c), special, R"(\$&)");
  }
  return out;
}

bool matches(const std::string& text, const char* pattern, const Place& at) {
  return std::regex_match(text, std::regex(pattern_of(pattern, at)));
}

Launch with_args(std::vector<std::string> args) {
  Launch l;
  l.args = std::move(args);
  return l;
}

Launch replay_paced(const std::string& demo) { return with_args({"--window", "--replay", demo}); }
Launch record(const std::string& demo) { return with_args({"--window", "--record", demo}); }

// The walkthrough's first frames, without an end record, each tick changed by shift.
void write_changed_demo(const std::string& path, void (*shift)(size_t frame, uint32_t* tick),
                        DemoSettings settings = {}) {
  std::vector<DemoFrame> frames = demo_frames(read_text(WALKTHROUGH));
  frames.resize(SHORT_FRAMES);
  for (size_t f = 0; f < frames.size(); ++f) {
    for (int t = 0; t < frames[f].tick_count; ++t) shift(f, &frames[f].ticks[t]);
  }
  write_bytes(path, demo_of(frames, false, settings));
}

// A copy of the game in a folder of its own: the pictures are the build's, SOUNDS its own.
std::string game_copy() {
  static std::string copy;
  if (!copy.empty()) return copy;
  const fs::path dir = fs::path(temp_dir()) / "game";
  const fs::path build = fs::path(MW_GAME_BINARY).parent_path();
  fs::create_directories(dir / "SOUNDS");
  fs::copy_file(MW_GAME_BINARY, dir / "marlo-and-wren");
  fs::create_symlink(build / "images", dir / "images");
  for (const auto& e : fs::directory_iterator(build / "SOUNDS"))
    fs::create_symlink(e.path(), dir / "SOUNDS" / e.path().filename());
  copy = (dir / "marlo-and-wren").string();
  return copy;
}

std::string theme() { return read_text(MW_GAME_BINARY_DIR "/SOUNDS/" + SONG_NAME); }

// The copy, recording, with this song in place of the theme.
Launch song_game(const Place& at, const std::string& song) {
  fs::remove(at.song);
  write_bytes(at.song, song);
  Launch l = record(at.demo);
  l.binary = at.game;
  return l;
}

// The copy with the theme, recording, playing through this soundfont.
Launch font_game(const Place& at, const std::string& font) {
  write_bytes(at.font, font);
  Launch l = song_game(at, theme());
  l.env = {"SDL_SOUNDFONTS=" + at.font};
  return l;
}

const Fault FAULTS[] = {
    // Demo files that are not files.
    {"a replay of a FIFO with no writer",
     [](const Place& at) {
       mkfifo(at.demo.c_str(), 0600);
       return replay_paced(at.demo);
     },
     Until::END, 0, 1, "marlo-and-wren: cannot read the demo \"FILE\": a FIFO, not a file\n", "",
     -1, ""},
    {"a recording into a FIFO with no reader",
     [](const Place& at) {
       mkfifo(at.demo.c_str(), 0600);
       return record(at.demo);
     },
     Until::END, 0, 1, "marlo-and-wren: cannot write the demo \"FILE\": a FIFO, not a file\n", "",
     -1, ""},
    {"a recording into a FIFO read by nobody",
     [](const Place& at) {
       mkfifo(at.demo.c_str(), 0600);
       open(at.demo.c_str(), O_RDONLY | O_NONBLOCK);  // held open, never read, till the test ends
       return record(at.demo);
     },
     Until::END, 0, 1, "marlo-and-wren: cannot write the demo \"FILE\": a FIFO, not a file\n", "",
     -1, ""},
    {"a replay of a folder",
     [](const Place& at) {
       fs::create_directory(at.demo);
       return replay_paced(at.demo);
     },
     Until::END, 0, 1, "marlo-and-wren: cannot read the demo \"FILE\": a folder, not a file\n", "",
     -1, ""},
    {"a recording into a folder",
     [](const Place& at) {
       fs::create_directory(at.demo);
       return record(at.demo);
     },
     Until::END, 0, 1, "marlo-and-wren: cannot write the demo \"FILE\": a folder, not a file\n", "",
     -1, ""},
    {"a recording into a device", [](const Place&) { return record("/dev/full"); }, Until::END, 0,
     1, "marlo-and-wren: cannot write the demo \"/dev/full\": a device, not a file\n", "", -1, ""},

    // Recordings that end early: the line is the file's last whole frame's.
    {"a recording past the file size limit",
     [](const Place& at) {
       Launch l = record(at.demo);
       l.file_limit = 4096;
       return l;
     },
     Until::LINE, SIGTERM, 1,
     "marlo-and-wren: the recording stopped at frame #: the file cannot be written: File too "
     "large\n",
     "recorded # frames; *\n", 1, "marlo-and-wren: the demo ended early*\n"},
    {"a recording ended by SIGHUP", [](const Place& at) { return record(at.demo); }, Until::FRAMES,
     SIGHUP, 0, "", "recorded # frames; *\n", 0, ""},
    {"a recording ended by SIGINT", [](const Place& at) { return record(at.demo); }, Until::FRAMES,
     SIGINT, 0, "", "recorded # frames; *\n", 0, ""},

    // The line that cannot be written.
    {"the line into a full device",
     [](const Place&) {
       Launch l = with_args({"--window", "--replay", WALKTHROUGH, "--replay-fast"});
       l.out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
       return l;
     },
     Until::END, 0, 1,
     "marlo-and-wren: the demo's line cannot be written: No space left on device\n", "", -1, ""},
    {"the line into a closed pipe",
     [](const Place&) {
       Launch l = with_args({"--window", "--replay", WALKTHROUGH, "--replay-fast"});
       int ends[2];
       if (pipe2(ends, O_CLOEXEC) == 0) {
         close(ends[0]);
         l.out_fd = ends[1];
       }
       return l;
     },
     Until::END, 0, 1, "marlo-and-wren: the demo's line cannot be written: Broken pipe\n", "", -1,
     ""},

    // Replays at the recorded pace: a signal stops one, and a gap is a second.
    {"a replay stopped by SIGTERM", [](const Place&) { return replay_paced(WALKTHROUGH); },
     Until::CAUGHT, SIGTERM, 0, "marlo-and-wren: stopped by SIGTERM\n", "replayed # frames; *\n",
     -1, ""},
    {"a replay stopped by SIGINT", [](const Place&) { return replay_paced(WALKTHROUGH); },
     Until::CAUGHT, SIGINT, 0, "marlo-and-wren: stopped by SIGINT\n", "replayed # frames; *\n", -1,
     ""},
    {"a replay stopped by SIGHUP", [](const Place&) { return replay_paced(WALKTHROUGH); },
     Until::CAUGHT, SIGHUP, 0, "marlo-and-wren: stopped by SIGHUP (the terminal was closed)\n",
     "replayed # frames; *\n", -1, ""},
    {"a replay with two gaps of ten minutes",
     [](const Place& at) {
       write_changed_demo(at.demo, [](size_t frame, uint32_t* tick) {
         *tick += (frame >= 20 ? GAP_MS : 0) + (frame >= 40 ? GAP_MS : 0);
       });
       return replay_paced(at.demo);
     },
     Until::LINE, SIGTERM, 0,
     "marlo-and-wren: at frame # the demo's clock leaps #.# s (the recording was stopped); each "
     "leap of more than a second is replayed as one second\n"
     "marlo-and-wren: the demo ended early, after 60 frames\n",
     "replayed 60 frames; *\n", 1, "marlo-and-wren: the demo ended early, after 60 frames\n"},
    // At half speed the frames are 60 ms apart: the leap is still replayed as one second.
    {"a replay at half speed with a gap of ten minutes",
     [](const Place& at) {
       write_changed_demo(
           at.demo,
           [](size_t frame, uint32_t* tick) { *tick = *tick * 2 + (frame >= 20 ? GAP_MS : 0); },
           DemoSettings{50, false});
       return replay_paced(at.demo);
     },
     Until::LINE, SIGTERM, 0,
     "marlo-and-wren: at frame # the demo's clock leaps #.# s (the recording was stopped); each "
     "leap of more than a second is replayed as one second\n"
     "marlo-and-wren: the demo ended early, after 60 frames\n",
     "replayed 60 frames; *\n", 1, "marlo-and-wren: the demo ended early, after 60 frames\n"},
    {"a replay with a tick far ahead",
     [](const Place& at) {
       write_changed_demo(at.demo, [](size_t frame, uint32_t* tick) {
         if (frame == 30) *tick += FAR_AHEAD_MS;
       });
       return replay_paced(at.demo);
     },
     Until::LINE, SIGTERM, 0,
     "marlo-and-wren: at frame # the demo's clock leaps #.# s (the recording was stopped); each "
     "leap of more than a second is replayed as one second\n"
     "marlo-and-wren: the demo ended early, after 60 frames\n",
     "replayed 60 frames; *\n", 1, "marlo-and-wren: the demo ended early, after 60 frames\n"},

    // Songs and soundfonts: each fault said once, in the game's words alone.
    {"a cut song", [](const Place& at) { return song_game(at, theme().substr(0, 2000)); },
     Until::TIMERS, SIGTERM, 0, "marlo-and-wren: SONG: track # of # cut short: # of # bytes\n",
     "recorded *\n", -1, ""},
    {"a cut song, with the debugging variable",
     [](const Place& at) {
       Launch l = song_game(at, theme().substr(0, 2000));
       l.env = {std::string(AUDIO_DEBUG_VARIABLE) + "=1"};
       return l;
     },
     Until::TIMERS, SIGTERM, 0,
     "marlo-and-wren: SONG: track # of # cut short: # of # bytes\n*"
     "fluidsynth: error: Unexpected end of file\n*",
     "recorded *\n", -1, ""},
    {"a song of two megabytes",
     [](const Place& at) { return song_game(at, theme() + std::string(2 << 20, '\0')); },
     Until::TIMERS, SIGTERM, 0,
     "marlo-and-wren: SONG: more than 1048576 bytes, far more than a song\n", "recorded *\n", -1,
     ""},
    {"a song padded with zeros",
     [](const Place& at) { return song_game(at, theme() + std::string(4096, '\0')); },
     Until::TIMERS, SIGTERM, 0, "marlo-and-wren: SONG: 4096 bytes after its last track\n",
     "recorded *\n", -1, ""},
    {"an empty soundfont", [](const Place& at) { return font_game(at, ""); }, Until::TIMERS,
     SIGTERM, 0, "marlo-and-wren: no soundfont to play SONG with: FONT: empty, not a soundfont\n",
     "recorded *\n", -1, ""},
    {"random bytes for a soundfont",
     [](const Place& at) {
       std::string bytes(5000, '\0');
       std::srand(5);
       for (char& c : bytes) c = char(std::rand());
       return font_game(at, bytes);
     },
     Until::TIMERS, SIGTERM, 0,
     "marlo-and-wren: no soundfont to play SONG with: FONT: not a soundfont (it does not begin "
     "with a RIFF form)\n",
     "recorded *\n", -1, ""},
    {"a sound for a soundfont",
     [](const Place& at) {
       return font_game(at, read_text(MW_GAME_BINARY_DIR "/SOUNDS/beatL1.wav"));
     },
     Until::TIMERS, SIGTERM, 0,
     "marlo-and-wren: no soundfont to play SONG with: FONT: a RIFF form of type \"WAVE\", not a "
     "soundfont\n",
     "recorded *\n", -1, ""},
    {"a soundfont damaged inside its RIFF form",
     [](const Place& at) {
       std::string form = "sfbk" + std::string(5000, 'x');
       const uint32_t size = uint32_t(form.size());
       std::string head = "RIFF";
       for (int i = 0; i < 4; ++i) head += char(size >> (8 * i));
       return font_game(at, head + form);
     },
     Until::TIMERS, SIGTERM, 0,
     "marlo-and-wren: the synthesizer cannot read the soundfont for SONG (*); the song plays "
     "silently\n",
     "recorded *\n", -1, ""},
    {"a soundfont with bytes after its RIFF form",
     [](const Place& at) { return font_game(at, read_text(AUDIO_DEFAULT_SOUNDFONTS[0]) + "pad"); },
     Until::TIMERS, SIGTERM, 0,
     "marlo-and-wren: no soundfont to play SONG with: FONT: 3 bytes after its RIFF form\n",
     "recorded *\n", -1, ""},
    {"a cut soundfont",
     [](const Place& at) {
       return font_game(at, read_text(AUDIO_DEFAULT_SOUNDFONTS[0]).substr(0, 100000));
     },
     Until::TIMERS, SIGTERM, 0,
     "marlo-and-wren: no soundfont to play SONG with: FONT: cut short: 100000 of the # bytes its "
     "RIFF form counts\n",
     "recorded *\n", -1, ""},
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// A disk that is full after a page: a small tmpfs mounted in a mount namespace of the game's own,
// the demo copied out when it ends.
constexpr const char* UNSHARE = "/usr/bin/unshare";
const char* const FULL_DISK_SCRIPT =
    "mount -t tmpfs -o size=4k tmpfs \"$1\" && trap : TERM HUP INT && \"$2\" --window --record "
    "\"$1/case.demo\"; code=$?; cp \"$1/case.demo\" \"$3\"; exit $code";

std::string full_disk() {
  std::string disk = temp_dir() + "/disk";
  fs::create_directories(disk);
  return disk;
}

// Whether this machine lets the test mount a disk of its own (containers may not).
bool disks_of_its_own() {
  const std::string command = std::string(UNSHARE) +
                              " -rm sh -c 'mount -t tmpfs -o size=4k tmpfs \"" + full_disk() +
                              "\"' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

const Fault FULL_DISK = {
    "a recording onto a full disk",
    [](const Place& at) {
      Launch l =
          with_args({"-rm", "sh", "-c", FULL_DISK_SCRIPT, "sh", full_disk(), at.game, at.demo});
      l.binary = UNSHARE;
      return l;
    },
    Until::LINE,
    SIGTERM,
    1,
    "marlo-and-wren: the recording stopped at frame #: the file cannot be written: No space left "
    "on device\n",
    "recorded # frames; *\n",
    1,
    "marlo-and-wren: the demo ended early*\n"};

int timer_messages(const std::string& demo) {
  int n = 0;
  for (const DemoFrame& f : demo_frames(demo)) {
    for (int i = 0; i < f.message_count; ++i) n += f.messages[i].message == WM_TIMER;
  }
  return n;
}

bool holds(Until until, const Game& game, const Place& at, int signal) {
  switch (until) {
    case Until::END: return false;
    case Until::CAUGHT: return catches(game.pid, signal);
    case Until::FRAMES: return frame_ends(read_text(at.demo)).size() >= 100;
    case Until::TIMERS: return timer_messages(read_text(at.demo)) >= TIMERS_SEEN;
    case Until::LINE: {
      const std::string out = read_text(game.out);
      return !out.empty() && out.back() == '\n';
    }
  }
  return false;
}

// Polls (a poll, not a wait for anything) until the game ends or `until` holds, within BOUND.
// True when it ended, with what it left in *ran.
bool poll(Game* game, Ran* ran, const std::function<bool()>& until) {
  for (const auto end = Clock::now() + BOUND; Clock::now() < end;) {
    if (game_ended(game, ran)) return true;
    if (until()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class DemoFault : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override { alarm(HANG_SECONDS); }
  void TearDown() override {
    if (game_.pid > 0) {
      game_signal(game_, SIGKILL);
      Ran ignored;
      while (!game_ended(&game_, &ignored))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    alarm(0);
  }
  // Runs the case, and checks what it did.
  void run(const Fault& c);
  Game game_;
};
}  // namespace

void DemoFault::run(const Fault& c) {
  const fs::path game = game_copy();
  const Place at{temp_dir() + "/case.demo", game.string(),
                 (game.parent_path() / "SOUNDS" / SONG_NAME).string(), temp_dir() + "/case.sf2"};
  fs::remove_all(at.demo);
  const Launch launch = c.make(at);
  game_ = game_start(launch);
  if (launch.out_fd >= 0) close(launch.out_fd);
  Ran ran{-1, {}, {}};
  bool ended = poll(&game_, &ran, [&] { return holds(c.until, game_, at, c.stop); });
  if (c.until != Until::END) {
    ASSERT_FALSE(ended) << "it ended before it was stopped: " << ran.code << "\n" << ran.err;
    ASSERT_TRUE(holds(c.until, game_, at, c.stop))
        << "what the case waits for did not come in " << BOUND.count() << " s";
    game_signal(game_, c.stop);
    ended = poll(&game_, &ran, [] { return false; });
  }
  ASSERT_TRUE(ended) << "it did not end in " << BOUND.count() << " s";
  EXPECT_EQ(ran.code, c.code) << ran.err;
  EXPECT_TRUE(matches(ran.err, c.err, at)) << ran.err;
  EXPECT_TRUE(matches(ran.out, c.out, at)) << ran.out;
  if (c.replay_code < 0) return;
  const Ran again = run_game("--window --replay '" + at.demo + "' --replay-fast");
  EXPECT_EQ(again.code, c.replay_code) << again.err;
  EXPECT_TRUE(matches(again.err, c.replay_err, at)) << again.err;
  ASSERT_NE(ran.out.find(' '), std::string::npos);
  EXPECT_EQ(again.out, "replayed" + ran.out.substr(ran.out.find(' ')));
}

TEST_P(DemoFault, EndsInItsBoundWithItsCodeAndLines) { run(GetParam()); }

TEST_F(DemoFault, ARecordingOntoAFullDiskSaysWhyAndEndsWithItsLastWholeFrame) {
  if (!disks_of_its_own()) GTEST_SKIP() << "no mount namespace for a small disk of the test's own";
  run(FULL_DISK);
}

INSTANTIATE_TEST_SUITE_P(Cases, DemoFault, ::testing::ValuesIn(FAULTS), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
  return name;
});
