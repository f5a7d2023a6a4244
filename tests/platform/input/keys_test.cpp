// The real layer on SDL's dummy video driver: SDL's key and quit events become window messages and
// key state, and the screen takes frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/volume.h"
#include "platform/input/bindings.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/surfaces/surface.h"
#include "platform/video/display_path.h"
#include "platform/video/screen.h"
#include "platform/video/window.h"

namespace {
constexpr int W = 640, H = 480;

std::vector<Message> dispatched;
int32_t proc(uint32_t message, uint32_t wparam, int32_t lparam) {
  dispatched.push_back(Message{message, wparam, lparam});
  if (message == WM_DESTROY) platform_post_quit(0);
  return platform_default_window_proc(message, wparam, lparam);
}

void push_key(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

std::vector<Message> drain() {
  std::vector<Message> out;
  Message m;
  while (platform_peek_message(&m)) out.push_back(m);
  return out;
}

class PlatformWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display needed; the window's own surface, because OpenGL's drivers keep memory that
    // LeakSanitizer reports as theirs.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv(DISPLAY_PATH_VARIABLE, "surface", 1);
    ASSERT_TRUE(platform_init(PLATFORM_REAL));
    ASSERT_NE(platform_create_window("MANDW_CLASS", "Marlo and Wren", W, H, proc), nullptr)
        << platform_error();
    drain();
    dispatched.clear();
  }
  void TearDown() override { platform_shutdown(); }
};
}  // namespace

