// The read game controller in scripted mode, on SDL's virtual controllers: its buttons, D-pad and
// left stick go down and up as virtual keys, with the key messages a keyboard sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/input/controller.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/video/window.h"

namespace {
constexpr int32_t VK_P = 'P';
constexpr int16_t FULL = 32767;
// The stick's place in the game's range of -256..256 (one unit is 128 of SDL's).
constexpr int16_t units(int n) { return int16_t(n * 128); }

std::vector<Message> drain() {
  std::vector<Message> out;
  Message m;
  while (platform_peek_message(&m)) out.push_back(m);
  return out;
}

bool remember_first(const uint8_t* guid, void* context) {
  std::memcpy(context, guid, DEVICE_GUID_SIZE);
  return false;
}

class PlatformController : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
    system_ = platform_input_open();
    ASSERT_NE(system_, nullptr);
    pad_ = script_attach_controller();
    ASSERT_NE(pad_, 0);
    uint8_t guid[DEVICE_GUID_SIZE] = {};
    platform_input_enum_controllers(system_, remember_first, guid);
    device_ = platform_input_create_device(system_, INPUT_CONTROLLER, guid);
    ASSERT_NE(device_, nullptr);
    // As start-up sets it: -256..256 on both axes, a dead zone of 10 per cent.
    device_->x_min = device_->y_min = -256;
    device_->x_max = device_->y_max = 256;
    device_->dead_zone = 1000;
    platform_sample_keys();
    drain();
  }
  void TearDown() override {
    platform_input_release_device(device_);
    platform_input_close(system_);
    platform_shutdown();
  }

  // The keys of the sample taken now, among the ones a controller can give.
  static std::vector<int32_t> keys_down() {
    platform_sample_keys();
    std::vector<int32_t> down;
    for (int32_t vk : {int32_t(VK_LEFT), int32_t(VK_RIGHT), int32_t(VK_UP), int32_t(VK_DOWN),
                       int32_t(VK_RETURN), int32_t(VK_F2), int32_t(VK_CONTROL), VK_P}) {
      if (platform_key_down(vk)) down.push_back(vk);
    }
    return down;
  }

  InputSystem* system_ = nullptr;
  InputDevice* device_ = nullptr;
  int pad_ = 0;
};
}  // namespace

TEST_F(PlatformController, EachButtonIsItsKeyWithItsMessages) {
  struct Case {
    ControllerButton button;
    int32_t vk;  // 0: the game has no use for it
  } cases[] = {
      {PAD_A, VK_RETURN},
      {PAD_B, VK_F2},
      {PAD_X, VK_CONTROL},
      {PAD_LEFT_SHOULDER, VK_CONTROL},
      {PAD_RIGHT_SHOULDER, VK_CONTROL},
      {PAD_START, VK_P},
      {PAD_UP, VK_UP},
      {PAD_DOWN, VK_DOWN},
      {PAD_LEFT, VK_LEFT},
      {PAD_RIGHT, VK_RIGHT},
      {PAD_Y, 0},
      {PAD_BACK, 0},
      {PAD_GUIDE, 0},
      {PAD_LEFT_STICK, 0},
      {PAD_RIGHT_STICK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    script_controller_button(pad_, c.button, true);
    std::vector<int32_t> held = keys_down();
    std::vector<Message> got = drain();
    script_controller_button(pad_, c.button, false);
    std::vector<int32_t> after = keys_down();
    std::vector<Message> released = drain();
    EXPECT_TRUE(after.empty());
    if (c.vk == 0) {
      EXPECT_TRUE(held.empty());
      EXPECT_TRUE(got.empty());
      EXPECT_TRUE(released.empty());
      continue;
    }
    EXPECT_EQ(held, std::vector<int32_t>{c.vk});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wparam, uint32_t(c.vk));
    EXPECT_EQ(got[0].lparam & (1 << 30), 0);  // previous state: up
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].message, WM_KEYUP);
    EXPECT_EQ(released[0].wparam, uint32_t(c.vk));
  }
}

