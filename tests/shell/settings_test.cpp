// The settings files, good and bad: the messages each gives and the settings then in force; and
// the remembered state, written and read back, or found damaged.
#include "shell/settings.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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
// Expected codes are looked up through the platform by name, so the table below holds no numbers.
// Letter case does not matter in a file: a row that writes "o" is checked against key("O").
int32_t key(const char* name) { return platform_key_code(name); }
int32_t button(const char* name) { return platform_button_code(name); }

// One row of the table. The text is parsed under the name settings.toml, the messages are matched
// by position as substrings, and expect then looks at the settings that result. As expect is a
// plain function pointer, a lambda in a row can capture nothing and must reach what it needs, such
// as DEFAULTS or key(), at namespace scope.
struct Case {
  const char* what;
  const char* text;
  std::vector<std::string> messages;  // each, in order, a part of one line
  void (*expect)(const Settings& in_force);
};

// A Settings that no file has touched is the measure of "default", so a new default for a volume,
// the scale or a binding needs no change in all_defaults.
const Settings DEFAULTS;

// Speed and captions are compared with written-out values, the rest with DEFAULTS. The rows use
// this to show that a refused value leaves no trace in the settings.
void all_defaults(const Settings& s) {
  EXPECT_EQ(s.speed, 100);
  EXPECT_FALSE(s.captions);
  EXPECT_EQ(s.scale, DEFAULTS.scale);
  EXPECT_EQ(s.window_scale, DEFAULTS.window_scale);
  EXPECT_EQ(s.effects_volume, DEFAULTS.effects_volume);
  EXPECT_EQ(s.music_volume, DEFAULTS.music_volume);
  // Keys and buttons are lists, so their order counts as well as their content. The action's index
  // is printed on failure, since both sides are bare codes.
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
       // Zero is the low end of the range and a real choice, not the same as leaving the volume
       // unset.
       EXPECT_EQ(s.effects_volume, 0);
       EXPECT_EQ(s.music_volume, 40);
       // A list in the file replaces the action's default list and is not added to it, so stop
       // answers to Space alone.
       EXPECT_EQ(s.bindings.keys[ACTION_STOP], std::vector<int32_t>{key("Space")});
       EXPECT_EQ(s.bindings.keys[ACTION_PAUSE], std::vector<int32_t>{key("O")});
       // The [keys] section of this row names stop and pause but not up, and an action left out
       // keeps its defaults.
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
       // The two empty lists are treated differently: the one under [keys] is refused and F2 and Q
       // come back, while the one under [controller] is taken without a message.
       EXPECT_EQ(s.bindings.keys[ACTION_LEAVE], DEFAULTS.bindings.keys[ACTION_LEAVE]);
       EXPECT_TRUE(s.bindings.buttons[ACTION_LEAVE].empty());  // a controller may do without
     }},
    {"a key bound twice in the file",
     "[keys]\nup = [\"I\"]\nleave = [\"F3\", \"i\"]\n",
     {R"(settings.toml:3:16: key "I" is bound twice, to up and to leave; leave keeps its default)"},
     [](const Settings& s) {
       // "I" and "i" are the same key, so the file binds it twice. The first action to claim it
       // keeps it.
       EXPECT_EQ(s.bindings.keys[ACTION_UP], std::vector<int32_t>{key("I")});
       // The later action falls back to its whole default list: the F3 written beside the clashing
       // key is dropped too.
       EXPECT_EQ(s.bindings.keys[ACTION_LEAVE], DEFAULTS.bindings.keys[ACTION_LEAVE]);
     }},
    {"a key the file takes from another action's defaults",
     "[keys]\nup = [\"Q\"]\n",
     {"settings.toml:2:7: key \"Q\" is leave's by default; now it is up's only"},
     [](const Settings& s) {
       EXPECT_EQ(s.bindings.keys[ACTION_UP], std::vector<int32_t>{key("Q")});
       // A key from the file outranks another action's default, and only that key is taken away:
       // leave had F2 and Q, up takes Q, and F2 stays. The next row takes an action's last key in
       // the same way and leaves it with none, which gives a second message.
       EXPECT_EQ(s.bindings.keys[ACTION_LEAVE], std::vector<int32_t>{key("F2")});
     }},
    {"every default key of an action taken",
     "[keys]\nstop = [\"F11\"]\n",
     {"settings.toml:2:9: key \"F11\" is fullscreen's by default; now it is stop's only",
      "fullscreen has no key left"},
     [](const Settings& s) { EXPECT_TRUE(s.bindings.keys[ACTION_FULLSCREEN].empty()); }},
    {"a misspelt flag at a line's end, its newline quoted as an escape",
     "captions = tru\n",
     {"settings.toml:1:15: not a TOML file: Error while parsing boolean: expected 'true', saw "
      "'tru\\n'"},
     all_defaults},
    {"control characters in a name",
     "\"be\\u0007ll\\u009b\" = 1\n[keys]\nup = [\"W\\tX\"]\n",
     {R"(settings.toml:1:1: unknown setting 'be\x07ll\u009B')",
      R"(settings.toml:3:7: keys.up: no key is named "W\tX")"},
     all_defaults},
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
    // Settings and problems are new for each row, so nothing carries over from the row before.
    settings_parse(c.text, "settings.toml", &s, &problems);
    // This has to be an assertion that stops the test: the loop below indexes c.messages with
    // positions from problems, and would run past its end if the parser gave more messages than
    // the row expects.
    ASSERT_EQ(problems.size(), c.messages.size()) << ::testing::PrintToString(problems);
    for (size_t i = 0; i < problems.size(); ++i) {
      EXPECT_NE(problems[i].find(c.messages[i]), std::string::npos) << problems[i];
      // A message must stay on one line even where it quotes a newline from the file, as the row
      // with "tru" shows: the newline appears there as a backslash and an n.
      EXPECT_EQ(problems[i].find('\n'), std::string::npos) << problems[i];
    }
    c.expect(s);
  }
}