TEST_F(PlatformWindow, KeysBecomeTheirVirtualKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int32_t vk;
  } cases[] = {
      {SDLK_p, SDL_SCANCODE_P, 'P'},
      {SDLK_q, SDL_SCANCODE_Q, 'Q'},
      {SDLK_b, SDL_SCANCODE_B, 'B'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_9, SDL_SCANCODE_9, '9'},
      {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
      {SDLK_F2, SDL_SCANCODE_F2, VK_F2},
      {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
      {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
      {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, VK_PAUSE},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
      {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, VK_OEM_5},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
      // A non-Latin layout's letter keys: taken by their place on the keyboard, so that P and Q
      // still pause and leave on a Russian or a Greek layout.
      {0x0438 /* Cyrillic i */, SDL_SCANCODE_B, 'B'},
      {0x0437 /* Cyrillic ze, the Russian layout's P key */, SDL_SCANCODE_P, 'P'},
      {0x0439 /* Cyrillic short i, its Q key */, SDL_SCANCODE_Q, 'Q'},
      {0x044F /* Cyrillic ya, its Z key */, SDL_SCANCODE_Z, 'Z'},
      {0x03C0 /* Greek pi, the Greek layout's P key */, SDL_SCANCODE_P, 'P'},
      // A French layout's digit keys give symbols and accented letters without Shift.
      {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
      {0x00E8 /* e grave */, SDL_SCANCODE_7, '7'},
      {0x00E0 /* a grave */, SDL_SCANCODE_0, '0'},
      // A layout's own characters on the punctuation keys: taken by place too, so that they
      // still go down as keys.
      {0x00F6 /* German o umlaut */, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
      {0x00DF /* German sharp s */, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
      {SDLK_UNKNOWN /* a dead accent */, SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
      {0x00F9 /* French u grave */, SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
      {0x00B2 /* French superscript two */, SDL_SCANCODE_GRAVE, VK_OEM_3},
      {SDLK_HASH, SDL_SCANCODE_NONUSHASH, VK_OEM_5},
      {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
  };
  for (const Case& c : cases) {
    push_key(true, c.sym, c.scancode);
    push_key(false, c.sym, c.scancode);
    std::vector<Message> got = drain();
    ASSERT_EQ(got.size(), 2u) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].message, WM_KEYUP);
    EXPECT_EQ(got[0].wparam, uint32_t(c.vk)) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(got[1].wparam, uint32_t(c.vk)) << SDL_GetKeyName(c.sym);
  }
  push_key(true, SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP);  // no virtual key: no message
  EXPECT_TRUE(drain().empty());
}

TEST_F(PlatformWindow, RepeatsAreKeyDownsAndTheKeyIsDownUntilReleased) {
  push_key(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  platform_sample_keys();
  EXPECT_TRUE(platform_key_down(VK_RIGHT));  // down in the sample, before its message is taken
  push_key(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  push_key(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  std::vector<Message> got = drain();
  platform_sample_keys();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[1].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].lparam & (1 << 30), 0);  // previous state: up
  EXPECT_NE(got[1].lparam & (1 << 30), 0);  // a repeat: it was down
  EXPECT_EQ(got[2].message, WM_KEYUP);
  EXPECT_FALSE(platform_key_down(VK_RIGHT));
}

TEST_F(PlatformWindow, BothControlKeysHoldOneVirtualKey) {
  push_key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  push_key(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL);
  push_key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  platform_sample_keys();
  EXPECT_TRUE(platform_key_down(VK_CONTROL));
  push_key(false, SDLK_RCTRL, SDL_SCANCODE_RCTRL);
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_CONTROL));
}

// A press and release that both fall between two samples, as a light touch or an automation
// tool gives: down in the next snapshot only. Its messages still come in order.
TEST_F(PlatformWindow, ATapBetweenTwoSamplesIsDownForOneSnapshot) {
  push_key(true, SDLK_DOWN, SDL_SCANCODE_DOWN);
  push_key(false, SDLK_DOWN, SDL_SCANCODE_DOWN);
  platform_sample_keys();
  EXPECT_TRUE(platform_key_down(VK_DOWN));
  EXPECT_TRUE(platform_key_down(VK_DOWN)) << "the snapshot holds for the whole frame";
  EXPECT_FALSE(platform_key_down(VK_UP));
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_DOWN));
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[1].message, WM_KEYUP);

  // Held across samples, with repeats: down in each; a repeat is no new press.
  push_key(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
  for (int i = 0; i < 3; ++i) {
    platform_sample_keys();
    EXPECT_TRUE(platform_key_down(VK_LEFT)) << i;
    push_key(true, SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  }
  push_key(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_LEFT));
}

// The loss of the keyboard focus is a message, and so is the window hidden or minimized (a page's
// tab left); the other window events are not the game's.
TEST_F(PlatformWindow, LosingTheFocusOrHidingIsAMessage) {
  for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                      SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_HIDDEN,
                      SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MINIMIZED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 3u);
  for (const Message& m : got) EXPECT_EQ(m.message, WM_KILLFOCUS);
}

TEST_F(PlatformWindow, F11SwitchesFullScreenAndNothingElse) {
  ASSERT_NE(SDL_GetWindowFlags(window_sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  push_key(true, SDLK_F11, SDL_SCANCODE_F11);
  push_key(false, SDLK_F11, SDL_SCANCODE_F11);
  EXPECT_TRUE(drain().empty());  // the game never hears of it
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_F11));
  EXPECT_EQ(SDL_GetWindowFlags(window_sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_sdl(), &w, &h);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  push_key(true, SDLK_F11, SDL_SCANCODE_F11);
  push_key(true, SDLK_F11, SDL_SCANCODE_F11, true);  // a repeat switches nothing
  drain();
  EXPECT_NE(SDL_GetWindowFlags(window_sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

// Each key under a set of bindings: what it goes down as, or that the layer takes it itself.
TEST_F(PlatformWindow, BoundKeysGoDownAsTheKeysTheGameReadsForTheirAction) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int32_t vk;  // 0: no message at all
    bool bound;  // to an action: a page keeps the key from the browser
  };
  const Case defaults[] = {
      {"W beside Up", SDLK_w, SDL_SCANCODE_W, VK_UP, true},
      {"A beside Left", SDLK_a, SDL_SCANCODE_A, VK_LEFT, true},
      {"S beside Down", SDLK_s, SDL_SCANCODE_S, VK_DOWN, true},
      {"D beside Right", SDLK_d, SDL_SCANCODE_D, VK_RIGHT, true},
      {"Q stays Q", SDLK_q, SDL_SCANCODE_Q, 'Q', true},
      {"F1 stays F1", SDLK_F1, SDL_SCANCODE_F1, VK_F1, true},
      {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL, true},
      {"a letter of a Cyrillic layout on W's place", 0x0446, SDL_SCANCODE_W, VK_UP, true},
      {"M mutes, and is nothing else", SDLK_m, SDL_SCANCODE_M, 0, true},
      {"M again unmutes", SDLK_m, SDL_SCANCODE_M, 0, true},
      {"an unbound key", SDLK_k, SDL_SCANCODE_K, 'K', false},
  };
  KeyBindings moved = platform_default_bindings();
  moved.keys[ACTION_UP] = {SDLK_i};
  moved.keys[ACTION_STOP] = {SDLK_SPACE};
  moved.keys[ACTION_PAUSE] = {SDLK_o};
  moved.keys[ACTION_MUTE] = {SDLK_F12};
  const Case remapped[] = {
      {"I for up", SDLK_i, SDL_SCANCODE_I, VK_UP, true},
      {"Up bound to nothing is a key still, but not up", SDLK_UP, SDL_SCANCODE_UP, VK_UNBOUND,
       false},
      {"Space for stop", SDLK_SPACE, SDL_SCANCODE_SPACE, VK_CONTROL, true},
      {"Ctrl bound to nothing", SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_UNBOUND, false},
      {"O pauses as P does", SDLK_o, SDL_SCANCODE_O, 'P', true},
      {"P bound to nothing", SDLK_p, SDL_SCANCODE_P, VK_UNBOUND, false},
      {"F12 mutes", SDLK_F12, SDL_SCANCODE_F12, 0, true},
      {"M is a key like any other", SDLK_m, SDL_SCANCODE_M, 'M', false},
  };
  const struct {
    const KeyBindings bindings;
    const Case* cases;
    size_t count;
  } sets[] = {{platform_default_bindings(), defaults, std::size(defaults)},
              {moved, remapped, std::size(remapped)}};
  for (const auto& set : sets) {
    platform_set_bindings(set.bindings);
    for (const Case& c : std::vector<Case>(set.cases, set.cases + set.count)) {
      SCOPED_TRACE(c.what);
      const bool muted = platform_muted();
      EXPECT_EQ(bindings_key_bound(c.sym, c.scancode), c.bound);
      push_key(true, c.sym, c.scancode);
      platform_sample_keys();
      if (c.vk != 0) EXPECT_TRUE(platform_key_down(c.vk));
      push_key(false, c.sym, c.scancode);
      std::vector<Message> got = drain();
      if (c.vk == 0) {
        EXPECT_TRUE(got.empty());
        EXPECT_NE(platform_muted(), muted);
        continue;
      }
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[0].wparam, uint32_t(c.vk));
      EXPECT_EQ(got[1].wparam, uint32_t(c.vk));
    }
  }
}

// An action pressed for the page's touch controls is its first bound key, which goes down as the
// game's key for the action: a player who moved Stop to Space stops with the Stop button too.
TEST_F(PlatformWindow, ActionsArePressedAsTheirFirstBoundKey) {
  KeyBindings moved = platform_default_bindings();
  moved.keys[ACTION_STOP] = {SDLK_SPACE, SDLK_LCTRL};
  moved.keys[ACTION_LEAVE] = {SDLK_x};
  moved.keys[ACTION_MUTE] = {};
  const struct {
    const char* what;
    const KeyBindings bindings;
    int action;
    int32_t vk;  // 0: no message at all
  } cases[] = {
      {"Up by default", platform_default_bindings(), ACTION_UP, VK_UP},
      {"Stop by default", platform_default_bindings(), ACTION_STOP, VK_CONTROL},
      {"Stop moved to Space", moved, ACTION_STOP, VK_CONTROL},
      {"Leave moved to X", moved, ACTION_LEAVE, VK_F2},
      {"an action without a key", moved, ACTION_MUTE, 0},
      {"no such action", moved, ACTION_COUNT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform_set_bindings(c.bindings);
    bindings_press_action(c.action, true);
    platform_sample_keys();
    if (c.vk != 0) EXPECT_TRUE(platform_key_down(c.vk));
    bindings_press_action(c.action, false);
    platform_sample_keys();
    if (c.vk != 0) EXPECT_FALSE(platform_key_down(c.vk));
    std::vector<Message> got = drain();
    ASSERT_EQ(got.size(), c.vk != 0 ? 2u : 0u);
    for (const Message& m : got) EXPECT_EQ(m.wparam, uint32_t(c.vk));
  }
  // The key pressed is the first bound one: Space, which Ctrl's own press is not.
  platform_set_bindings(moved);
  bindings_press_action(ACTION_STOP, true);
  SDL_Event e;
  ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
  EXPECT_EQ(e.key.keysym.sym, SDLK_SPACE);
  EXPECT_EQ(e.key.keysym.scancode, SDL_SCANCODE_SPACE);
  bindings_press_action(ACTION_STOP, false);
  drain();
}

// The volume keys step both volumes, unmute, stop at the ends, and reach the game no more than
// the mute does.
TEST_F(PlatformWindow, TheVolumeKeysStepBothVolumesAndNothingElse) {
  platform_set_volumes(100, 50);
  platform_set_muted(true);
  const auto press = [](SDL_Keycode sym, SDL_Scancode scancode) {
    push_key(true, sym, scancode);
    push_key(true, sym, scancode, true);  // a repeat steps nothing
    push_key(false, sym, scancode);
  };
  press(SDLK_MINUS, SDL_SCANCODE_MINUS);
  press(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS);
  EXPECT_TRUE(drain().empty());
  EXPECT_FALSE(platform_muted());
  int32_t effects = 0, music = 0;
  platform_volumes(&effects, &music);
  EXPECT_EQ(effects, 100 - 2 * VOLUME_STEP);
  EXPECT_EQ(music, 50 - 2 * VOLUME_STEP);
  for (int i = 0; i < 5; ++i) press(SDLK_EQUALS, SDL_SCANCODE_EQUALS);
  press(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS);
  EXPECT_TRUE(drain().empty());
  platform_volumes(&effects, &music);
  EXPECT_EQ(effects, 100);
  EXPECT_EQ(music, 50 + 4 * VOLUME_STEP);
}

TEST_F(PlatformWindow, CloseRequestEndsInDestroyAndTheQuitRequest) {
  std::vector<uint16_t> pixels(W * H, 0xF800);
  Surface frame{W, H, W * 2, pixels.data(), false, 0, nullptr, false};
  ASSERT_TRUE(screen_open(W, H)) << platform_error();
  EXPECT_TRUE(screen_present(&frame));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Message m;
  ASSERT_TRUE(platform_peek_message(&m));
  EXPECT_EQ(m.message, WM_CLOSE);
  platform_dispatch_message(m);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0].message, WM_CLOSE);
  EXPECT_EQ(dispatched[1].message, WM_DESTROY);
  EXPECT_FALSE(platform_window_exists());
  EXPECT_FALSE(screen_present(&frame));  // the window is gone; the frame is not shown
  ASSERT_TRUE(platform_peek_message(&m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wparam, 0u);
}