// The dead zone is 10 per cent of the range: at 25 of 256 the stick is centred, at 26 it is
// pushed. The right stick and the triggers are nothing.
TEST_F(PlatformController, TheLeftStickIsTheArrowsBeyondTheDeadZone) {
  struct Case {
    ControllerAxis axis;
    int16_t value;
    std::vector<int32_t> keys;
  } cases[] = {
      {PAD_LEFT_X, 0, {}},
      {PAD_LEFT_X, units(25), {}},
      {PAD_LEFT_X, units(26), {VK_RIGHT}},
      {PAD_LEFT_X, FULL, {VK_RIGHT}},
      {PAD_LEFT_X, units(-25), {}},
      {PAD_LEFT_X, units(-26), {VK_LEFT}},
      {PAD_LEFT_X, -32768, {VK_LEFT}},
      {PAD_LEFT_Y, units(25), {}},
      {PAD_LEFT_Y, units(26), {VK_DOWN}},
      {PAD_LEFT_Y, units(-25), {}},
      {PAD_LEFT_Y, units(-26), {VK_UP}},
      {PAD_RIGHT_X, FULL, {}},
      {PAD_RIGHT_Y, FULL, {}},
      {PAD_TRIGGER_LEFT, FULL, {}},
      {PAD_TRIGGER_RIGHT, FULL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " at " << c.value);
    script_controller_axis(pad_, c.axis, c.value);
    EXPECT_EQ(keys_down(), c.keys);
    script_controller_axis(pad_, c.axis, 0);
    EXPECT_TRUE(keys_down().empty());
  }
  drain();

  // From one side to the other in one move: the one key goes up as the other goes down.
  script_controller_axis(pad_, PAD_LEFT_X, -FULL);
  script_controller_axis(pad_, PAD_LEFT_X, FULL);
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wparam, uint32_t(VK_LEFT));
  EXPECT_EQ(got[1].message, WM_KEYUP);
  EXPECT_EQ(got[1].wparam, uint32_t(VK_LEFT));
  EXPECT_EQ(got[2].message, WM_KEYDOWN);
  EXPECT_EQ(got[2].wparam, uint32_t(VK_RIGHT));
  // Both the sample's tap (left went down since the last sample) and the held right.
  EXPECT_EQ(keys_down(), (std::vector<int32_t>{VK_LEFT, VK_RIGHT}));
  EXPECT_EQ(keys_down(), std::vector<int32_t>{VK_RIGHT});
}

// The D-pad and the stick, or the keyboard, holding one key: it is up only when both let go.
TEST_F(PlatformController, AKeyHeldByTwoSourcesIsUpOnlyWhenBothLetGo) {
  script_controller_button(pad_, PAD_LEFT, true);
  script_controller_axis(pad_, PAD_LEFT_X, -FULL);
  script_controller_button(pad_, PAD_LEFT, false);
  EXPECT_EQ(keys_down(), std::vector<int32_t>{VK_LEFT});
  script_controller_axis(pad_, PAD_LEFT_X, 0);
  EXPECT_TRUE(keys_down().empty());

  script_set_key(VK_CONTROL, true);
  script_controller_button(pad_, PAD_X, true);
  script_controller_button(pad_, PAD_X, false);
  EXPECT_EQ(keys_down(), std::vector<int32_t>{VK_CONTROL});
  script_set_key(VK_CONTROL, false);
  EXPECT_TRUE(keys_down().empty());
}

TEST_F(PlatformController, AButtonTappedBetweenTwoSamplesCountsInOne) {
  script_controller_button(pad_, PAD_DOWN, true);
  script_controller_button(pad_, PAD_DOWN, false);
  EXPECT_EQ(keys_down(), std::vector<int32_t>{VK_DOWN});
  EXPECT_TRUE(keys_down().empty());
}

// A removed controller's held keys go up with their messages; a released record reads nothing.
TEST_F(PlatformController, RemovalAndReleaseLetGoOfTheHeldKeys) {
  script_controller_axis(pad_, PAD_LEFT_X, FULL);
  script_controller_button(pad_, PAD_B, true);
  EXPECT_EQ(keys_down(), (std::vector<int32_t>{VK_RIGHT, VK_F2}));
  drain();
  script_detach_controller(pad_);
  EXPECT_TRUE(keys_down().empty());
  EXPECT_FALSE(platform_input_attached(device_));
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_KEYUP);
  EXPECT_EQ(got[1].message, WM_KEYUP);

  platform_input_release_device(device_);
  device_ = nullptr;
  EXPECT_EQ(script_open_controllers(), 0);
}

// In real mode the controller's events come with the window's. SDL passes them on only while
// the game's window has the focus, as the keyboard's; the dummy driver's window never has it.
TEST(PlatformControllerReal, TheWindowsEventsCarryTheControllersToo) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  ASSERT_TRUE(platform_init(PLATFORM_REAL));
  ASSERT_NE(platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, nullptr), nullptr)
      << platform_error();
  InputSystem* system = platform_input_open();
  ASSERT_NE(system, nullptr);
  const int pad = script_attach_controller();
  ASSERT_NE(pad, 0);
  uint8_t guid[DEVICE_GUID_SIZE] = {};
  platform_input_enum_controllers(system, remember_first, guid);
  InputDevice* device = platform_input_create_device(system, INPUT_CONTROLLER, guid);
  ASSERT_NE(device, nullptr);
  drain();
  script_controller_button(pad, PAD_A, true);
  script_controller_button(pad, PAD_A, false);
  platform_sample_keys();
  EXPECT_TRUE(platform_key_down(VK_RETURN));
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wparam, uint32_t(VK_RETURN));
  platform_input_release_device(device);
  platform_input_close(system);
  platform_shutdown();
}
