/*
 * Checks which input devices the game holds open with no controller, with two attached, and with
 * no input system at all. The first test runs on the shared fixture. The second needs its
 * controllers attached between platform_init and game_init, so it does its own start and shutdown,
 * and the third relies on nothing having opened the input system.
 */
#include <cstring>

#include "game_fixture.h"
#include "input/input.h"
#include "platform/input/controller.h"
#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/script/script.h"

namespace {
bool guid_is_zero(const DeviceGuid& g) {
  for (uint8_t b : g.bytes) {
    if (b) return false;
  }
  return true;
}
}  // namespace

using InputTest = GameTest;

TEST_F(InputTest, WithoutAControllerTheKeyboardAndMouseAreStillOpened) {
  ASSERT_NE(direct_input, nullptr);
  ASSERT_NE(keyboard_device, nullptr);
  ASSERT_NE(mouse_device, nullptr);
  EXPECT_TRUE(keyboard_device->acquired);
  EXPECT_TRUE(mouse_device->acquired);
  EXPECT_EQ(joystick_device, nullptr);
  EXPECT_TRUE(guid_is_zero(joystick_guid));
  EXPECT_EQ(joystick_init(-256, 256, -256, 256, 10), 0);
}

TEST(ControllerTest, OnlyTheFirstAttachedControllerIsOpenedAndItIsClosedAtShutdown) {
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  ASSERT_TRUE(script_attach_controller());
  ASSERT_TRUE(script_attach_controller());
  struct Seen {
    DeviceGuid first;
    int count;
  } seen{};
  // A separate input system, closed before the game opens its own, lists the controllers. Only the
  // first GUID is copied, but the callback goes on returning true, so both are counted.
  InputSystem* probe = platform_input_open();
  platform_input_enum_controllers(
      probe,
      [](const uint8_t* guid, void* context) {
        auto* s = static_cast<Seen*>(context);
        if (s->count++ == 0) std::memcpy(s->first.bytes, guid, DEVICE_GUID_SIZE);
        return true;
      },
      &seen);
  platform_input_close(probe);
  ASSERT_EQ(seen.count, 2);

  game_init();
  ASSERT_NE(joystick_device, nullptr);
  EXPECT_EQ(std::memcmp(joystick_guid.bytes, seen.first.bytes, DEVICE_GUID_SIZE), 0);
  EXPECT_EQ(script_open_controllers(), 1);
  EXPECT_TRUE(joystick_device->acquired);
  EXPECT_EQ(joystick_device->x_min, -256);
  EXPECT_EQ(joystick_device->y_max, 256);
  EXPECT_EQ(joystick_device->dead_zone, 1000) << "hundredths of a per cent";

  // Play does not notice the controller.
  script_set_key(VK_RETURN, true);
  game_frame();
  script_release_all_keys();
  for (int i = 0; i < 3; ++i) game_frame();
  // The first frame only enters the level. At 6 pixels a step, a controller that steered would
  // show in the three frames after it.
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 216);

  game_shutdown();
  EXPECT_EQ(script_open_controllers(), 0);
  EXPECT_EQ(joystick_device, nullptr);
  EXPECT_EQ(direct_input, nullptr);
  platform_shutdown();
}

// Without the fixture, because GameTest's set-up would open the input system.
TEST(InputWithoutSystemTest, DevicesNeedTheInputSystemAndShutdownCallsNothingOnNull) {
  ASSERT_EQ(direct_input, nullptr);
  EXPECT_EQ(keyboard_init(), 0);
  EXPECT_EQ(mouse_init(), 0);
  EXPECT_EQ(joystick_init(-256, 256, -256, 256, 10), 0);
  EXPECT_EQ(keyboard_device, nullptr);
  keyboard_release();
  mouse_release();
  joystick_release();
  input_shutdown();
  EXPECT_EQ(direct_input, nullptr);
}
