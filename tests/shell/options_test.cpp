// The command line, in process: what each argument list gives on stdout, on stderr, and as the
// exit code, and which options reach the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/options.h"

namespace {
// Runs options_handle on argument lists and compares the exit code, both output streams and the
// filled Options with expected results. handle() owns the argument strings and the in-memory
// streams of one call and returns what came of it as an Outcome; usage() captures the help text,
// so the tables can compare with the program's own usage. The last tests check the documentation:
// option_shown() brings a line of the help and a line of the manual page to one short form, so
// that both lists can be sorted and compared. The helpers keep nothing between calls.
struct Outcome {
  int code;
  std::string out, err;
  Options options;
  // Returning an Outcome moves the vector's buffer, so the strings stay at their addresses and the
  // pointers in options stay good. In a copy, options would still point into the args of the
  // Outcome it was copied from.
  std::vector<std::string> args;  // what the options' values point into
};

// Runs the command line on streams in memory.
Outcome handle(std::vector<std::string> args) {
  Outcome o;
  o.args = std::move(args);
  // The program's name must go in before argv is filled: inserting shifts or reallocates the
  // strings and would leave pointers taken earlier dangling.
  o.args.insert(o.args.begin(), "marlo-and-wren");
  std::vector<char*> argv;
  for (std::string& a : o.args) argv.push_back(a.data());
  // As in main, argv ends with a null pointer that argc does not count; argc below comes from
  // o.args, not from argv.
  argv.push_back(nullptr);
  char *out_text = nullptr, *err_text = nullptr;
  size_t out_size = 0, err_size = 0;
  FILE* out = open_memstream(&out_text, &out_size);
  FILE* err = open_memstream(&err_text, &err_size);
  o.code = options_handle(static_cast<int>(o.args.size()), argv.data(), &o.options, out, err);
  // The text pointers and sizes of open_memstream are current only after a flush or a close, so
  // both streams are closed before the texts are read. The buffers then belong to the caller,
  // hence the free calls below.
  fclose(out);
  fclose(err);
  o.out = out_text;
  o.err = err_text;
  free(out_text);
  free(err_text);
  return o;
}

// Expected usage texts come from here, so a new option or a reworded description needs no change
// in CASES.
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

// Each value also says what must stay empty: the stream it does not name, and with NONE both.
enum Stream { NONE, USAGE_ON_OUT, VERSION_ON_OUT, USAGE_ON_ERR };

struct Case {
  std::vector<std::string> args;
  int code;
  Stream shown;
  // Must be set in each USAGE_ON_ERR row, where a std::string is made from it; the other rows
  // leave it null.
  const char* err_first_line;  // the reason, when the usage goes to stderr
  // Checked in each row, also where the game will not run: "--window --help" still expects true.
  bool windowed;
};

// Help wins over the version in either order, but an error wins over help: "--help --bogus"
// expects EXIT_USAGE and nothing on stdout. The scale rows stand just outside the range, 0 and 17
// around 1 to 16, and "2x" shows that a number with something after it is refused.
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
    // The brackets keep an empty argument visible: it shows as " []", while an empty list adds
    // nothing.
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
        // Compared whole: one line with the reason, then the full usage, so a second reason line
        // would fail here.
        EXPECT_EQ(o.err, std::string(c.err_first_line) + "\n" + text);
        break;
    }
  }
}

TEST(CommandLine, TheSettingsOptionsReachTheRecord) {
  // Gives one value after "=" and one as the next argument, as both forms are accepted.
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
  // A new Outcome with its own Options replaces the first, so the null replay and false
  // replay_fast below are what this command line gives by itself.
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
    // A refused last value does not bring back an earlier good one: "70" and then "45" gives 0,
    // not 70.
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
    // Works out from the row whether a message is due: "--speed 75" has speed 0 and two arguments,
    // so it is; "--speed 70" has a speed, so it is not. A row without a --speed must therefore
    // have at most one argument.
    const bool refused = c.speed == 0 && c.args.size() > 1;
    EXPECT_EQ(o.err, refused ? "marlo-and-wren: '--speed' takes 50, 60, 70, 80, 90 or 100, not '" +
                                   std::string(c.err) + "'; it is left out\n"
                             : "");
  }
  // A missing value is a usage error, unlike a value that is merely refused.
  EXPECT_EQ(handle({"--speed"}).code, EXIT_USAGE);
}

