// Recording and replaying in process, in scripted mode: a recorded game replays to the same end,
// the keyboard does nothing but Escape during a replay, a demo cut short hands over to the
// keyboard or ends the program, and a game that no longer follows its demo is stopped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_game.h"
#include "game/state.h"
#include "platform/demo/demo.h"
#include "platform/demo/demo_file.h"
#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/video/window.h"
#include "player.h"
#include "shell/shell.h"

namespace {
constexpr int MANY_PASSES = 3000;  // more than any game here needs

std::string temp_path(const char* name) {
  static std::string dir;
  if (dir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "demo-test-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    std::atexit([] { std::filesystem::remove_all(dir); });  // the test's folder goes with it
  }
  return dir + "/" + name;
}

// One recording shared by the tests: Level 1 lost, then won, then Quit.
const std::string& recorded(DemoRun* run = nullptr) {
  static std::string path;
  static DemoRun recording;
  if (path.empty()) {
    path = temp_path("game.demo");
    recording = record_demo_game(path.c_str(), 1);
    if (!recording.ok) ADD_FAILURE() << recording.messages;
  }
  if (run) *run = recording;
  return path;
}

// The file with its header, its first `frames` frames and then `extra` bytes of the next.
std::string cut_copy(const std::string& from, uint32_t frames, long extra) {
  FILE* in = std::fopen(from.c_str(), "rb");
  DemoReader reader{in, 0, {}};
  DemoHeader header;
  static DemoFrame frame;
  EXPECT_EQ(demo_read_header(&reader, &header), DEMO_READ_OK);
  for (uint32_t i = 0; i < frames; ++i) EXPECT_EQ(demo_read_frame(&reader, &frame), DEMO_READ_OK);
  const long size = std::ftell(in) + extra;
  std::vector<char> bytes(static_cast<size_t>(size));
  std::rewind(in);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
  std::fclose(in);
  std::string to = temp_path("cut.demo");
  FILE* out = std::fopen(to.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return to;
}

uint32_t frames_in(const std::string& line) {
  return uint32_t(std::strtoul(line.c_str(), nullptr, 10));
}
}  // namespace

TEST(DemoReplay, ARecordedGameReplaysToTheSameEndFastOrAtItsPace) {
  DemoRun recording;
  const std::string& path = recorded(&recording);
  ASSERT_TRUE(recording.ok) << recording.messages;
  for (bool fast : {true, false}) {
    const DemoRun replay = replay_demo(path.c_str(), fast, MANY_PASSES);
    EXPECT_TRUE(replay.ok) << replay.messages;
    EXPECT_EQ(replay.line, recording.line) << (fast ? "fast" : "at its pace");
    EXPECT_EQ(replay.exit_code, 0);
    EXPECT_EQ(replay.messages, "");
  }
}

// Keys held at the scripted keyboard stand for the real keyboard during a replay.
TEST(DemoReplay, TheKeyboardDoesNothingButEscapeWhichStopsIt) {
  DemoRun recording;
  const std::string& path = recorded(&recording);
  DemoRun replay = replay_demo(path.c_str(), true, MANY_PASSES, [](int pass, DemoRun*) {
    script_release_all_keys();
    for (int32_t vk :
         {int32_t(VK_RETURN), int32_t(VK_F2), int32_t('P'), int32_t(pass % 2 ? VK_LEFT : VK_UP)})
      script_set_key(vk, true);
  });
  EXPECT_EQ(replay.line, recording.line);

  constexpr int ESCAPE_AT = 200;
  replay = replay_demo(path.c_str(), true, MANY_PASSES, [](int pass, DemoRun*) {
    if (pass == ESCAPE_AT) script_set_key(VK_ESCAPE, true);
  });
  EXPECT_TRUE(replay.ok);
  EXPECT_EQ(replay.messages, "stopped by Escape");
  EXPECT_EQ(replay.exit_code, 0);
  EXPECT_EQ(replay.ended_at_pass, ESCAPE_AT + 1);
  EXPECT_EQ(replay.passes, ESCAPE_AT + 2);  // the pass after takes the quit request
  EXPECT_LT(frames_in(replay.line), frames_in(recording.line));
}

// Cut inside frame 151, as a kill leaves a file: 150 whole frames.
constexpr uint32_t WHOLE_FRAMES = 150;

TEST(DemoReplay, ACutDemoFastReplaysItsWholeFramesThenEndsTheProgramWithCodeOne) {
  const std::string cut = cut_copy(recorded(), WHOLE_FRAMES, 5);
  const DemoRun replay = replay_demo(cut.c_str(), true, MANY_PASSES);
  EXPECT_FALSE(replay.ok);
  EXPECT_EQ(replay.messages, "the demo ended early: frame 151 is cut short");
  EXPECT_EQ(frames_in(replay.line), WHOLE_FRAMES);
  EXPECT_EQ(replay.exit_code, 1);
  EXPECT_EQ(replay.passes, replay.ended_at_pass + 1);
}

namespace {
int end_pass = 0;  // in the replay's process
}  // namespace

// After its last frame the game is the player's: F2 held at the keyboard leaves Level 1.
TEST(DemoReplay, ACutDemoAtItsPaceHandsOverToTheKeyboard) {
  const std::string cut = cut_copy(recorded(), WHOLE_FRAMES, 0);
  const DemoRun replay = replay_demo(cut.c_str(), false, MANY_PASSES, [](int pass, DemoRun* run) {
    if (pass == 0) end_pass = -1;
    if (end_pass < 0 && game_state == STATE_LEVEL1 && pass > int(WHOLE_FRAMES)) end_pass = pass;
    script_release_all_keys();
    if (end_pass < 0) return;
    const int after = pass - end_pass;
    if (after < 5) {
      script_set_key(VK_F2, true);
    } else if (after == 5) {
      run->noted = game_state;
      script_set_key(VK_DOWN, true);  // to Quit on the title
    } else if (after == 7) {
      script_set_key(VK_RETURN, true);
    }
  });
  EXPECT_EQ(replay.messages, "the demo ended early, after 150 frames");
  EXPECT_EQ(frames_in(replay.line), WHOLE_FRAMES);
  EXPECT_EQ(replay.noted, STATE_TITLE) << "F2 at the keyboard left the level";
  EXPECT_EQ(replay.exit_code, 0) << "Quit on the title ends the game";
  EXPECT_TRUE(replay.ok);
}

TEST(DemoReplay, AGameThatReadsMoreThanItsDemoHoldsIsStopped) {
  const std::string path = temp_path("short.demo");
  FILE* f = std::fopen(path.c_str(), "wb");
  static DemoFrame empty{};
  ASSERT_TRUE(demo_write_header(f, "1.0.0"));
  ASSERT_TRUE(demo_write_frame(f, empty));  // the first frame's clock is read before the keys
  ASSERT_TRUE(demo_write_end(f, 1));
  std::fclose(f);
  const DemoRun replay = replay_demo(path.c_str(), true, MANY_PASSES);
  EXPECT_FALSE(replay.ok);
  EXPECT_EQ(
      replay.messages,
      "the game no longer follows the demo: at frame 1 it read the clock more often than recorded");
  EXPECT_EQ(replay.exit_code, 1);
}

// A kill loses only the frame being played: every frame before it is in the file already.
TEST(DemoReplay, TheRecordingIsWrittenAsTheGameGoes) {
  const std::string path = temp_path("live.demo");
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  ASSERT_TRUE(platform_record_demo(path.c_str(), "1.0.0", nullptr, nullptr));
  main_window = platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, window_proc);
  game_init();
  constexpr int PASSES = 50;
  for (int i = 0; i < PASSES; ++i) ASSERT_TRUE(pass_holding(i < 5 ? Keys{} : Keys{VK_RETURN}));