// Files that once tripped the TOML reader's own assertions or reached code it took for
// unreachable: each is one line, or none for the valid one, and the defaults.
TEST(Settings, FilesThatOnceStoppedTheReaderAreToldInOneLine) {
  const char* const texts[] = {
      "[=",           "[.a]",     "captions = [}", "speed = 1979-05-27t:", "speed = 1979-10-27 7 ",
      "\xc3\xa9 = 1", "\xc4\xa9", "\xef\xbb\xbb",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Settings s;
    std::vector<std::string> problems;
    settings_parse(text, "settings.toml", &s, &problems);
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_EQ(problems[0].rfind("settings.toml:1:", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find("not a TOML file"), std::string::npos) << problems[0];
    all_defaults(s);
    // The state file's parser gets the same texts. It has no messages to give and answers with
    // false.
    Remembered r;
    EXPECT_FALSE(remembered_parse(text, &r));
  }
  Settings s;
  std::vector<std::string> problems;
  // The valid one: a backslash at the end of a line in a multi-line string swallows the newline,
  // so this is a proper value for s. The one complaint left is that no setting has that name.
  settings_parse("s = \"\"\"\\\n\xc2\xa7\"\"\"", "settings.toml", &s, &problems);
  EXPECT_EQ(problems, std::vector<std::string>{"settings.toml:1:1: unknown setting 's'; left out"});
}

// A file of nothing but unknown settings, or of one very long name, gives a few short lines.
TEST(Settings, ManyOrLongUnknownSettingsGiveAFewShortLines) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "setting" + std::to_string(i) + " = 1\n";
  Settings s;
  std::vector<std::string> problems;
  settings_parse(text, "settings.toml", &s, &problems);
  ASSERT_EQ(problems.size(), 21u);
  EXPECT_EQ(problems[19], "settings.toml:20:1: unknown setting 'setting19'; left out");
  EXPECT_EQ(problems[20], "settings.toml: and 980 more unknown settings, left out");

  const std::string name(100000, 'k');
  // The same long name in three places: as a setting, as a section opened twice, and as the name
  // of a key in a list. Each has to come out as one message under 300 bytes, with the name cut
  // short and "..." after it.
  for (const std::string& file :
       {name + " = 1\n", "[" + name + "]\n[" + name + "]\n", "[keys]\nup = [\"" + name + "\"]\n"}) {
    // The list is shared by these files, so it is emptied first and the count below is for one
    // parse.
    problems.clear();
    settings_parse(file, "settings.toml", &s, &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_LT(problems[0].size(), 300u);
    EXPECT_NE(problems[0].find("kkk..."), std::string::npos) << problems[0];
  }
  // Cut between characters, not inside one.
  problems.clear();
  // The name is 39 one-byte letters and then two characters of two bytes each. Byte 40 is
  // therefore the first half of a character, and the expected cut falls before it, after the 39
  // letters.
  settings_parse("\"" + std::string(39, 'k') + "\xc3\xa9\xc3\xa9\" = 1\n", "settings.toml", &s,
                 &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("'" + std::string(39, 'k') + "...'"), std::string::npos)
      << problems[0];
}

// A round trip: what the game writes as its default file must parse without a message and give the
// defaults again. This fails if a default is changed in one place and not the other.
TEST(Settings, TheDefaultFileIsEverySettingAtItsDefault) {
  const std::string text = settings_default_text();
  Settings s;
  std::vector<std::string> problems;
  settings_parse(text, "default", &s, &problems);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  all_defaults(s);
  // Settings whose default is "unset", such as window_scale, stand in the file as comments with an
  // example value, since any value actually set there would no longer be the default.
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
  // The block is built as Markdown shows code, four spaces before each line. Blank lines get no
  // spaces, so the README must not have trailing ones there. If the README cannot be opened its
  // text is empty and the search below fails.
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
  // An action with no button ends its line after the keys. The newline in the expected text is
  // what proves that no controller part follows.
  EXPECT_NE(text.find("mute:       [\"M\"]\n"), std::string::npos) << text;
}

TEST(Remembered, WhatIsWrittenIsReadBack) {
  Remembered r;
  r.fullscreen = false;
  r.muted = true;
  // A negative position is valid and must survive the round trip. The music volume of 0 further
  // down is likewise a remembered value, not a missing one.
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
  // back still holds the first window, at -20 and 1000 wide. The text has no [window] section, so
  // the checks below also show that the parser resets what the file leaves out instead of keeping
  // old values.
  ASSERT_TRUE(remembered_parse(text, &back));
  EXPECT_TRUE(back.fullscreen);
  EXPECT_EQ(back.window_x, WINDOW_CENTRED);
  EXPECT_EQ(back.window_width, 0);
}

TEST(Remembered, ADamagedFileIsRefusedWhole) {
  for (const char* text : {"fullscreen = fals", "fullscreen = 1\n", "[window]\nwidth = 0\n",
                           "muted = true\nvolume = 3\n", "fullscreen = false\nmuted"}) {
    Remembered r;
    // A marker to show that a refused text changes nothing in r. Some of the texts begin with a
    // good line, such as "muted = true" before an unknown name. Unlike in the settings, an unknown
    // name here condemns the whole file.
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
  // The call sets the globals game_speed and captions_on, which are read back directly. They keep
  // their last values after the test.
  shell_apply_play_settings(o, s);
  EXPECT_EQ(game_speed, 60);
  EXPECT_EQ(captions_on, 0);
  o.speed = 80;
  o.captions = true;
  shell_apply_play_settings(o, s);
  EXPECT_EQ(game_speed, 80);
  EXPECT_EQ(captions_on, 1);
  s.captions = true;
  // With the command line empty again, the speed goes back to the settings' 60 and not to the 80
  // of the call before. Captions are now on through the settings alone, so either side can switch
  // them on.
  o = Options{};
  shell_apply_play_settings(o, s);
  EXPECT_EQ(game_speed, 60);
  EXPECT_EQ(captions_on, 1);
  EXPECT_EQ(frame_period_ms(), 50u);
}

// The files as one run of the game takes and leaves them, in a home folder of the test's own.
namespace {
// Collects in memory what the shell prints to a FILE*. The stream keeps the addresses of text and
// size, so a Captured must stay where it is and not be copied while in use.
struct Captured {
  char* text = nullptr;
  size_t size = 0;
  // Members are initialised in the order they are declared, so this one has to come after text and
  // size. Placed before them, their initialisers would run after the stream had been given their
  // addresses.
  FILE* stream = open_memstream(&text, &size);
  // Closing comes first, because the buffer is complete only after a flush or a close. The buffer
  // is then copied and freed, so this may be called once for each Captured and nothing may be
  // printed to it afterwards.
  std::string done() {
    fclose(stream);
    std::string s = text;
    free(text);
    return s;
  }
};

// Gives each test a new home folder, so that the game's paths come out as .config and .local/state
// below it.
class Keeping : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/mw-keeping-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    home = name;
    setenv("HOME", home.c_str(), 1);
    // These two would take precedence over HOME. A value left from the user's session or from
    // another fixture would lead the game out of the test's folder.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
  }
  void TearDown() override { std::filesystem::remove_all(home); }
  // Static, so that lambdas without a capture can call it from inside a test. A file that is not
  // there reads as an empty string.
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
  // The temporary stream is closed at the end of the statement, so the text is on the disk before
  // the next call looks for the file.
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
  // Options holds a bare pointer into path, so path has to outlive it and stay unchanged.
  options.settings = path.c_str();
  options.keys = true;
  Settings s;
  Captured out, err;
  EXPECT_EQ(shell_read_settings(options, &s, out.stream, err.stream), 0);
  // The whole output is compared, so the bad volume gives exactly one line. The good volume after
  // it is still taken, and the key list is printed all the same.
  EXPECT_EQ(err.done(), "marlo-and-wren: " + path +
                            ":2:16: sound.music_volume: 500 is not a whole number from 0 to 100; "
                            "the default (unset) is used\n");
  EXPECT_EQ(s.effects_volume, 30);
  EXPECT_EQ(out.done(), settings_keys_text(s));
  EXPECT_EQ(read(path), text);
}

// The damaged file goes to the first free name, after the older ones, and is named once it is
// there.
TEST_F(Keeping, ADamagedStateIsSetAsideBesideOlderOnesAndReplaced) {
  const std::string folder = home + "/.local/state/marlo-and-wren";
  const std::string state = folder + "/state.toml";
  // Row i lists the suffixes already in use, and taken[i] is the one the damaged file should get.
  // The last row leaves a gap: .damaged.1 exists but .damaged does not, so the plain name is used.
  const std::vector<std::string> older[] = {
      {}, {".damaged"}, {".damaged", ".damaged.1"}, {".damaged.1"}};
  const char* const taken[] = {".damaged", ".damaged.1", ".damaged.2", ".damaged"};
  for (size_t i = 0; i < std::size(older); ++i) {
    SCOPED_TRACE(i);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::string& suffix : older[i]) std::ofstream(state + suffix) << "older\n";
    std::ofstream(state) << "fullscreen = \"half\"\n";
    Captured err;
    const Remembered r = shell_recall(err.stream);
    EXPECT_TRUE(r.fullscreen);
    EXPECT_EQ(read(state + taken[i]), "fullscreen = \"half\"\n");
    for (const std::string& suffix : older[i]) EXPECT_EQ(read(state + suffix), "older\n");
    // The file was moved, not copied, so the name is free for the new state that shell_remember
    // writes next, although nothing was changed in play.
    EXPECT_FALSE(std::filesystem::exists(state));
    shell_remember(err.stream);
    Remembered back;
    EXPECT_TRUE(remembered_parse(read(state), &back));
    EXPECT_EQ(err.done(), "marlo-and-wren: " + state + " is damaged: set aside as " + state +
                              taken[i] + ", and the game starts as at first\n");
  }
}

