// The real binary with SDL's dummy drivers: the whole game kept beside this file replays to the
// summary recorded with it, and files that are not demos it can play are refused with exit code 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "program.h"

namespace {
const std::string WALKTHROUGH = MW_DEMO_DIR "/walkthrough.demo";
}  // namespace

// Any change to a rule, to where a picture is drawn, or to the order of a frame's steps shows as a
// different line. When the change is meant, record the demo again (see docs/demo-format.md).
TEST(DemoProgram, TheWalkthroughReplaysToTheSummaryRecordedWithIt) {
  const Ran r = run_game("--window --replay '" + WALKTHROUGH + "' --replay-fast");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "replayed " + read_text(MW_DEMO_DIR "/walkthrough.sum"));
  EXPECT_EQ(r.err, "");
}

// A replay plays at the speed and with the captions its demo was recorded with, whatever the
// command line asks; a demo of the first format, which kept neither, was played at full speed
// without captions, and still replays.
TEST(DemoProgram, AReplayTakesItsSettingsFromTheDemoAndTheFirstFormatStillReplays) {
  const std::string want = "replayed " + read_text(MW_DEMO_DIR "/walkthrough.sum");
  Ran r = run_game("--speed 60 --captions --replay '" + WALKTHROUGH + "' --replay-fast");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, want);

  std::string first = read_text(WALKTHROUGH);
  ASSERT_GT(first.size(), 12u);
  const size_t settings_at = 9 + size_t(uint8_t(first[8]));  // after the version
  ASSERT_EQ(first.substr(settings_at, 2), std::string("\x64\x00", 2)) << "100%, no captions";
  first[6] = 1;
  first[7] = 0;
  first.erase(settings_at, 2);
  const std::string path = temp_dir() + "/first-format.demo";
  write_bytes(path, first);
  r = run_game("--speed 50 --captions --replay '" + path + "' --replay-fast");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(r.err, "");

  // A speed no game of this version plays at is named, and the game replays at full speed: the
  // pace comes from the demo's clock either way, and the frames are the same.
  std::string odd = read_text(WALKTHROUGH);
  odd[settings_at] = 45;
  write_bytes(path, odd);
  r = run_game("--replay '" + path + "' --replay-fast");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(r.err,
            "marlo-and-wren: the demo was played at 45%, not a speed this game plays at: "
            "replaying at 100\n");
}

using Ends = std::vector<size_t>;

struct BadFile {
  const char* name;
  std::string (*bytes)(const std::string& demo, const Ends& ends);
  const char* error;  // the whole of stderr
  const char* out;    // how stdout begins
};

constexpr size_t DAMAGED = 100;  // the frame damaged or cut

const BadFile BAD_FILES[] = {
    {"an empty file", [](const std::string&, const Ends&) { return std::string(); },
     "marlo-and-wren: cannot replay \"FILE\": the file is empty\n", ""},
    {"random bytes",
     [](const std::string& demo, const Ends&) {
       std::string b = demo.substr(0, 4000);
       std::srand(3);
       for (char& c : b) c = char(std::rand());
       return b;
     },
     "marlo-and-wren: cannot replay \"FILE\": not a demo (it does not begin with MWDEMO)\n", ""},
    {"a cut header", [](const std::string& demo, const Ends&) { return demo.substr(0, 10); },
     "marlo-and-wren: cannot replay \"FILE\": its header is cut short\n", ""},
    {"a newer format",
     [](const std::string& demo, const Ends&) {
       std::string b = demo;
       b[6] = 3;
       return b;
     },
     "marlo-and-wren: cannot replay \"FILE\": it is in demo format 3, newer than this game's 2\n",
     ""},
    {"a damaged frame",  // the last byte of the frame's checksum
     [](const std::string& demo, const Ends& ends) {
       std::string b = demo;
       b[ends[DAMAGED - 1] - 1] ^= 1;
       return b;
     },
     "marlo-and-wren: frame 100 is damaged: its checksum does not match\n", "replayed 99 frames;"},
    {"a cut frame",
     [](const std::string& demo, const Ends& ends) {
       return demo.substr(0, ends[DAMAGED - 1] - 3);
     },
     "marlo-and-wren: the demo ended early: frame 100 is cut short\n", "replayed 99 frames;"},
};

TEST(DemoProgram, FilesThatAreNotDemosItCanPlayAreRefusedWithCodeOne) {
  const std::string demo = read_text(WALKTHROUGH);
  const Ends ends = frame_ends(demo);
  ASSERT_GT(ends.size(), DAMAGED);
  ASSERT_GT(demo.size(), 4000u);
  for (const BadFile& bad : BAD_FILES) {
    const std::string path = temp_dir() + "/bad.demo";
    write_bytes(path, bad.bytes(demo, ends));
    const Ran r = run_game("--replay '" + path + "' --replay-fast");
    EXPECT_EQ(r.code, 1) << bad.name;
    std::string want = bad.error;
    if (want.find("FILE") != std::string::npos) want.replace(want.find("FILE"), 4, path);
    EXPECT_EQ(r.err, want) << bad.name;
    EXPECT_EQ(r.out.substr(0, std::string(bad.out).size()), bad.out) << bad.name;
    if (bad.out[0] == '\0') {
      EXPECT_EQ(r.out, "") << bad.name;
    }
  }
  const Ran missing = run_game("--replay '" + temp_dir() + "/none.demo'");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot read the demo"), std::string::npos) << missing.err;
}

// A real game recorded by the binary, with no key pressed, and ended by the window's close (the
// signal SDL turns into one); its replay ends with the recording's line.
TEST(DemoProgram, ARecordingByTheBinaryReplaysToItsOwnLine) {
  const std::string demo = temp_dir() + "/recorded.demo", out = temp_dir() + "/recorded.out";
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    execl(MW_GAME_BINARY, MW_GAME_BINARY, "--window", "--record", demo.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until a hundred frames are in the file: the title's pictures change from frame to frame.
  int status = 0;
  for (int polls = 0; polls < 60000 && frame_ends(read_text(demo)).size() < 100; ++polls) {
    ASSERT_EQ(waitpid(game, &status, WNOHANG), 0) << "the game ended by itself: " << read_text(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a poll, not a wait for anything
  }
  kill(game, SIGTERM);
  ASSERT_EQ(waitpid(game, &status, 0), game);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string recorded = read_text(out);
  ASSERT_EQ(recorded.rfind("recorded ", 0), 0u) << recorded;
  EXPECT_GE(std::strtoul(recorded.c_str() + 9, nullptr, 10), 100u);

  const Ran r = run_game("--window --replay '" + demo + "' --replay-fast");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "replayed " + recorded.substr(9));
}