  FILE* in = std::fopen(path.c_str(), "rb");
  DemoReader reader{in, 0, {}};
  DemoHeader header;
  static DemoFrame frame;
  ASSERT_EQ(demo_read_header(&reader, &header), DEMO_READ_OK);
  DemoRead last;
  while ((last = demo_read_frame(&reader, &frame)) == DEMO_READ_OK) {
  }
  std::fclose(in);
  EXPECT_EQ(last, DEMO_READ_CUT);
  EXPECT_EQ(reader.frames, uint32_t(PASSES)) << "the frame before each of the 50 samplings";
  EXPECT_STREQ(header.game_version, "1.0.0");
  EXPECT_TRUE(platform_end_demo());
  game_shutdown();
  platform_shutdown();
}

namespace {
// Every tick count the demo holds, in the order the game read them.
std::vector<uint32_t> ticks_in(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  DemoReader reader{in, 0, {}};
  DemoHeader header;
  static DemoFrame frame;
  std::vector<uint32_t> ticks;
  EXPECT_EQ(demo_read_header(&reader, &header), DEMO_READ_OK);
  while (demo_read_frame(&reader, &frame) == DEMO_READ_OK)
    ticks.insert(ticks.end(), frame.ticks, frame.ticks + frame.tick_count);
  std::fclose(in);
  return ticks;
}

// Whether every reading is a whole number of periods from the first: the frames were paced by it.
bool paced_by(const std::vector<uint32_t>& ticks, uint32_t period) {
  for (uint32_t t : ticks)
    if ((t - ticks.front()) % period != 0) return false;
  return ticks.size() > 1 && ticks.back() != ticks.front();
}
}  // namespace

