// The platform layer: the window and its message queue, the keyboard state, time and files.
// The game sees only these plain types; SDL stays inside src/platform.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Message ids and virtual-key codes, with the values the game's window procedure is written for.
enum : uint32_t {
  WM_CREATE = 1,
  WM_DESTROY = 2,
  WM_KILLFOCUS = 8,  // the window has lost the keyboard focus
  WM_PAINT = 15,
  WM_CLOSE = 16,
  WM_QUIT = 18,
  WM_KEYDOWN = 256,
  WM_KEYUP = 257,
  WM_TIMER = 275,
};

enum : int32_t {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,  // Alt
  VK_PAUSE = 19,
  VK_CAPITAL = 20,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_SNAPSHOT = 44,  // Print Screen
  VK_INSERT = 45,
  VK_DELETE = 46,
  // '0'..'9' are 48..57 and 'A'..'Z' are 65..90, as their characters.
  VK_LWIN = 91,
  VK_RWIN = 92,
  VK_APPS = 93,
  VK_NUMPAD0 = 96,  // through VK_NUMPAD9 = 105
  VK_MULTIPLY = 106,
  VK_ADD = 107,
  VK_SUBTRACT = 109,
  VK_DECIMAL = 110,
  VK_DIVIDE = 111,
  VK_F1 = 112,  // through VK_F12 = 123
  VK_F2 = 113,
  VK_F11 = 122,
  VK_F12 = 123,
  VK_NUMLOCK = 144,
  VK_SCROLL = 145,
  VK_OEM_1 = 186,  // ;
  VK_OEM_PLUS = 187,
  VK_OEM_COMMA = 188,
  VK_OEM_MINUS = 189,
  VK_OEM_PERIOD = 190,
  VK_OEM_2 = 191,    // /
  VK_OEM_3 = 192,    // `
  VK_OEM_4 = 219,    // [
  VK_OEM_5 = 220,    // backslash
  VK_OEM_6 = 221,    // ]
  VK_OEM_7 = 222,    // '
  VK_OEM_102 = 226,  // the extra key beside left Shift on European keyboards
};

constexpr int PLATFORM_KEY_COUNT = 256;

// Bits of a key message's lParam, as Win32 sets them: the key was already down (so a WM_KEYDOWN
// with it is an auto-repeat), and the key is going up.
constexpr uint32_t KEY_WAS_DOWN = 1u << 30;
constexpr uint32_t KEY_GOING_UP = 1u << 31;

struct Message {
  uint32_t message;
  uint32_t wparam;
  int32_t lparam;
};

using WindowProc = int32_t (*)(uint32_t message, uint32_t wparam, int32_t lparam);

// Real: SDL window, keyboard and clock. Scripted: no display; the test drives keys, ticks and time.
enum PlatformMode { PLATFORM_REAL, PLATFORM_SCRIPTED };

// Brings the layer up in a mode and empties every queue and key. Returns false, with
// platform_error() saying why, when the real layer cannot start.
bool platform_init(PlatformMode mode);
void platform_shutdown();
PlatformMode platform_mode();
const char* platform_error();

// The one window. Real mode opens it full screen on the desktop (F11 toggles a 640x480 window),
// or in the window when a windowed start was asked for before. Returns null, with
// platform_error() saying why, when no window can be had.
struct Window;
void platform_set_windowed_start(bool windowed);
// The window's size and place when it is a window: from its remembered place (x and y may be
// WINDOW_CENTRED), or at scale times its size when scale is above 0, the scale then lowered to
// what the screen holds. Set before the window is made.
constexpr int32_t WINDOW_CENTRED = INT32_MIN;
struct WindowPlace {
  int32_t x, y, width, height;
};
void platform_set_window_place(const WindowPlace& place, int32_t scale);
// Whether the window is full screen now, and its place as a window (the last one it had); of the
// window closed last when none is open.
bool platform_window_fullscreen();
WindowPlace platform_window_place();
Window* platform_create_window(const char* class_name, const char* title, int width, int height,
                               WindowProc proc);
bool platform_window_exists();
// Gives the window the icon in this game file (a BMP, pure black transparent), for the window
// manager and the dock; false, with platform_error() saying why, when the file does not load.
// Scripted mode has no window to give it to.
bool platform_set_window_icon(const char* game_name);