// A folder or a FIFO where the state goes is the player's: named, and never written over.
TEST_F(Keeping, AStateThatIsNotAFileIsNamedAndLeftAsItIs) {
  const std::string folder = home + "/.local/state/marlo-and-wren";
  const std::string state = folder + "/state.toml";
  struct Case {
    // Names the case in the trace and is also the wording expected in the message, so it cannot be
    // reworded freely.
    const char* what;
    void (*make)(const std::string& path);
    bool (*still)(const std::string& path);
  } cases[] = {
      {"a folder",
       [](const std::string& path) {
         std::filesystem::create_directories(path);
         std::ofstream(path + "/inside") << "kept\n";
       },
       [](const std::string& path) {
         return std::filesystem::is_directory(path) && read(path + "/inside") == "kept\n";
       }},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       [](const std::string& path) { return std::filesystem::is_fifo(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    c.make(state);
    Captured err;
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The kind of
    // file has to be checked without such an open, or this call would hang.
    shell_recall(err.stream);
    shell_remember(err.stream);
    const std::string said = err.done();
    EXPECT_EQ(said.rfind("marlo-and-wren: cannot read " + state + ": " + c.what +
                             ", not a file; "
                             "it is left as it is",
                         0),
              0u)
        << said;
    // Both calls meet the same obstacle, but together they may say so only once.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(c.still(state));
    // The folder must hold the state's own name and nothing else: no copy set aside and no
    // half-written file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// What a write killed midway left beside the state goes at the next start, once it is old enough
// not to be another game's write under way; nothing else in the folder goes.
TEST_F(Keeping, TheLeftoversOfAKilledWriteAreRemovedAtTheNextStart) {
  const std::string folder = home + "/.local/state/marlo-and-wren";
  const std::string state = folder + "/state.toml";
  std::filesystem::create_directories(folder);
  // Five minutes back is enough to count as abandoned. The files made in the loop all get this
  // age, so what separates them is the name: only the first is a leftover of the state's own
  // writes.
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const char* name :
       {"state.toml.newAb12Cd", "state.toml.damaged", "other.toml.new123456", "state.toml"}) {
    std::ofstream(folder + "/" + name) << "fullscreen = false\n";
    std::filesystem::last_write_time(folder + "/" + name, long_ago);
  }
  // Has the same form of name as the leftover but was modified just now, so it must stay.
  std::ofstream(folder + "/state.toml.newQ9x8Zy") << "a write under way";
  Captured err;
  EXPECT_FALSE(shell_recall(err.stream).fullscreen);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"other.toml.new123456", "state.toml",
                                            "state.toml.damaged", "state.toml.newQ9x8Zy"}));
  EXPECT_EQ(err.done(), "");
}

