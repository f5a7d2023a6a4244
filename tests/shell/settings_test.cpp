// The settings files, good and bad: the messages each gives and the settings then in force; and
// the remembered state, written and read back, or found damaged.
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/audio/volume.h"
#include "platform/input/bindings.h"
#include "platform/video/scale.h"
#include "platform/video/window.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {
int32_t key(const char* name) { return platform_key_code(name); }
int32_t button(const char* name) { return platform_button_code(name); }

struct Case {
  const char* what;
  const char* text;
  std::vector<std::string> messages;  // each, in order, a part of one line
  void (*expect)(const Settings& in_force);
};

const Settings DEFAULTS;

void all_defaults(const Settings& s) {
  EXPECT_EQ(s.speed, 100);
  EXPECT_FALSE(s.captions);
  EXPECT_EQ(s.scale, DEFAULTS.scale);
  EXPECT_EQ(s.window_scale, DEFAULTS.window_scale);
  EXPECT_EQ(s.effects_volume, DEFAULTS.effects_volume);
  EXPECT_EQ(s.music_volume, DEFAULTS.music_volume);
  for (int a = 0; a < ACTION_COUNT; ++a) {
    EXPECT_EQ(s.bindings.keys[a], DEFAULTS.bindings.keys[a]) << a;
    EXPECT_EQ(s.bindings.buttons[a], DEFAULTS.bindings.buttons[a]) << a;
  }
}