// Takes the next message off the queue without waiting; false when none is pending.
bool platform_peek_message(Message* out);
int32_t platform_dispatch_message(const Message& m);
// Default handling: WM_CLOSE destroys the window, which sends WM_DESTROY to the window procedure.
int32_t platform_default_window_proc(uint32_t message, uint32_t wparam, int32_t lparam);
void platform_post_message(uint32_t message, uint32_t wparam, int32_t lparam);
void platform_post_quit(int32_t exit_code);
// A periodic WM_TIMER with this id; like the system's, it is queued only when nothing else is.
void platform_set_timer(uint32_t id, uint32_t period_ms);
void platform_show_cursor(bool shown);

// How the frame fills the window or the screen: the largest size of its aspect that fits, or the
// largest whole multiple of it (the fit, when not even one fits). Centred, black around it.
enum ScaleMode { SCALE_FIT, SCALE_INTEGER };
struct ScreenRect {
  int32_t x, y, w, h;
};
ScreenRect screen_place(int32_t window_w, int32_t window_h, int32_t frame_w, int32_t frame_h,
                        ScaleMode mode);
void platform_set_scale(ScaleMode mode);

// What the player's keys and controller buttons do (the defaults until others are set). A bound
// key goes down as the key the game reads for its action, and a key the game reads but that is
// bound to nothing goes down as VK_UNBOUND (it is still a key). The full-screen and mute keys are
// taken by this layer and do nothing else, as are the keys that change the volume.
enum KeyAction {
  ACTION_UP,
  ACTION_DOWN,
  ACTION_LEFT,
  ACTION_RIGHT,
  ACTION_STOP,
  ACTION_LEAVE,
  ACTION_PAUSE,
  ACTION_CONFIRM,
  ACTION_FULLSCREEN,  // this and the ones after it are the layer's own
  ACTION_MUTE,
  ACTION_QUIETER,
  ACTION_LOUDER,
  ACTION_COUNT
};
constexpr int32_t VK_UNBOUND = 255;
using ActionInputs = std::array<std::vector<int32_t>, ACTION_COUNT>;
struct KeyBindings {
  ActionInputs keys;     // SDL key codes
  ActionInputs buttons;  // controller buttons (ControllerButton)
};
void platform_set_bindings(const KeyBindings& bindings);
const KeyBindings& platform_bindings();
// Key codes and controller buttons by SDL's names, case ignored ("Left", "Keypad 8", "W";
// "a", "dpup", "start"): -1 for a name SDL does not know. And back, in SDL's own spelling.
int32_t platform_key_code(const char* name);
std::string platform_key_name(int32_t code);
int32_t platform_button_code(const char* name);
std::string platform_button_name(int32_t button);
// The bindings in force before any are set: the keys the game has always read (the arrows, Ctrl,
// F2 or Q, P, F1, Escape or Pause, Enter), W, A, S and D beside the arrows, F11, M, and minus and
// equals (or the keypad's) for the volume.
KeyBindings platform_default_bindings();

// The mixer's volumes, 0 to 100 (100: the sounds as they are), and the mute over both. The
// volume keys step both by VOLUME_STEP, and unmute.
constexpr int32_t VOLUME_STEP = 10;
void platform_set_volumes(int32_t effects, int32_t music);
void platform_volumes(int32_t* effects, int32_t* music);
void platform_set_muted(bool muted);
bool platform_muted();

// Where the player's settings and the game's own memory are kept, each a folder of this game's
// under the system's place for them; empty when there is none (no home).
std::string platform_settings_folder();
std::string platform_state_folder();
// The whole file, in *text; false, with platform_error() saying why and *absent set when there
// is no such file, when it cannot be read (a folder, a FIFO or a device in its place included).
bool platform_read_file(const std::string& path, std::string* text, bool* absent);
// Replaces the file whole or not at all: a temporary file beside it, flushed to the disk, then
// renamed over it. Makes the folder first. False, with platform_error() saying why, on failure.
bool platform_write_file_atomically(const std::string& path, const std::string& text);
// Writes a file that is not there yet, making its folder; false, with platform_error() saying
// why, when it is there already or cannot be written.
bool platform_write_new_file(const std::string& path, const std::string& text);

// Takes the snapshot of the keys for this frame (real mode: after taking the pending events).
// Called once at the start of every frame.
void platform_sample_keys();
// Whether virtual key vk is down in this frame's snapshot: held when it was taken, or gone down
// since the one before (a tap shorter than a frame counts for one frame).
bool platform_key_down(int32_t vk);