namespace {
bool write_file(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return bool(out);
}

// Runs the body in a child process with mounts of its own (in a user namespace of its own where
// the test is not root), so that it may mount a small disk or make a folder read-only; what the
// body returns comes back. Nothing when the machine gives no such namespace (a container may not).
std::optional<std::string> with_mounts_of_its_own(const std::function<std::string()>& body) {
  int report[2];
  if (pipe(report) != 0) return std::nullopt;
  // Read before the fork, because in a new user namespace without a mapping the real ids can no
  // longer be asked for.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // Root gets a mount namespace directly. Anyone else needs a user namespace with it, in which
    // the caller's own ids are mapped to 0. An unprivileged process must deny setgroups before the
    // kernel accepts its gid_map, hence the order.
    const bool own =
        unshare(CLONE_NEWNS) == 0 ||
        (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && write_file("/proc/self/setgroups", "deny") &&
         write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"));
    // Mounts are made private first, or those the body makes could spread to the machine outside.
    // Status 77 tells the parent that there was no namespace to run in.
    if (!own || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    // The body runs in the child's copy of memory, so a failed expectation in it would not reach
    // the parent's test. Bodies therefore return text, which the parent compares.
    const std::string text = body();
    const bool sent = write(report[1], text.data(), text.size()) == ssize_t(text.size());
    // _exit leaves without running the parent's exit handlers or flushing stdio buffers copied by
    // the fork, which would print their content twice.
    _exit(sent ? 0 : 1);
  }
  // The parent must close its own write end, or the loop below would never see the end of the
  // pipe.
  close(report[1]);
  std::string text;
  char buffer[4096];
  // The pipe is emptied before waitpid: a child with more to say than the pipe holds would
  // otherwise block in write while the parent waited for it to exit.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(report[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 77)
    return std::nullopt;
  return text;
}

// Sorted names, each followed by a space, so one file gives "state.toml ". With the error code
// passed in, a folder that does not exist gives an empty string and does not throw.
std::string names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code none;
  for (const auto& entry : std::filesystem::directory_iterator(folder, none))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) out += name + " ";
  return out;
}
}  // namespace