const Case CASES[] = {
    {"an empty file", "", {}, all_defaults},
    {"every setting good",
     R"([display]
scale = "integer"
window_scale = 3
[sound]
effects_volume = 0
music_volume = 40
[keys]
stop = ["Space"]
pause = ["o"]
[controller]
mute = ["y"]
)",
     {},
     [](const Settings& s) {
       EXPECT_EQ(s.scale, SCALE_INTEGER);
       EXPECT_EQ(s.window_scale, 3);
       EXPECT_EQ(s.effects_volume, 0);
       EXPECT_EQ(s.music_volume, 40);
       EXPECT_EQ(s.bindings.keys[ACTION_STOP], std::vector<int32_t>{key("Space")});
       EXPECT_EQ(s.bindings.keys[ACTION_PAUSE], std::vector<int32_t>{key("O")});
       EXPECT_EQ(s.bindings.keys[ACTION_UP], DEFAULTS.bindings.keys[ACTION_UP]);
       EXPECT_EQ(s.bindings.buttons[ACTION_MUTE], std::vector<int32_t>{button("y")});
     }},
    {"a slower game with captions",
     "speed = 70\ncaptions = true\n",
     {},
     [](const Settings& s) {
       EXPECT_EQ(s.speed, 70);
       EXPECT_TRUE(s.captions);
     }},
    {"speeds the game does not play at, and captions that are not a yes or a no",
     "speed = 75\ncaptions = \"yes\"\n",
     {"settings.toml:1:9: speed: 75 is not 50, 60, 70, 80, 90 or 100; the default (100) is used",
      "settings.toml:2:12: captions: should be true or false; the default (false) is used"},
     all_defaults},
    {"a speed below half, above full, or not a number",
     "speed = 40\n",
     {"settings.toml:1:9: speed: 40 is not 50,"},
     all_defaults},
    {"a speed above full", "speed = 110\n", {"speed: 110 is not 50,"}, all_defaults},
    {"a speed in words", "speed = \"slow\"\n", {"speed: should be 50, 60, 70,"}, all_defaults},
    {"not TOML",
     "[display\nscale = \"integer\"\n",
     {"settings.toml:1:9: not a TOML file: Error while parsing table header: expected ']'"},
     all_defaults},
    {"an unknown setting, in a section and at the top",
     "colour = 3\n[sound]\nvolume = 5\nmusic_volume = 20\n[extras]\n",
     {"settings.toml:1:1: unknown setting 'colour'",
      "settings.toml:3:1: unknown setting 'sound.volume'",
      "settings.toml:5:2: unknown setting 'extras'"},
     [](const Settings& s) { EXPECT_EQ(s.music_volume, 20); }},
    {"a section that is a value",
     "sound = 3\n",
     {"settings.toml:1:1: 'sound' should be a section"},
     all_defaults},
    {"the wrong types",
     R"([display]
scale = 2
window_scale = "big"
[sound]
effects_volume = 50.5
[keys]
up = "W"
down = [3]
)",
     {R"(settings.toml:2:9: display.scale: should be "fit" or "integer"; the default ("fit") is)",
      ":3:16: display.window_scale: should be a whole number from 1 to 16; the default (unset)",
      ":5:18: sound.effects_volume: should be a whole number from 0 to 100; the default (unset)",
      "settings.toml:7:6: keys.up: should be a list of key names",
      "settings.toml:8:9: keys.down: should hold key names in quotes"},
     all_defaults},
    {"out of range",
     R"([display]
scale = "huge"
window_scale = 0
[sound]
music_volume = 101
effects_volume = -1
)",
     {"settings.toml:2:9: display.scale: should be",
      "settings.toml:3:16: display.window_scale: 0 is not a whole number from 1 to 16",
      "settings.toml:5:16: sound.music_volume: 101 is not a whole number from 0 to 100",
      "settings.toml:6:18: sound.effects_volume: -1 is not"},
     all_defaults},
    {"a key name SDL does not know",
     "[keys]\nup = [\"W\", \"Upp\"]\n[controller]\nconfirm = [\"trigger\"]\n",
     {"settings.toml:2:12: keys.up: no key is named \"Upp\"; the default ([\"Up\", \"W\"]) is used",
      "settings.toml:4:12: controller.confirm: no controller button is named \"trigger\""},
     all_defaults},
    {"an action left without a key",
     "[keys]\nleave = []\n[controller]\nleave = []\n",
     {R"(settings.toml:2:9: keys.leave: leaves the action without a key; the default (["F2", "Q"]))"},
     [](const Settings& s) {
       EXPECT_EQ(s.bindings.keys[ACTION_LEAVE], DEFAULTS.bindings.keys[ACTION_LEAVE]);
       EXPECT_TRUE(s.bindings.buttons[ACTION_LEAVE].empty());  // a controller may do without
     }},
    {"a key bound twice in the file",
     "[keys]\nup = [\"I\"]\nleave = [\"F3\", \"i\"]\n",
     {R"(settings.toml:3:16: key "I" is bound twice, to up and to leave; leave keeps its default)"},
     [](const Settings& s) {
       EXPECT_EQ(s.bindings.keys[ACTION_UP], std::vector<int32_t>{key("I")});
       EXPECT_EQ(s.bindings.keys[ACTION_LEAVE], DEFAULTS.bindings.keys[ACTION_LEAVE]);
     }},
    {"a key the file takes from another action's defaults",
     "[keys]\nup = [\"Q\"]\n",
     {"settings.toml:2:7: key \"Q\" is leave's by default; now it is up's only"},
     [](const Settings& s) {
       EXPECT_EQ(s.bindings.keys[ACTION_UP], std::vector<int32_t>{key("Q")});
       EXPECT_EQ(s.bindings.keys[ACTION_LEAVE], std::vector<int32_t>{key("F2")});
     }},
    {"every default key of an action taken",
     "[keys]\nstop = [\"F11\"]\n",
     {"settings.toml:2:9: key \"F11\" is fullscreen's by default; now it is stop's only",
      "fullscreen has no key left"},
     [](const Settings& s) { EXPECT_TRUE(s.bindings.keys[ACTION_FULLSCREEN].empty()); }},
    {"a button bound twice",
     "[controller]\nconfirm = [\"a\", \"a\"]\n",
     {"settings.toml:2:17: controller button \"a\" is bound twice, to confirm and to confirm"},
     all_defaults},
};

TEST(Settings, EachFileGivesItsMessagesAndTheSettingsInForce) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    Settings s;
    std::vector<std::string> problems;
    settings_parse(c.text, "settings.toml", &s, &problems);
    ASSERT_EQ(problems.size(), c.messages.size()) << ::testing::PrintToString(problems);
    for (size_t i = 0; i < problems.size(); ++i) {
      EXPECT_NE(problems[i].find(c.messages[i]), std::string::npos) << problems[i];
      EXPECT_EQ(problems[i].find('\n'), std::string::npos) << problems[i];
    }
    c.expect(s);
  }
}

