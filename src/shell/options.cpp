// The command line. Every option is one row of the table, which both the parse and the usage read.
#include "shell/options.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "game/state.h"
#include "platform/os/os.h"
#include "platform/program.h"

#ifndef MW_VERSION
#error "MW_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {
// The same limit stands as 16 in the window_scale row of settings.cpp and as words in the help
// text below, so the three change together.
constexpr int WINDOW_SCALE_MAX = 16;

// An apply only stores and cannot refuse: it returns nothing, so a value that must be able to stop
// the start, such as the window scale, is kept as text and checked at the end of options_parse.
struct OptionRow {
  const char* name;        // with its leading "--"
  const char* short_name;  // "-h", or null
  const char* value_name;  // null when the option takes no value
  const char* help;
  void (*apply)(Options* options, const char* value);
};

// A slower game is a help, never a reason not to play: a speed it does not play at is named and
// left out, and the game runs at the settings' speed (full speed unless they say otherwise).
void apply_speed(Options* o, const char* value) {
  char* end = nullptr;
  errno = 0;
  const long percent = strtol(value, &end, 10);
  o->speed = 0;
  // The four tests catch overflow of long, a text without digits, trailing characters as in "80%",
  // and a number that the cast to int32_t would change. Only then is speed_valid asked. On failure
  // the speed stays 0, "not asked", so shell_apply_play_settings falls back to the settings.
  if (errno == 0 && end != value && *end == '\0' && percent >= INT32_MIN && percent <= INT32_MAX &&
      speed_valid(int32_t(percent))) {
    o->speed = int(percent);
    return;
  }
  snprintf(o->warning, sizeof o->warning,
           "'--speed' takes 50, 60, 70, 80, 90 or 100, not '%.20s'; it is left out", value);
}

constexpr OptionRow OPTION_TABLE[] = {
    {"--window", nullptr, nullptr, "start in a window instead of full screen",
     [](Options* o, const char*) { o->windowed = true; }},
    {"--window-scale", nullptr, "N",
     "start in a window N times 640x480 (1 to 16, as the screen holds)",
     [](Options* o, const char* v) { o->window_scale_text = v; }},
    {"--settings", nullptr, "FILE", "read the settings from FILE instead of the usual file",
     [](Options* o, const char* v) { o->settings = v; }},
    {"--write-settings", nullptr, nullptr, "write the settings file with every default, and exit",
     [](Options* o, const char*) { o->write_settings = true; }},
    {"--keys", nullptr, nullptr, "show the keys in force with the settings, and exit",
     [](Options* o, const char*) { o->keys = true; }},
    {"--speed", nullptr, "N", "play at N percent of full speed: 50, 60, 70, 80, 90 or 100",
     apply_speed},
    {"--captions", nullptr, nullptr, "show spoken lines on the screen too",
     [](Options* o, const char*) { o->captions = true; }},
    {"--record", nullptr, "FILE", "play, and record the game into FILE as it goes",
     [](Options* o, const char* v) { o->record = v; }},
    {"--replay", nullptr, "FILE", "play back the game recorded in FILE (Escape stops it)",
     [](Options* o, const char* v) { o->replay = v; }},
    {"--replay-fast", nullptr, nullptr, "with --replay: as fast as it goes, and end with the demo",
     [](Options* o, const char*) { o->replay_fast = true; }},
    {"--help", "-h", nullptr, "show this help and exit",
     [](Options* o, const char*) { o->help = true; }},
    {"--version", nullptr, nullptr, "show the version and exit",
     [](Options* o, const char*) { o->version = true; }},
};

// The name is compared by length because in "--speed=80" it ends at the equals sign, not at a
// null: 7 characters are compared, and "--spee" or "--speedy" finds no row.
const OptionRow* find_row(const char* name, size_t length) {
  for (const OptionRow& row : OPTION_TABLE) {
    for (const char* spelling : {row.name, row.short_name}) {
      if (spelling && strlen(spelling) == length && strncmp(spelling, name, length) == 0)
        return &row;
    }
  }
  return nullptr;
}
}  // namespace