// A full disk: nothing is left of the settings file, and once there is room it is written.
TEST_F(Keeping, WriteSettingsOnAFullDiskLeavesNothingAndWritesOnceThereIsRoom) {
  const std::string disk = home + "/.config";
  const std::string folder = disk + "/marlo-and-wren";
  const std::optional<std::string> report = with_mounts_of_its_own([&] {
    std::filesystem::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k") != 0)
      return "cannot mount: " + std::string(strerror(errno));
    {
      std::ofstream filler(disk + "/filler");
      const std::string page(4096, 'x');
      // Flushing after each page makes a full disk show at once as a failed stream, which ends the
      // loop.
      while (filler << page << std::flush) {
      }
    }
    Options options;
    options.write_settings = true;
    Settings s;
    Captured out, err;
    const int full = shell_read_settings(options, &s, out.stream, err.stream);
    // Taken before the filler goes and the second run writes its file, so it shows what the failed
    // run left behind.
    const std::string left = names_in(folder);
    std::filesystem::remove(disk + "/filler");
    const int room = shell_read_settings(options, &s, out.stream, err.stream);
    // The small disk exists only in the child's namespace, so the parent could not look at the
    // files afterwards. The checks are made here and sent back as text.
    return "full " + std::to_string(full) + ", left: " + left + "\nroom " + std::to_string(room) +
           ", written whole " +
           std::to_string(read(folder + "/settings.toml") == settings_default_text()) +
           "\nerr: " + err.done() + "out: " + out.done();
  });
  if (!report) GTEST_SKIP() << "no mount namespace for a small disk of the test's own";
  EXPECT_EQ(*report, "full 1, left: \nroom 0, written whole 1\nerr: marlo-and-wren: cannot write " +
                         folder +
                         "/settings.toml: No space left on device\nout: marlo-and-wren: "
                         "wrote " +
                         folder + "/settings.toml\n");
}