TEST(CommandLine, TheUsageNamesEveryOptionOnItsOwnLine) {
  const std::string text = usage();
  EXPECT_EQ(text.rfind("Usage: marlo-and-wren [OPTION]...\n", 0), 0u) << text;
  for (const char* name :
       {"    --window", "    --record FILE", "    --replay FILE", "    --replay-fast",
        "    --speed N", "    --captions", "-h, --help", "    --version"}) {
    // The space added after the name stops "--window" from being found in "--window-scale". The
    // four leading spaces in most names fill the place of "-h, ", which keeps the long names in
    // one column.
    EXPECT_NE(text.find(std::string("\n  ") + name + " "), std::string::npos) << name << " in:\n"
                                                                              << text;
  }
}

// An option as it is shown at the start of a line: its names, then its value's name, with the
// commas and roff's quotes between them left out ("-h --help", "--record FILE"). Empty when the
// words do not start with an option.
std::string option_shown(const std::string& words) {
  std::istringstream in(std::regex_replace(words, std::regex("[\",]"), " "));
  std::string shown;
  for (std::string word; in >> word;) {
    const bool name = word[0] == '-', value = std::regex_match(word, std::regex("[A-Z]+"));
    // A word in capitals counts as a value only after a name; the first other word ends the
    // option. So the description of an option without a value must not begin with a word all in
    // capitals, or that word is taken for the value's name.
    if (!name && (!value || shown.empty())) break;
    shown += (shown.empty() ? "" : " ") + word;
    if (value) break;
  }
  return shown;
}

// The options the usage lists, sorted.
std::vector<std::string> usage_options() {
  std::vector<std::string> found;
  std::istringstream lines(usage());
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, std::regex("^ +-"))) found.push_back(option_shown(line));
  // Sorted so that the help and the manual page may list the options in different orders.
  std::sort(found.begin(), found.end());
  return found;
}

// One section of the manual page's source, with roff's escaped hyphens made plain.
std::string manual_section(const std::string& page, const std::string& title) {
  const size_t start = page.find("\n.SH " + title + "\n");
  if (start == std::string::npos) return "";
  // The 6 is the five characters of "\n.SH " and the newline after the title: for "OPTIONS" the
  // body begins 13 characters after start.
  const size_t body = start + title.size() + 6;
  // In the last section find gives npos; the count is then huge and substr stops at the end of the
  // page.
  return std::regex_replace(page.substr(body, page.find("\n.SH ", body) - body),
                            std::regex(R"(\\-)"), "-");
}

// The manual page describes exactly the options that --help lists, and its synopsis names each.
TEST(CommandLine, TheManualPageListsTheOptionsThatHelpLists) {
  std::ifstream in(MW_MANUAL_PAGE);
  ASSERT_TRUE(in) << MW_MANUAL_PAGE;
  std::stringstream page;
  page << in.rdbuf();
  const std::vector<std::string> listed = usage_options();
  // Without this, an empty usage list and a missing OPTIONS section would compare as equal.
  ASSERT_FALSE(listed.empty());

  // Each option is a tagged paragraph: ".TP", then a line of a font macro and the option
  // (".B --window", ".BI --record " FILE"", ".BR -h ", " --help").
  std::vector<std::string> described;
  // Kept in a variable because the regex iterators below point into it.
  const std::string options = manual_section(page.str(), "OPTIONS");
  // The macro line must follow ".TP" directly. From ".BI --record " FILE"" the group takes all
  // after the macro, and option_shown makes it "--record FILE".
  const std::regex tag(R"(\.TP\n\.[BIR]+ (-[^\n]*)\n)");
  for (std::sregex_iterator m(options.begin(), options.end(), tag), end; m != end; ++m)
    described.push_back(option_shown((*m)[1].str()));
  std::sort(described.begin(), described.end());
  EXPECT_EQ(described, listed) << "the manual page's OPTIONS, then --help's";

  std::set<std::string> in_synopsis, names;
  const std::string synopsis = manual_section(page.str(), "SYNOPSIS");
  // A name starts only at the beginning or after a space, bracket, quote or bar, so the inner
  // hyphen of "--replay-fast" does not start a second name.
  const std::regex option(R"((?:^|[\s\["|])(--?[a-z][a-z-]*))");
  for (std::sregex_iterator m(synopsis.begin(), synopsis.end(), option), end; m != end; ++m)
    in_synopsis.insert((*m)[1].str());
  // Splits "-h --help" into two names and drops the value from "--record FILE". With sets, the
  // synopsis may name an option more than once.
  for (const std::string& o : listed) {
    std::istringstream words(o);
    for (std::string word; words >> word;)
      if (word[0] == '-') names.insert(word);
  }
  EXPECT_EQ(in_synopsis, names) << "the manual page's SYNOPSIS, then --help's";
}
}  // namespace