// Works in two stages: the loop stores each option as it comes, a later one overwriting an
// earlier, and the checks that involve a text value or two options follow it, so the order of the
// options does not matter to them.
bool options_parse(int argc, char** argv, Options* out, char* error, size_t error_size) {
  *out = Options{};
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A value may follow as "--name=value" or as the next argument.
    const char* equals = strncmp(arg, "--", 2) == 0 ? strchr(arg, '=') : nullptr;
    size_t name_length = equals ? static_cast<size_t>(equals - arg) : strlen(arg);
    const OptionRow* row = find_row(arg, name_length);
    if (row == nullptr) {
      snprintf(error, error_size, "%s '%.*s'",
               arg[0] == '-' ? "unknown option" : "unexpected argument",
               static_cast<int>(name_length), arg);
      return false;
    }
    const char* value = nullptr;
    if (row->value_name == nullptr) {
      if (equals) {
        snprintf(error, error_size, "option '%s' takes no value", row->name);
        return false;
      }
    } else if (equals) {
      value = equals + 1;
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like: in "--settings --window" the file is
      // named "--window". The increment keeps the loop from reading it again as an option.
      value = argv[++i];
    } else {
      snprintf(error, error_size, "option '%s' needs a value (%s)", row->name, row->value_name);
      return false;
    }
    row->apply(out, value);
  }
  if (out->window_scale_text) {
    char* end = nullptr;
    long scale = strtol(out->window_scale_text, &end, 10);
    // An overflow needs no errno here: strtol then returns the largest or smallest long, and both
    // lie outside 1 to 16.
    if (end == out->window_scale_text || *end != '\0' || scale < 1 || scale > WINDOW_SCALE_MAX) {
      snprintf(error, error_size, "'--window-scale' takes a whole number from 1 to %d, not '%s'",
               WINDOW_SCALE_MAX, out->window_scale_text);
      return false;
    }
    out->window_scale = int(scale);
  }
  if (out->record && out->replay) {
    snprintf(error, error_size, "'--record' and '--replay' cannot be used together");
    return false;
  }
  if (out->replay_fast && !out->replay) {
    snprintf(error, error_size, "'--replay-fast' needs '--replay FILE'");
    return false;
  }
  return true;
}

void options_print_usage(FILE* to) {
  fprintf(to, "Usage: %s [OPTION]...\nPlay Marlo and Wren, a small arcade game.\n\nOptions:\n",
          PROGRAM_NAME);
  // For "--help" this gives "  -h, --help" and for "--keys" four more spaces in place of "-h, ",
  // so the long names start in the same column.
  for (const OptionRow& row : OPTION_TABLE) {
    char left[64];
    snprintf(left, sizeof left, "%s%s%s", row.name, row.value_name ? " " : "",
             row.value_name ? row.value_name : "");
    // Long names line up, short ones stand before them, as GNU programs show them.
    fprintf(to, "  %-2s%s%-20s %s\n", row.short_name ? row.short_name : "",
            row.short_name ? ", " : "  ", left, row.help);
  }
}

// A fault anywhere on the line wins over --help and --version, because the parse must succeed
// before either is looked at; --help wins over --version.
int options_handle(int argc, char** argv, Options* options, FILE* out, FILE* err) {
  char error[256];
  if (!options_parse(argc, argv, options, error, sizeof error)) {
    fprintf(err, "%s: %s\n", PROGRAM_NAME, error);
    options_print_usage(err);
    // Sized for the whole of error plus 160 bytes for the fixed words and the program's name
    // twice; longer words would be cut by snprintf, not overflow.
    char shown[sizeof error + 160];
    snprintf(shown, sizeof shown,
             "The game cannot start: %s.\n\nUsage: %s [OPTION]...\n\"%s --help\", typed in a "
             "Command Prompt or a terminal, lists the options.",
             error, PROGRAM_NAME, PROGRAM_NAME);
    os_show_problem(shown);
    return EXIT_USAGE;
  }
  if (options->warning[0]) fprintf(err, "%s: %s\n", PROGRAM_NAME, options->warning);
  if (options->help) {
    options_print_usage(out);
    return 0;
  }
  if (options->version) {
    fprintf(out, "%s %s\n", PROGRAM_NAME, MW_VERSION);
    return 0;
  }
  return OPTIONS_RUN_GAME;
}