TEST(Settings, TheDefaultFileIsEverySettingAtItsDefault) {
  const std::string text = settings_default_text();
  Settings s;
  std::vector<std::string> problems;
  settings_parse(text, "default", &s, &problems);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  all_defaults(s);
  for (const char* part :
       {"scale = \"fit\"", "# window_scale = 2", "effects_volume = 100", "up = [\"Up\", \"W\"]",
        "pause = [\"P\", \"F1\", \"Escape\", \"Pause\"]", "mute = [\"M\"]", "confirm = [\"a\"]",
        "fullscreen = []", "# effects_volume = 100", "quieter = [\"-\", \"Keypad -\"]"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

// The players' documentation shows the file as the game writes it, as an indented block.
TEST(Settings, TheReadmeShowsTheDefaultFile) {
  std::ifstream in(MW_README);
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string block;
  std::istringstream lines(settings_default_text());
  for (std::string line; std::getline(lines, line);)
    block += line.empty() ? "\n" : "    " + line + "\n";
  EXPECT_NE(readme.find(block), std::string::npos) << "README.md should show:\n" << block;
}

TEST(Settings, TheKeysInForceAreListedOneActionALine) {
  Settings s;
  std::vector<std::string> problems;
  settings_parse("[keys]\nstop = [\"Space\", \"Keypad 0\"]\n", "f", &s, &problems);
  const std::string text = settings_keys_text(s);
  EXPECT_NE(text.find(R"(stop:       ["Space", "Keypad 0"]; controller ["x", "leftshoulder", )"
                      R"("rightshoulder"])"
                      "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("mute:       [\"M\"]\n"), std::string::npos) << text;
}

TEST(Remembered, WhatIsWrittenIsReadBack) {
  Remembered r;
  r.fullscreen = false;
  r.muted = true;
  r.window_x = -20;
  r.window_y = 40;
  r.window_width = 1000;
  r.window_height = 750;
  r.effects_volume = 30;
  r.music_volume = 0;
  Remembered back;
  ASSERT_TRUE(remembered_parse(remembered_text(r), &back)) << remembered_text(r);
  EXPECT_FALSE(back.fullscreen);
  EXPECT_TRUE(back.muted);
  EXPECT_EQ(back.window_x, -20);
  EXPECT_EQ(back.window_y, 40);
  EXPECT_EQ(back.window_width, 1000);
  EXPECT_EQ(back.window_height, 750);
  EXPECT_EQ(back.effects_volume, 30);
  EXPECT_EQ(back.music_volume, 0);

  // A window never moved nor sized leaves its place out, and comes back centred and unsized.
  Remembered fresh;
  const std::string text = remembered_text(fresh);
  EXPECT_EQ(text.find("[window]"), std::string::npos) << text;
  ASSERT_TRUE(remembered_parse(text, &back));
  EXPECT_TRUE(back.fullscreen);
  EXPECT_EQ(back.window_x, WINDOW_CENTRED);
  EXPECT_EQ(back.window_width, 0);
}

TEST(Remembered, ADamagedFileIsRefusedWhole) {
  for (const char* text : {"fullscreen = fals", "fullscreen = 1\n", "[window]\nwidth = 0\n",
                           "muted = true\nvolume = 3\n", "fullscreen = false\nmuted"}) {
    Remembered r;
    r.window_width = 5;
    EXPECT_FALSE(remembered_parse(text, &r)) << text;
    EXPECT_EQ(r.window_width, 5) << text;
  }
}
}  // namespace

// The command line's speed and captions win over the settings'; a speed the command line left
// out leaves the settings' in force.
TEST(Settings, TheCommandLineWinsForTheSpeedAndTheCaptions) {
  Settings s;
  s.speed = 60;
  Options o;
  shell_apply_play_settings(o, s);
  EXPECT_EQ(game_speed, 60);
  EXPECT_EQ(captions_on, 0);
  o.speed = 80;
  o.captions = true;
  shell_apply_play_settings(o, s);
  EXPECT_EQ(game_speed, 80);
  EXPECT_EQ(captions_on, 1);
  s.captions = true;
  o = Options{};
  shell_apply_play_settings(o, s);
  EXPECT_EQ(game_speed, 60);
  EXPECT_EQ(captions_on, 1);
  EXPECT_EQ(frame_period_ms(), 50u);
}

// The files as one run of the game takes and leaves them, in a home folder of the test's own.
namespace {
struct Captured {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  std::string done() {
    fclose(stream);
    std::string s = text;
    free(text);
    return s;
  }
};

class Keeping : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/mw-keeping-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    home = name;
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
  }
  void TearDown() override { std::filesystem::remove_all(home); }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string home;
};
}  // namespace

TEST_F(Keeping, WriteSettingsWritesTheDefaultFileOnceAndNeverOverIt) {
  Options options;
  options.write_settings = true;
  Settings s;
  Captured out, err;
  EXPECT_EQ(shell_read_settings(options, &s, out.stream, err.stream), 0);
  const std::string path = home + "/.config/marlo-and-wren/settings.toml";
  EXPECT_EQ(read(path), settings_default_text());
  std::ofstream(path) << "# the player's own\n";
  EXPECT_EQ(shell_read_settings(options, &s, out.stream, err.stream), 1);
  EXPECT_EQ(read(path), "# the player's own\n");
  EXPECT_NE(err.done().find("it is there already"), std::string::npos);
  EXPECT_NE(out.done().find("wrote " + path), std::string::npos);
}

TEST_F(Keeping, ABadSettingsFileIsNamedAndNeverWritten) {
  const std::string path = home + "/mine.toml";
  const std::string text = "[sound]\nmusic_volume = 500\neffects_volume = 30\n";
  std::ofstream(path) << text;
  Options options;
  options.settings = path.c_str();
  options.keys = true;
  Settings s;
  Captured out, err;
  EXPECT_EQ(shell_read_settings(options, &s, out.stream, err.stream), 0);
  EXPECT_EQ(err.done(), "marlo-and-wren: " + path +
                            ":2:16: sound.music_volume: 500 is not a whole number from 0 to 100; "
                            "the default (unset) is used\n");
  EXPECT_EQ(s.effects_volume, 30);
  EXPECT_EQ(out.done(), settings_keys_text(s));
  EXPECT_EQ(read(path), text);
}

TEST_F(Keeping, ADamagedStateIsSetAsideAndReplaced) {
  const std::string folder = home + "/.local/state/marlo-and-wren";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/state.toml") << "fullscreen = \"half\"\n";
  Captured err;
  const Remembered r = shell_recall(err.stream);
  EXPECT_TRUE(r.fullscreen);
  EXPECT_EQ(read(folder + "/state.toml.damaged"), "fullscreen = \"half\"\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/state.toml"));
  shell_remember(err.stream);
  Remembered back;
  EXPECT_TRUE(remembered_parse(read(folder + "/state.toml"), &back));
  EXPECT_NE(err.done().find("state.toml is damaged: set aside as"), std::string::npos);
}

TEST_F(Keeping, WithoutAHomeTheGamePlaysOnAndSaysOnceThatItCannotRemember) {
  unsetenv("HOME");
  Captured err;
  Settings s;
  EXPECT_EQ(shell_read_settings(Options{}, &s, stdout, err.stream), OPTIONS_RUN_GAME);
  shell_recall(err.stream);
  shell_remember(err.stream);
  const std::string said = err.done();
  EXPECT_EQ(said,
            "marlo-and-wren: no home folder: the game cannot remember its window and the volume\n");
}

// The volumes the player set in play come back, unless the settings give them.
TEST_F(Keeping, TheSettingsVolumesWinOverTheRememberedOnes) {
  Remembered remembered;
  remembered.effects_volume = 30;
  remembered.music_volume = 60;
  Settings settings;
  int32_t effects = 0, music = 0;
  shell_apply_settings(Options{}, settings, remembered);
  platform_volumes(&effects, &music);
  EXPECT_EQ(effects, 30);
  EXPECT_EQ(music, 60);
  settings.music_volume = 80;
  shell_apply_settings(Options{}, settings, remembered);
  platform_volumes(&effects, &music);
  EXPECT_EQ(effects, 30);
  EXPECT_EQ(music, 80);
}
