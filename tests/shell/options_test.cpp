// The command line, in process: what each argument list gives on stdout, on stderr, and as the
// exit code, and which options reach the record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/options.h"

namespace {
struct Outcome {
  int code;
  std::string out, err;
  Options options;
  std::vector<std::string> args;  // what the options' values point into
};

// Runs the command line on streams in memory.
Outcome handle(std::vector<std::string> args) {
  Outcome o;
  o.args = std::move(args);
  o.args.insert(o.args.begin(), "marlo-and-wren");
  std::vector<char*> argv;
  for (std::string& a : o.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char *out_text = nullptr, *err_text = nullptr;
  size_t out_size = 0, err_size = 0;
  FILE* out = open_memstream(&out_text, &out_size);
  FILE* err = open_memstream(&err_text, &err_size);
  o.code = options_handle(static_cast<int>(o.args.size()), argv.data(), &o.options, out, err);
  fclose(out);
  fclose(err);
  o.out = out_text;
  o.err = err_text;
  free(out_text);
  free(err_text);
  return o;
}

std::string usage() {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  options_print_usage(f);
  fclose(f);
  std::string s = text;
  free(text);
  return s;
}

enum Stream { NONE, USAGE_ON_OUT, VERSION_ON_OUT, USAGE_ON_ERR };

struct Case {
  std::vector<std::string> args;
  int code;
  Stream shown;
  const char* err_first_line;  // the reason, when the usage goes to stderr
  bool windowed;
};

const Case CASES[] = {
    {{}, OPTIONS_RUN_GAME, NONE, nullptr, false},
    {{"--window"}, OPTIONS_RUN_GAME, NONE, nullptr, true},
    {{"--window", "--window"}, OPTIONS_RUN_GAME, NONE, nullptr, true},
    {{"--help"}, 0, USAGE_ON_OUT, nullptr, false},
    {{"--window", "--help"}, 0, USAGE_ON_OUT, nullptr, true},
    {{"--help", "--version"}, 0, USAGE_ON_OUT, nullptr, false},  // help wins, wherever it stands
    {{"--version", "--help"}, 0, USAGE_ON_OUT, nullptr, false},
    {{"--version"}, 0, VERSION_ON_OUT, nullptr, false},
    {{"--bogus"}, EXIT_USAGE, USAGE_ON_ERR, "marlo-and-wren: unknown option '--bogus'", false},
    {{"-h"}, 0, USAGE_ON_OUT, nullptr, false},  // as GNU programs take it
    {{"--window", "-h"}, 0, USAGE_ON_OUT, nullptr, true},
    {{"-h=x"}, EXIT_USAGE, USAGE_ON_ERR, "marlo-and-wren: unknown option '-h=x'", false},
    {{"-w"}, EXIT_USAGE, USAGE_ON_ERR, "marlo-and-wren: unknown option '-w'", false},
    {{"--win"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: unknown option '--win'",
     false},  // no prefixes
    {{"--windows"}, EXIT_USAGE, USAGE_ON_ERR, "marlo-and-wren: unknown option '--windows'", false},
    {{"--help=x"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: option '--help' takes no value",
     false},
    {{"--bogus=1"}, EXIT_USAGE, USAGE_ON_ERR, "marlo-and-wren: unknown option '--bogus'", false},
    {{"level2"}, EXIT_USAGE, USAGE_ON_ERR, "marlo-and-wren: unexpected argument 'level2'", false},
    {{"--help", "--bogus"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: unknown option '--bogus'",
     false},
    {{""}, EXIT_USAGE, USAGE_ON_ERR, "marlo-and-wren: unexpected argument ''", false},
    {{"--replay"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: option '--replay' needs a value (FILE)",
     false},
    {{"--replay-fast"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: '--replay-fast' needs '--replay FILE'",
     false},
    {{"--window-scale", "0"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: '--window-scale' takes a whole number from 1 to 16, not '0'",
     false},
    {{"--window-scale=2x"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: '--window-scale' takes a whole number from 1 to 16, not '2x'",
     false},
    {{"--window-scale", "17"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: '--window-scale' takes a whole number from 1 to 16, not '17'",
     false},
    {{"--record", "a", "--replay", "b"},
     EXIT_USAGE,
     USAGE_ON_ERR,
     "marlo-and-wren: '--record' and '--replay' cannot be used together",
     false},
};

TEST(CommandLine, EachArgumentListGivesItsOutputsAndExitCode) {
  const std::string text = usage();
  for (const Case& c : CASES) {
    std::string label;
    for (const std::string& a : c.args) label += " [" + a + "]";
    SCOPED_TRACE("arguments:" + label);
    Outcome o = handle(c.args);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.options.windowed, c.windowed);
    switch (c.shown) {
      case NONE:
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        break;
      case USAGE_ON_OUT:
        EXPECT_EQ(o.out, text);
        EXPECT_EQ(o.err, "");
        break;
      case VERSION_ON_OUT:
        EXPECT_EQ(o.out, std::string("marlo-and-wren ") + MW_VERSION + "\n");
        EXPECT_EQ(o.err, "");
        break;
      case USAGE_ON_ERR:
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, std::string(c.err_first_line) + "\n" + text);
        break;
    }
  }
}

TEST(CommandLine, TheSettingsOptionsReachTheRecord) {
  Outcome o = handle({"--window-scale=3", "--settings", "my.toml", "--keys", "--write-settings"});
  ASSERT_EQ(o.code, OPTIONS_RUN_GAME) << o.err;
  EXPECT_EQ(o.options.window_scale, 3);
  EXPECT_STREQ(o.options.settings, "my.toml");
  EXPECT_TRUE(o.options.keys);
  EXPECT_TRUE(o.options.write_settings);
}

TEST(CommandLine, TheDemoOptionsReachTheRecord) {
  Outcome o = handle({"--replay=game.demo", "--replay-fast", "--window"});
  EXPECT_EQ(o.code, OPTIONS_RUN_GAME) << o.err;
  EXPECT_STREQ(o.options.replay, "game.demo");
  EXPECT_TRUE(o.options.replay_fast);
  EXPECT_EQ(o.options.record, nullptr);
  o = handle({"--record", "mine.demo"});
  EXPECT_EQ(o.code, OPTIONS_RUN_GAME) << o.err;
  EXPECT_STREQ(o.options.record, "mine.demo");
  EXPECT_EQ(o.options.replay, nullptr);
  EXPECT_FALSE(o.options.replay_fast);
}

// A speed the game does not play at is named and left out; the game still starts.
TEST(CommandLine, TheSpeedAndTheCaptionsReachTheRecord) {
  struct SpeedCase {
    std::vector<std::string> args;
    int speed;  // 0: not asked
    bool captions;
    const char* err;
  } cases[] = {
      {{}, 0, false, ""},
      {{"--speed", "50"}, 50, false, ""},
      {{"--speed=70", "--captions"}, 70, true, ""},
      {{"--speed", "100"}, 100, false, ""},
      {{"--captions", "--speed", "90", "--speed", "60"}, 60, true, ""},
      {{"--speed", "40"}, 0, false, "40"},
      {{"--speed", "75"}, 0, false, "75"},
      {{"--speed", "110"}, 0, false, "110"},
      {{"--speed", "fast"}, 0, false, "fast"},
      {{"--speed", "70%"}, 0, false, "70%"},
      {{"--speed", ""}, 0, false, ""},
      {{"--speed", "99999999999999999999"}, 0, false, "99999999999999999999"},
      {{"--speed", "70", "--speed", "45"}, 0, false, "45"},  // the last one given counts
  };
  for (const SpeedCase& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += " [" + a + "]";
    SCOPED_TRACE("arguments:" + label);
    const Outcome o = handle(c.args);
    EXPECT_EQ(o.code, OPTIONS_RUN_GAME);
    EXPECT_EQ(o.options.speed, c.speed);
    EXPECT_EQ(o.options.captions, c.captions);
    EXPECT_EQ(o.out, "");
    const bool refused = c.speed == 0 && c.args.size() > 1;
    EXPECT_EQ(o.err, refused ? "marlo-and-wren: '--speed' takes 50, 60, 70, 80, 90 or 100, not '" +
                                   std::string(c.err) + "'; it is left out\n"
                             : "");
  }
  EXPECT_EQ(handle({"--speed"}).code, EXIT_USAGE);
}

TEST(CommandLine, TheUsageNamesEveryOptionOnItsOwnLine) {
  const std::string text = usage();
  EXPECT_EQ(text.rfind("Usage: marlo-and-wren [OPTION]...\n", 0), 0u) << text;
  for (const char* name :
       {"    --window", "    --record FILE", "    --replay FILE", "    --replay-fast",
        "    --speed N", "    --captions", "-h, --help", "    --version"}) {
    EXPECT_NE(text.find(std::string("\n  ") + name + " "), std::string::npos) << name << " in:\n"
                                                                              << text;
  }
}
}  // namespace
