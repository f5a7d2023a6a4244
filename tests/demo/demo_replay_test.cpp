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
#include "platform/demo_file.h"
#include "platform/platform.h"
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
