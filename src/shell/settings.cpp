// The settings and the remembered state as TOML. Every setting is a row: its place in the file,
// its words in the default file, how a value is taken and how it is written back.
#include "shell/settings.h"

#include "game/state.h"
#include "platform/files/user_files.h"
#include "platform/input/bindings.h"
#include "platform/video/scale.h"
#include "platform/video/window.h"

#define TOML_HEADER_ONLY 1
// Without exceptions toml::parse returns a result that is tested for success, which settings_parse
// and remembered_parse rely on. Both macros must stand before the include.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {
constexpr const char* SETTINGS_FILE = "/settings.toml";
constexpr const char* REMEMBERED_FILE = "/state.toml";

// Where a value sat, for the message about it.
struct Fault {
  // Reads on after the setting's name and a colon, and is followed by what was used instead, so it
  // has no capital and no full stop.
  std::string why;
  toml::source_position at;
};

// What the key rows leave for the check of keys bound twice: for each action, whether the file
// gave its keys, and where each one sat.
struct KeyPlaces {
  // given is set only when the whole list was accepted. at[a][i] is then the place of the i-th
  // code in the action's binding list, so the two lists must keep the same length and order.
  bool given[ACTION_COUNT] = {};
  std::vector<toml::source_position> at[ACTION_COUNT];
};
struct Places {
  KeyPlaces keys, buttons;
};