// Milliseconds since start, 32 bits, wrapping.
uint32_t platform_ticks();
// Returns once platform_ticks() has reached target (taken as a wrapping difference), asleep.
void platform_wait_until(uint32_t target);
// The frame clock. The start remembers this instant exactly and returns it as a tick; the wait
// sleeps until exactly ms after it, and returns at once when that instant has passed.
uint32_t platform_frame_start();
void platform_frame_wait(uint32_t ms);
// Calendar time in whole seconds.
int64_t platform_time();

// Demos. A recording writes, frame by frame, what the game reads from this layer: the key
// snapshot, the messages taken, the tick counts and the calendar seconds. A replay serves those
// back in place of the keyboard, the clock and the calendar (unthrottled when fast, else at the
// recorded pace with any gap over a second shortened to one); the real keyboard then does nothing
// but Escape, which stops it, as the window's close and a signal to end do. Both start after
// platform_init and before the window, and take only a regular file.
enum DemoOutcome {
  DEMO_COMPLETE,     // recorded to the game's end, or replayed to the demo's end
  DEMO_ENDED_EARLY,  // the demo was cut short: replayed up to its last whole frame
  DEMO_STOPPED,      // by Escape, the window's close or a signal
  DEMO_FAILED,       // a damaged frame, a game that no longer follows it, a file not written
};
struct DemoSummary {
  bool replay;
  DemoOutcome outcome;
  const char* message;      // why it ended, when it is not complete
  uint32_t frames;          // recorded or replayed
  uint64_t shown_checksum;  // of every frame shown since the demo began
};
// Called once, when the demo ends, before the game reads anything more.
using DemoEndHandler = void (*)(const DemoSummary& summary);
// What the game was played with beyond its input, kept in the demo's header so that a replay
// plays with the same: the speed in percent and whether captions showed.
struct DemoSettings {
  uint8_t speed = 100;
  bool captions = false;
};
// A recording's: called at its start and after each frame is whole in the file, before the game
// reads anything more, with what the file then holds.
using DemoWrittenHandler = void (*)(const DemoSummary& summary);
// Each false, with platform_error() saying why, when the file cannot be written or is not a demo
// this game can play.
bool platform_record_demo(const char* path, const char* game_version, DemoEndHandler handler,
                          DemoWrittenHandler frame_written, DemoSettings settings = {});
bool platform_replay_demo(const char* path, bool unthrottled, DemoEndHandler handler);
// The game version and the settings named in the replayed demo's header.
const char* platform_demo_game_version();
DemoSettings platform_demo_settings();
// At the game's end: finishes the recording, or checks that the replay ended where the recorded
// game did. False when the demo failed, or a fast replay was cut short.
bool platform_end_demo();

// Chooses the folder of the pictures and sounds: the program's own folder when an images folder
// sits in it (the build folder, a copied folder), else share/games/marlo-and-wren in the prefix
// the program is installed in, found from the program's own place so that a moved prefix works.
// Returns false, with platform_error() naming the folders, when neither has the images; the
// program's folder is then used. The current folder is left alone: names the player gives
// stay relative to where the game was started.
bool platform_choose_asset_folder();
// Game files are named relative to the asset folder, with "\" separators (relative to the
// current folder until one is chosen). The path of one on disk; false, with errno set, when it
// does not fit in size.
bool platform_asset_path(const char* game_name, char* out, size_t size);
// Opens a game file for reading. Only a regular file opens, and the open never waits: a folder,
// FIFO, device or socket in its place is refused (errno EISDIR for a folder, else ENODEV).
FILE* platform_fopen(const char* game_name, const char* mode);
// Why platform_fopen refuses the file, in a few words; null when it opens.
const char* platform_file_problem(const char* game_name);
// The file's path on disk, for messages (the game name itself when the path does not fit).
void platform_disk_name(const char* game_name, char* out, size_t capacity);

// Scripted mode only: what a test controls and observes. A key set down and up again between
// two samples is a tap, seen in the next snapshot.
void script_set_key(int32_t vk, bool down);
void script_release_all_keys();
// A key of the keyboard, by SDL key code, pressed or released as the real one would be: through
// the bindings, with its key message.
void script_keyboard(int32_t key_code, bool down);
void script_set_ticks(uint32_t ticks);
// The scripted clock as it stands, read without a demo recording the read.
uint32_t script_ticks();
void script_set_time(int64_t seconds);
// After n more successful surface creations, every further one fails (-1: never fail).
void script_fail_surfaces_after(int n);
// Asked by surface_create before each creation: false when a scripted failure is due (always
// true in real mode).
bool script_surface_allowed();
int script_present_count();
int script_pending_messages();