// The line without the game state's checksum, which holds the frame's start tick.
std::string without_state(const std::string& line) {
  const size_t from = line.find("; game state "), to = line.find("; frames shown ");
  if (from == std::string::npos || to == std::string::npos) return "not a demo's line: " + line;
  return line.substr(0, from) + line.substr(to);
}

// A slower game is the same game stretched in time: the scripted player's game shows the same
// frames at half speed as at full speed, and each of its frames lasts twice as long. (The game
// is Level 1 lost: the worms of the later levels are seeded from the calendar, which a slower
// game reaches at a later second.)
TEST(DemoSpeed, AtHalfSpeedTheSameFramesAreShownEachTwiceAsLong) {
  const std::string full = temp_path("full.demo"), half = temp_path("half.demo");
  const DemoRun at_full = record_demo_game(full.c_str(), 0, DemoSettings{100, false});
  const DemoRun at_half = record_demo_game(half.c_str(), 0, DemoSettings{50, false});
  ASSERT_TRUE(at_full.ok) << at_full.messages;
  ASSERT_TRUE(at_half.ok) << at_half.messages;
  EXPECT_EQ(without_state(at_half.line), without_state(at_full.line));
  const std::vector<uint32_t> full_ticks = ticks_in(full), half_ticks = ticks_in(half);
  ASSERT_EQ(half_ticks.size(), full_ticks.size());
  ASSERT_GT(full_ticks.size(), 50u);
  size_t stretched = 0;
  for (size_t i = 0; i < full_ticks.size(); ++i)
    stretched += half_ticks[i] - half_ticks[0] == 2 * (full_ticks[i] - full_ticks[0]);
  EXPECT_EQ(stretched, full_ticks.size()) << "every clock reading twice as far from the first";
  EXPECT_TRUE(paced_by(half_ticks, 60));
}

// Played at 70% with captions, a demo replays to its line at its pace, at the speed and with the
// captions it was recorded with, whatever the replaying program was started with.
TEST(DemoSpeed, ADemoRecordedAtSeventyPercentReplaysAtItToItsLine) {
  const std::string path = temp_path("seventy.demo");
  const DemoRun recording = record_demo_game(path.c_str(), 1, DemoSettings{70, true});
  ASSERT_TRUE(recording.ok) << recording.messages;
  EXPECT_TRUE(paced_by(ticks_in(path), 43)) << "30 ms stretched to 70% is 43 ms";
  game_speed = SPEED_MAX;
  captions_on = 0;
  const DemoRun replay = replay_demo(path.c_str(), false, MANY_PASSES, [](int pass, DemoRun* run) {
    if (pass == 1) run->noted = game_speed * 10 + captions_on;
  });
  EXPECT_TRUE(replay.ok) << replay.messages;
  EXPECT_EQ(replay.line, recording.line);
  EXPECT_EQ(replay.noted, 701);
}