template <class Record>
struct Row {
  const char* section;  // "" at the top of the file
  const char* name;
  const char* comment;  // above it in the default file
  const char* example;  // written as a comment in place of the default, when set
  // On refusal it returns false with fault->why filled and the record untouched, so the value that
  // was there stays in force. fault->at comes in as the value's start and may be moved to a closer
  // place.
  bool (*apply)(const toml::node& value, Record* record, Places* places, Fault* fault);
  std::string (*show)(const Record& record);
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// What a message quotes from the file is cut to a length a line can hold, never inside a
// character.
constexpr size_t NAME_SHOWN = 40;
constexpr size_t ERROR_SHOWN = 160;
// The loop steps back over UTF-8 continuation bytes. With a limit of 40 and a two-byte character
// at bytes 39 and 40, byte 40 is a continuation, so the cut falls at 39 and the character is left
// out whole. The dots come on top of the limit.
std::string cut(std::string_view text, size_t most = NAME_SHOWN) {
  if (text.size() <= most) return std::string(text);
  while (most > 0 && (uint8_t(text[most]) & 0xC0) == 0x80) --most;
  return std::string(text.substr(0, most)) + "...";
}

// A problem stays one line on a terminal: control characters, C0, DEL and C1, are written as
// escapes.
std::string escaped(std::string_view line) {
  std::string out;
  char code[8];
  for (size_t i = 0; i < line.size(); ++i) {
    const uint8_t c = uint8_t(line[i]);
    const uint8_t next = i + 1 < line.size() ? uint8_t(line[i + 1]) : 0;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      snprintf(code, sizeof code, "\\u%04X", next);
      out += code;
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

// A line break inside the text starts a new "# " line, so the texts in the tables carry no comment
// signs of their own.
std::string commented(const char* text) {
  std::string out = "# ";
  for (const char* c = text; *c; ++c) out += *c == '\n' ? std::string("\n# ") : std::string(1, *c);
  return out + "\n";
}

// Low and High are both allowed values. A float such as 50.0 is refused, since TOML keeps it apart
// from the integers.
template <auto Field, int32_t Low, int32_t High, class Record>
bool apply_number(const toml::node& value, Record* record, Places*, Fault* fault) {
  const std::string range =
      "a whole number from " + std::to_string(Low) + " to " + std::to_string(High);
  if (!value.is_integer()) {
    fault->why = "should be " + range;
    return false;
  }
  const int64_t n = value.as_integer()->get();
  // Compared while still 64 bits wide: narrowed first, 4294967297 would become 1 and pass.
  if (n < Low || n > High) {
    fault->why = std::to_string(n) + " is not " + range;
    return false;
  }
  record->*Field = int32_t(n);
  return true;
}

template <auto Field, class Record>
std::string show_number(const Record& record) {
  return std::to_string(record.*Field);
}

template <auto Field, class Record>
bool apply_flag(const toml::node& value, Record* record, Places*, Fault* fault) {
  if (!value.is_boolean()) {
    fault->why = "should be true or false";
    return false;
  }
  record->*Field = value.as_boolean()->get();
  return true;
}

template <auto Field, class Record>
std::string show_flag(const Record& record) {
  return record.*Field ? "true" : "false";
}

// The index is the ScaleMode value, used both ways by apply_scale and show_scale, so the order
// must follow that enum.
constexpr const char* SCALE_NAMES[] = {"fit", "integer"};

bool apply_scale(const toml::node& value, Settings* s, Places*, Fault* fault) {
  for (size_t i = 0; i < std::size(SCALE_NAMES); ++i) {
    // value_exact gives an empty optional for anything but a string, which equals no name, so
    // numbers and lists end at the same message as a wrong word. Case counts: "Fit" is refused.
    if (value.value_exact<std::string>() == SCALE_NAMES[i]) {
      s->scale = ScaleMode(i);
      return true;
    }
  }
  fault->why = "should be \"fit\" or \"integer\"";
  return false;
}

std::string show_scale(const Settings& s) { return quoted(SCALE_NAMES[s.scale]); }

// Keys and controller buttons, by SDL's names.
struct Inputs {
  // The two member pointers choose keys or buttons in the bindings and in Places, so one set of
  // templates serves both. An action may go without a controller button but not without a key.
  ActionInputs KeyBindings::*list;
  KeyPlaces Places::*places;
  const char* kind;  // in messages
  int32_t (*code)(const char* name);
  std::string (*name)(int32_t code);
  bool may_be_empty;
};
constexpr Inputs KEYS{&KeyBindings::keys, &Places::keys,     "key",
                      platform_key_code,  platform_key_name, false};
constexpr Inputs BUTTONS{&KeyBindings::buttons, &Places::buttons,     "controller button",
                         platform_button_code,  platform_button_name, true};

template <const Inputs& In, int Action>
bool apply_inputs(const toml::node& value, Settings* s, Places* places, Fault* fault) {
  const toml::array* list = value.as_array();
  if (list == nullptr) {
    fault->why = std::string("should be a list of ") + In.kind + " names, like [\"Up\", \"W\"]";
    return false;
  }
  if (list->empty() && !In.may_be_empty) {
    fault->why = "leaves the action without a key";
    return false;
  }
  // Gathered apart from the settings, so that a bad name in the middle of the list changes
  // nothing: the action is then not marked as given, and settle_twice_bound puts it on its
  // defaults.
  std::vector<int32_t> codes;
  std::vector<toml::source_position> at;
  for (const toml::node& item : *list) {
    const std::optional<std::string> name = item.value_exact<std::string>();
    const int32_t code = name ? In.code(name->c_str()) : -1;
    // A negative code stands for no match, whether the item was not a string or the name is
    // unknown. The fault moves from the list to this item, so the message points at the name
    // itself.
    if (code < 0) {
      fault->why = name ? std::string("no ") + In.kind + " is named " + quoted(cut(*name))
                        : std::string("should hold ") + In.kind + " names in quotes";
      fault->at = item.source().begin;
      return false;
    }
    codes.push_back(code);
    at.push_back(item.source().begin);
  }
  (s->bindings.*In.list)[Action] = codes;
  KeyPlaces& p = places->*In.places;
  p.given[Action] = true;
  p.at[Action] = at;
  return true;
}

// Gives a TOML list such as ["Up", "W"], and [] for no codes. The default file, the messages and
// the --keys text all use this form.
template <const Inputs& In>
std::string names_of(const std::vector<int32_t>& codes) {
  std::string out = "[";
  for (size_t i = 0; i < codes.size(); ++i) out += (i ? ", " : "") + quoted(In.name(codes[i]));
  return out + "]";
}

template <const Inputs& In, int Action>
std::string show_inputs(const Settings& s) {
  return names_of<In>((s.bindings.*In.list)[Action]);
}

template <const Inputs& In, int Action>
constexpr Row<Settings> input_row(const char* section) {
  return {section, ACTION_NAMES[Action],     nullptr,
          nullptr, apply_inputs<In, Action>, show_inputs<In, Action>};
}

bool apply_speed(const toml::node& value, Settings* s, Places*, Fault* fault) {
  const std::optional<int64_t> n = value.value_exact<int64_t>();
  // The range is checked before the cast, so that a huge number cannot wrap to a playable speed;
  // speed_valid then refuses those between the steps, such as 55.
  if (n && *n >= SPEED_MIN && *n <= SPEED_MAX && speed_valid(int32_t(*n))) {
    s->speed = int32_t(*n);
    return true;
  }
  fault->why = (n ? std::to_string(*n) + " is not" : std::string("should be")) +
               " 50, 60, 70, 80, 90 or 100";
  return false;
}

// The order here is the order of the default file. Rows without a section must come first, because
// in TOML a key after a [section] line belongs to that section, and the rows of one section must
// stay together, because write_rows opens a section each time the name changes and TOML forbids
// defining a table twice.
const Row<Settings> SETTING_ROWS[] = {
    {"", "speed",
     "The game's speed in percent: 100, or slower in steps of 10 down to 50. Everything\n"
     "moves frame by frame as at full speed, only with longer frames; the music keeps\n"
     "its pace.",
     nullptr, apply_speed, show_number<&Settings::speed>},
    {"", "captions",
     "true to show the spoken start call, \"Here we go!\", on the screen while it plays.", nullptr,
     apply_flag<&Settings::captions>, show_flag<&Settings::captions>},
    {"display", "scale",
     "How the 640x480 picture fills the screen or the window: \"fit\", the largest size that\n"
     "fits; or \"integer\", the largest whole multiple that fits, so that every pixel is a\n"
     "square of the same size (1280x960 on a 1920x1080 screen).",
     nullptr, apply_scale, show_scale},
    {"display", "window_scale",
     "The window's size as a multiple of 640x480, from 1 to 16, lowered to what the screen\n"
     "holds. Unset, the window comes back at the size it was left at.",
     "2", apply_number<&Settings::window_scale, 1, 16>, show_number<&Settings::window_scale>},
    {"sound", "effects_volume",
     "From 0 (silent) to 100 (as recorded), at every start. Unset, the volumes are those last\n"
     "set with the volume keys (100 at first).",
     "100", apply_number<&Settings::effects_volume, 0, 100>,
     show_number<&Settings::effects_volume>},
    {"sound", "music_volume", nullptr, "100", apply_number<&Settings::music_volume, 0, 100>,
     show_number<&Settings::music_volume>},
    input_row<KEYS, ACTION_UP>("keys"),
    input_row<KEYS, ACTION_DOWN>("keys"),
    input_row<KEYS, ACTION_LEFT>("keys"),
    input_row<KEYS, ACTION_RIGHT>("keys"),
    input_row<KEYS, ACTION_STOP>("keys"),
    input_row<KEYS, ACTION_LEAVE>("keys"),
    input_row<KEYS, ACTION_PAUSE>("keys"),
    input_row<KEYS, ACTION_CONFIRM>("keys"),
    input_row<KEYS, ACTION_FULLSCREEN>("keys"),
    input_row<KEYS, ACTION_MUTE>("keys"),
    input_row<KEYS, ACTION_QUIETER>("keys"),
    input_row<KEYS, ACTION_LOUDER>("keys"),
    input_row<BUTTONS, ACTION_UP>("controller"),
    input_row<BUTTONS, ACTION_DOWN>("controller"),
    input_row<BUTTONS, ACTION_LEFT>("controller"),
    input_row<BUTTONS, ACTION_RIGHT>("controller"),
    input_row<BUTTONS, ACTION_STOP>("controller"),
    input_row<BUTTONS, ACTION_LEAVE>("controller"),
    input_row<BUTTONS, ACTION_PAUSE>("controller"),
    input_row<BUTTONS, ACTION_CONFIRM>("controller"),
    input_row<BUTTONS, ACTION_FULLSCREEN>("controller"),
    input_row<BUTTONS, ACTION_MUTE>("controller"),
    input_row<BUTTONS, ACTION_QUIETER>("controller"),
    input_row<BUTTONS, ACTION_LOUDER>("controller"),
};

const char* const SECTION_COMMENTS[][2] = {
    {"display", nullptr},
    {"sound", nullptr},
    {"keys",
     "Each action's keys, by their names on the keyboard as SDL spells them (\"W\", \"Left\",\n"
     "\"Keypad 8\", \"Space\", \"Left Ctrl\"). A key may serve one action only, and every\n"
     "action needs one. `marlo-and-wren --keys` shows the keys in force."},
    {"controller",
     "The game controller's buttons: \"a\", \"b\", \"x\", \"y\", \"back\", \"start\",\n"
     "\"leftshoulder\", \"rightshoulder\", \"leftstick\", \"rightstick\", \"dpup\", \"dpdown\",\n"
     "\"dpleft\", \"dpright\". The left stick always steers."},
};

// A problem is one line: the file, the line and column, and what the game did about it. They are
// told in the order of the file; of the unknown settings only the first few, and then how many
// more, so that a file of nothing else does not flood the terminal.
constexpr size_t UNKNOWN_TOLD = 20;
struct Problem {
  toml::source_position at;
  std::string what;
  // Only these count towards UNKNOWN_TOLD; a problem with a known setting is told however many
  // there are.
  bool unknown;
};
struct Reading {
  std::vector<Problem> problems;

  void say(const toml::source_position& at, const std::string& what) {
    problems.push_back(Problem{at, what, false});
  }
  void unknown(const toml::source_position& at, const std::string& what) {
    problems.push_back(Problem{at, what, true});
  }
  void tell(const std::string& file, std::vector<std::string>* out) {
    // Keys, buttons and plain rows are checked in separate passes, so the problems arrive out of
    // file order. The sort is stable: two at the same place, as when one key takes two defaults,
    // keep the order they were found in.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
      return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    size_t unknown = 0;
    for (const Problem& p : problems) {
      // The count goes on past the limit: of 25 unknown settings 20 are told, and the line after
      // the loop says 5 more.
      if (p.unknown && ++unknown > UNKNOWN_TOLD) continue;
      std::ostringstream line;
      line << file << ':' << p.at.line << ':' << p.at.column << ": " << p.what;
      out->push_back(escaped(line.str()));
    }
    if (unknown > UNKNOWN_TOLD)
      out->push_back(escaped(file) + ": and " + std::to_string(unknown - UNKNOWN_TOLD) +
                     " more unknown settings, left out");
  }
};

template <class Record>
std::string full_name(const Row<Record>& row) {
  return row.section[0] ? std::string(row.section) + "." + row.name : row.name;
}

template <class Record, size_t N>
void report_unknown(const toml::table& doc, const Row<Record> (&rows)[N], Reading& r) {
  // Looks from the file to the rows, where read_rows looks from the rows to the file. A whole
  // unknown section is one problem, however many keys it holds, since its inside is not visited.
  for (auto&& [key, node] : doc) {
    const std::string_view name = key.str();
    const auto in_section = [name](const Row<Record>& row) { return name == row.section; };
    const auto at_top = [name](const Row<Record>& row) {
      return row.section[0] == '\0' && name == row.name;
    };
    // A top-level setting is known by name alone here; if its value has the wrong kind, even a
    // table, the row's own apply says so.
    if (std::any_of(std::begin(rows), std::end(rows), at_top)) continue;
    if (!std::any_of(std::begin(rows), std::end(rows), in_section)) {
      r.unknown(key.source().begin, "unknown setting '" + cut(name) + "'; left out");
    } else if (!node.is_table()) {
      r.say(key.source().begin,
            "'" + cut(name) + "' should be a section, a [" + cut(name) + "] line; left out");
    } else {
      for (auto&& [inner, value] : *node.as_table()) {
        const std::string_view inner_name = inner.str();
        const auto known = [&](const Row<Record>& row) {
          return in_section(row) && inner_name == row.name;
        };
        if (!std::any_of(std::begin(rows), std::end(rows), known))
          r.unknown(inner.source().begin,
                    "unknown setting '" + cut(name) + "." + cut(inner_name) + "'; left out");
      }
    }
  }
}

// Returns whether every value given could be used.
template <class Record, size_t N>
bool read_rows(const toml::table& doc, const Row<Record> (&rows)[N], Record* out, Places* places,
               Reading& r) {
  // The reading may already hold problems from elsewhere, so success is judged by whether the
  // count grew. Unknown settings count too, which matters to remembered_parse.
  const size_t before = r.problems.size();
  report_unknown(doc, rows, r);
  const Record defaults{};
  for (const Row<Record>& row : rows) {
    const toml::node* value =
        row.section[0] ? doc[row.section][row.name].node() : doc[row.name].node();
    // Absent from the file, or its section is not a table, which report_unknown has told already.
    // The record keeps what the caller put in it, so it should come in with its defaults for the
    // message below to be true.
    if (value == nullptr) continue;
    Fault fault{"", value->source().begin};
    if (!row.apply(*value, out, places, &fault)) {
      // A row with an example has no real default to show, as its field stands for "not set". A
      // window_scale of 20 gives "display.window_scale: 20 is not a whole number from 1 to 16; the
      // default (unset) is used".
      const std::string kept = row.example ? "unset" : row.show(defaults);
      r.say(fault.at, full_name(row) + ": " + fault.why + "; the default (" + kept + ") is used");
    }
  }
  return r.problems.size() == before;
}

// A key may serve one action only. The keys the file gives claim them first, in the order of the
// actions; an action whose key was claimed before goes back to its defaults. The actions on their
// defaults then keep what no one has claimed.
template <const Inputs& In>
void settle_twice_bound(Settings* s, const KeyPlaces& places, Reading& r) {
  struct Claim {
    int32_t code;
    int action;
    toml::source_position at;
  };
  // Holds only keys that came from the file. Defaults never claim, so two default lists are not
  // checked against each other.
  std::vector<Claim> claims;
  const auto claimed = [&](int32_t code) {
    return std::find_if(claims.begin(), claims.end(),
                        [code](const Claim& c) { return c.code == code; });
  };
  const KeyBindings defaults = platform_default_bindings();
  ActionInputs& lists = s->bindings.*In.list;
  const ActionInputs& default_lists = defaults.*In.list;
  // A copy, because an action that loses its keys below is switched to "not given" for the second
  // loop.
  bool given[ACTION_COUNT];
  std::copy(std::begin(places.given), std::end(places.given), given);
  for (int a = 0; a < ACTION_COUNT; ++a) {
    if (!given[a]) continue;
    // Suppose one action has key 1 and a later one has keys 2 and 1. The later one claims 2, then
    // finds 1 taken, so its claim on 2 is withdrawn and the second loop puts it on its defaults.
    // Key 2 is then free for the actions after it. A key repeated within one list meets its own
    // claim and ends the same way.
    for (size_t i = 0; i < lists[a].size(); ++i) {
      auto other = claimed(lists[a][i]);
      if (other == claims.end()) {
        claims.push_back(Claim{lists[a][i], a, places.at[a][i]});
        continue;
      }
      // Must come before the erase, which moves the claims that other points into. The break after
      // it is needed too, as the rest of this list no longer counts.
      r.say(places.at[a][i], std::string(In.kind) + " " + quoted(In.name(lists[a][i])) +
                                 " is bound twice, to " + ACTION_NAMES[other->action] + " and to " +
                                 ACTION_NAMES[a] + "; " + ACTION_NAMES[a] + " keeps its default " +
                                 names_of<In>(default_lists[a]));
      claims.erase(std::remove_if(claims.begin(), claims.end(),
                                  [a](const Claim& c) { return c.action == a; }),
                   claims.end());
      given[a] = false;
      break;
    }
  }
  for (int a = 0; a < ACTION_COUNT; ++a) {
    if (given[a]) continue;
    // The list may still hold the file's refused keys, so it is rebuilt from the defaults: with
    // defaults 1 and 2, and 2 claimed by another action, it ends as 1 alone.
    lists[a].clear();
    toml::source_position taken_at{1, 1};
    for (int32_t code : default_lists[a]) {
      auto other = claimed(code);
      if (other == claims.end()) {
        lists[a].push_back(code);
      } else {
        // Remembers the last claim that took a key, so that the message about an action with
        // nothing left points at a line the player can change.
        taken_at = other->at;
        r.say(other->at, std::string(In.kind) + " " + quoted(In.name(code)) + " is " +
                             ACTION_NAMES[a] + "'s by default; now it is " +
                             ACTION_NAMES[other->action] + "'s only");
      }
    }
    if (lists[a].empty() && !In.may_be_empty)
      r.say(taken_at, std::string(ACTION_NAMES[a]) + " has no key left: give it one in [keys]");
  }
}

// remembered_text picks out the window rows by these names, so a renamed row must be renamed there
// as well. The ranges bind the writer too: a value outside them would make the next
// remembered_parse refuse the whole file.
const Row<Remembered> REMEMBERED_ROWS[] = {
    {"", "fullscreen", nullptr, nullptr, apply_flag<&Remembered::fullscreen>,
     show_flag<&Remembered::fullscreen>},
    {"", "muted", nullptr, nullptr, apply_flag<&Remembered::muted>, show_flag<&Remembered::muted>},
    {"", "effects_volume", nullptr, nullptr, apply_number<&Remembered::effects_volume, 0, 100>,
     show_number<&Remembered::effects_volume>},
    {"", "music_volume", nullptr, nullptr, apply_number<&Remembered::music_volume, 0, 100>,
     show_number<&Remembered::music_volume>},
    {"window", "x", nullptr, nullptr, apply_number<&Remembered::window_x, INT16_MIN, INT16_MAX>,
     show_number<&Remembered::window_x>},
    {"window", "y", nullptr, nullptr, apply_number<&Remembered::window_y, INT16_MIN, INT16_MAX>,
     show_number<&Remembered::window_y>},
    {"window", "width", nullptr, nullptr, apply_number<&Remembered::window_width, 1, INT16_MAX>,
     show_number<&Remembered::window_width>},
    {"window", "height", nullptr, nullptr, apply_number<&Remembered::window_height, 1, INT16_MAX>,
     show_number<&Remembered::window_height>},
    {"window", "maximized", nullptr, nullptr, apply_flag<&Remembered::window_maximized>,
     show_flag<&Remembered::window_maximized>},
};

// The rows as TOML, a section's rows under its line; rows whose value is left out are not written.
template <class Record, size_t N>
std::string write_rows(const Row<Record> (&rows)[N], const Record& record, bool explained,
                       bool (*left_out)(const Row<Record>&, const Record&)) {
  std::string out;
  const char* section = "";
  for (const Row<Record>& row : rows) {
    // Tested before the section line is written, so a section whose rows are all left out leaves
    // no empty [section] behind.
    if (left_out(row, record)) continue;
    if (std::string(row.section) != section) {
      section = row.section;
      out += std::string(out.empty() ? "" : "\n") + "[" + section + "]\n";
      for (const auto& [name, comment] : SECTION_COMMENTS)
        if (explained && comment && std::string(name) == section) out += commented(comment);
    }
    if (explained && row.comment) out += commented(row.comment);
    // Written as a comment, the example shows the form of the value while the setting stays unset
    // when the file is read back.
    if (explained && row.example)
      out += "# " + std::string(row.name) + " = " + row.example + "\n";
    else
      out += std::string(row.name) + " = " + row.show(record) + "\n";
  }
  return out;
}
}  // namespace

std::string settings_default_path() {
  const std::string folder = platform_settings_folder();
  // An empty path tells the callers that there is no folder. Joined without this test, it would
  // name a file at the root of the disk.
  return folder.empty() ? folder : folder + SETTINGS_FILE;
}

std::string remembered_default_path() {
  const std::string folder = platform_state_folder();
  return folder.empty() ? folder : folder + REMEMBERED_FILE;
}

// The rows go first because they fill the places that the two checks for double binding need, and
// the telling goes last so that it sorts the problems of all the steps. When the text is not TOML,
// none of the rows or checks run and *out, bindings included, stays as it came.
void settings_parse(const std::string& text, const std::string& file_name, Settings* out,
                    std::vector<std::string>* problems) {
  Reading r;
  toml::parse_result doc = toml::parse(text, file_name);
  if (doc) {
    Places places;
    read_rows(doc.table(), SETTING_ROWS, out, &places, r);
    settle_twice_bound<KEYS>(out, places.keys, r);
    settle_twice_bound<BUTTONS>(out, places.buttons, r);
  } else {
    r.say(doc.error().source().begin,
          "not a TOML file: " + cut(doc.error().description(), ERROR_SHOWN) +
              "; every setting keeps its default");
  }
  r.tell(file_name, problems);
}

// The lambda that leaves nothing out has a plus sign before it to become a plain function pointer:
// write_rows deduces Record from that parameter too, and a lambda as such would not match.
std::string settings_default_text() {
  return "# Marlo and Wren's settings. The game only reads this file; delete a line to have its\n"
         "# default back. The window's place, full screen, the volumes and the mute are\n"
         "# remembered elsewhere by the game itself.\n\n" +
         write_rows(
             SETTING_ROWS, Settings{}, true,
             +[](const Row<Settings>&, const Settings&) { return false; });
}

std::string settings_keys_text(const Settings& s) {
  std::string out;
  for (int a = 0; a < ACTION_COUNT; ++a) {
    std::string line = std::string(ACTION_NAMES[a]) + ":";
    // Pads the name and its colon to 12 columns. resize also cuts: an action name of 11 letters
    // would lose the space after the colon, a longer one the colon itself.
    line.resize(12, ' ');
    out += line + names_of<KEYS>(s.bindings.keys[a]);
    if (!s.bindings.buttons[a].empty())
      out += "; controller " + names_of<BUTTONS>(s.bindings.buttons[a]);
    out += "\n";
  }
  return out;
}

// All or nothing: one value out of range or one unknown key refuses the file, and *out is then
// untouched. shell_recall and keep count on that, as both go on with the record they passed in.
bool remembered_parse(const std::string& text, Remembered* out) {
  toml::parse_result doc = toml::parse(text);
  if (!doc) return false;
  Remembered read;
  Places places;
  Reading r;
  if (!read_rows(doc.table(), REMEMBERED_ROWS, &read, &places, r)) return false;
  *out = read;
  return true;
}

// The same record gives the same text, which lets keep compare it with the file's contents and
// skip a write that would change nothing.
std::string remembered_text(const Remembered& remembered) {
  // A window never placed or never sized has nothing to say about it.
  const auto left_out = [](const Row<Remembered>& row, const Remembered& r) {
    const std::string name = row.name;
    // Position and size are each written as a pair or not at all: with only x centred, y is left
    // out too. A width or height of 0 must not be written, since the rows accept sizes from 1.
    if (name == "x" || name == "y")
      return r.window_x == WINDOW_CENTRED || r.window_y == WINDOW_CENTRED;
    if (name == "width" || name == "height") return r.window_width <= 0 || r.window_height <= 0;
    if (name == "maximized") return !r.window_maximized;
    return false;
  };
  return "# Kept by Marlo and Wren between runs; settings.toml and the command line win over "
         "it.\n" +
         write_rows(REMEMBERED_ROWS, remembered, false, +left_out);
}