// A damaged state in a folder where it cannot be renamed (read-only) is named as such, and left
// as it was: neither renamed nor written over at the end.
TEST_F(Keeping, ADamagedStateThatCannotBeSetAsideIsSaidSoAndLeftAsItIs) {
  const std::string folder = home + "/.local/state/marlo-and-wren";
  const std::string state = folder + "/state.toml";
  std::filesystem::create_directories(folder);
  std::ofstream(state) << "fullscreen = \"half\"\n";
  const std::optional<std::string> report = with_mounts_of_its_own([&] {
    // The folder is first bound onto itself to become a mount of its own, and then that mount is
    // made read-only. It takes two steps because Linux ignores the read-only flag on the first
    // bind. Permission bits would not do, since root passes them.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return "cannot make the folder read-only: " + std::string(strerror(errno));
    Captured err;
    shell_recall(err.stream);
    shell_remember(err.stream);
    return err.done();
  });
  if (!report) GTEST_SKIP() << "no mount namespace to make a folder read-only in";
  EXPECT_EQ(*report, "marlo-and-wren: " + state +
                         " is damaged and could not be set aside (cannot "
                         "rename " +
                         state + " to " + state +
                         ".damaged: Read-only file system): "
                         "it is left as it is, the game starts as at first and cannot remember\n");
  // Read by the parent, outside the child's read-only mount, so this is the real folder: the
  // damaged file is unchanged and alone.
  EXPECT_EQ(read(state), "fullscreen = \"half\"\n");
  EXPECT_EQ(names_in(folder), "state.toml ");
}

TEST_F(Keeping, WithoutAHomeTheGamePlaysOnAndSaysOnceThatItCannotRemember) {
  unsetenv("HOME");
  Captured err;
  Settings s;
  // A missing home does not stop the start: the answer is still to run the game. SetUp has already
  // cleared the two XDG variables, so unsetting HOME leaves no folder to find.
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
  // The choice is made for each volume by itself: the settings now give the music's 80 over the
  // remembered 60, while the effects, still unset there, stay at the remembered 30.
  settings.music_volume = 80;
  shell_apply_settings(Options{}, settings, remembered);
  platform_volumes(&effects, &music);
  EXPECT_EQ(effects, 30);
  EXPECT_EQ(music, 80);
}
