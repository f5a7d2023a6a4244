// The game played with a game controller (SDL's virtual ones, in scripted mode): the same keys
// and messages as the keyboard's, through the pump as a player's would come.
#include "game_fixture.h"
#include "input/input.h"
#include "platform/input/controller.h"
#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/video/window.h"
#include "player.h"

namespace {
// The largest int16_t value, so that -FULL fits the axis's type as well.
constexpr int16_t FULL = 32767;
constexpr int32_t FAR_X = 300, FAR_Y = 250;  // a bear this far off catches nothing here

// Runs one pass of the pump and fails the test if the game asks to quit; the exit code itself is
// not looked at.
void pass() {
  int32_t exit_code = 0;
  ASSERT_TRUE(pump_pass(&exit_code));
}

// Passes until every message has reached the window: the pump takes one a pass.
void settle() {
  // At least one pass runs even with nothing pending. The counter stops a queue that never empties
  // after 20 passes, and the check below then fails.
  int i = 0;
  do pass();
  while (script_pending_messages() > 0 && ++i < 20);
  ASSERT_EQ(script_pending_messages(), 0);
}

// Press and release are both sent before the next pass, so the tap is shorter than a frame and
// must still count.
void tap(int pad, ControllerButton b) {
  script_controller_button(pad, b, true);
  script_controller_button(pad, b, false);
}

// The controller attached before start-up, as a player who has it plugged in.
class ControllerPlay : public GameTest {
 protected:
  // Does the start-up itself instead of calling GameTest's: the controller has to be attached
  // after platform_init and before game_init, which is to find and open it.
  void SetUp() override {
    ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
    pad_ = script_attach_controller();
    ASSERT_NE(pad_, 0);
    main_window = platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, window_proc);
    ASSERT_NE(main_window, nullptr);
    ASSERT_EQ(game_init(), 1);
    ASSERT_NE(joystick_device, nullptr);
  }
  int pad_ = 0;
};
}  // namespace

TEST_F(ControllerPlay, TheDPadAndAChooseOnTheTitle) {
  tap(pad_, PAD_DOWN);
  pass();
  EXPECT_EQ(menu_choice, 1);
  tap(pad_, PAD_UP);
  pass();
  EXPECT_EQ(menu_choice, 0);
  tap(pad_, PAD_A);
  pass();
  EXPECT_EQ(game_state, STATE_LEVEL1);
}

TEST_F(ControllerPlay, TheStickAndTheDPadSteerStartPausesOnReleaseAndBLeaves) {
  start_game();
  place(300, 100, FAR_X + 200, FAR_Y);
  script_controller_axis(pad_, PAD_LEFT_X, FULL);
  pass();
  EXPECT_EQ(player_dir, DIR_RIGHT);
  // One step of 6 pixels: 300 + 6.
  EXPECT_EQ(player_x, 306);
  // The stick is centred first, so that Down is the only direction given in the next pass.
  script_controller_axis(pad_, PAD_LEFT_X, 0);
  tap(pad_, PAD_DOWN);
  pass();
  EXPECT_EQ(player_dir, DIR_DOWN);
  EXPECT_EQ(player_y, 106);

  // Uses up the messages the stick and the D-pad left behind, so that the checks of the pause see
  // the effect of Start alone.
  settle();
  script_controller_button(pad_, PAD_START, true);
  settle();
  EXPECT_EQ(paused, 0) << "the pause comes with the release";
  script_controller_button(pad_, PAD_START, false);
  settle();
  EXPECT_EQ(paused, 1);
  tap(pad_, PAD_START);
  settle();
  EXPECT_EQ(paused, 0);

  tap(pad_, PAD_B);
  pass();
  EXPECT_EQ(game_state, STATE_TITLE);
}

TEST_F(ControllerPlay, XAndEitherShoulderStopTheHeroInLevel3) {
  start_game();
  // The set-ups are called directly to reach Level 3 without playing the levels before it.
  level2_setup();
  level3_setup();
  for (ControllerButton stop : {PAD_X, PAD_LEFT_SHOULDER, PAD_RIGHT_SHOULDER}) {
    SCOPED_TRACE(stop);
    // The heading is set again for each button; otherwise the DIR_NONE left by the one before
    // would pass the check for the next.
    player_dir = DIR_RIGHT;
    tap(pad_, stop);
    pass();
    EXPECT_EQ(player_dir, DIR_NONE);
  }
}

TEST_F(ControllerPlay, ALeavesTheWinAndTheLosePictures) {
  start_game();
  // With one goal already marked as taken, putting the hero on the other at (518, 390) wins in a
  // single pass.
  goal1_taken = 1;
  place(518, 390, FAR_X, FAR_Y);
  pass();
  ASSERT_EQ(won, 1);
  pass();
  EXPECT_EQ(game_state, STATE_LEVEL1) << "the win picture waits for a key";
  tap(pad_, PAD_A);
  pass();
  pass();
  EXPECT_EQ(game_state, STATE_LEVEL2);

  // F2 leaves Level 2 for the title, from which the losing half starts a new game.
  frame_holding({VK_F2});
  ASSERT_EQ(game_state, STATE_TITLE);
  start_game();
  // Hero and bear are put on the same spot, so the next pass is a loss.
  place(100, 100, 100, 100);
  pass();
  ASSERT_EQ(lost, 1);
  tap(pad_, PAD_A);
  pass();
  pass();
  EXPECT_EQ(game_state, STATE_TITLE);
}

// The controller's keys and the keyboard's together, as two keyboards' would be.
TEST_F(ControllerPlay, HeldWithTheKeyboardTheLaterKeyInTheOrderWins) {
  start_game();
  place(300, 100, FAR_X + 200, FAR_Y);
  script_controller_axis(pad_, PAD_LEFT_Y, FULL);
  script_set_key(VK_LEFT, true);
  pass();
  EXPECT_EQ(player_dir, DIR_DOWN);
  // Both keys are acted on: Down gives the heading, while Left still turns the hero's picture to
  // the left.
  EXPECT_EQ(wren_sprite.curr_animation, ANIM_FACE_LEFT);
  script_release_all_keys();
}

TEST_F(ControllerPlay, ARemovedControllerIsLetGoAndOneAttachedAgainIsTaken) {
  start_game();
  place(300, 100, FAR_X + 200, FAR_Y);
  script_controller_axis(pad_, PAD_LEFT_Y, FULL);  // down, which wins over a held left
  pass();
  ASSERT_EQ(player_dir, DIR_DOWN);
  // The stick is still pushed down when the controller goes. If the game kept that Down as held,
  // it would win over the Left given below.
  script_detach_controller(pad_);
  pass();
  EXPECT_EQ(joystick_device, nullptr);
  EXPECT_EQ(script_open_controllers(), 0);
  frame_holding({VK_LEFT});
  EXPECT_EQ(player_dir, DIR_LEFT) << "down is no longer held";

  // The new controller's id replaces the old one, as the taps that follow must go to the one now
  // attached.
  pad_ = script_attach_controller();
  ASSERT_NE(pad_, 0);
  pass();
  EXPECT_NE(joystick_device, nullptr);
  tap(pad_, PAD_UP);
  pass();
  EXPECT_EQ(player_dir, DIR_UP);
}

using ControllerLater = GameTest;

TEST_F(ControllerLater, AControllerAttachedAfterStartUpIsTaken) {
  // GameTest's own start-up ran with no controller attached, so the device can only appear through
  // the passes that follow.
  ASSERT_EQ(joystick_device, nullptr);
  frames(3);
  EXPECT_EQ(joystick_device, nullptr) << "with none attached nothing is opened";
  int pad = script_attach_controller();
  ASSERT_NE(pad, 0);
  pass();
  ASSERT_NE(joystick_device, nullptr);
  EXPECT_EQ(joystick_device->dead_zone, 1000) << "start-up's settings";
  EXPECT_EQ(joystick_device->x_min, -256);
  tap(pad, PAD_DOWN);
  pass();
  EXPECT_EQ(menu_choice, 1);
}

TEST_F(ControllerPlay, OfTwoAttachedOnlyTheFirstCountsUntilItIsRemoved) {
  int second = script_attach_controller();
  ASSERT_NE(second, 0);
  pass();
  // The second controller is attached but not opened, which is why its Down leaves the highlight
  // at 0.
  EXPECT_EQ(script_open_controllers(), 1);
  tap(second, PAD_DOWN);
  pass();
  EXPECT_EQ(menu_choice, 0);
  tap(pad_, PAD_DOWN);
  pass();
  EXPECT_EQ(menu_choice, 1);

  script_detach_controller(pad_);
  // In this pass the first is closed and the second opened in its place, so the count of open
  // controllers stays at 1.
  pass();
  EXPECT_EQ(script_open_controllers(), 1);
  tap(second, PAD_UP);
  pass();
  EXPECT_EQ(menu_choice, 0) << "the one left is the first now";
}

// The scripted player's choice of keys, given by the controller alone: the D-pad for the
// heading across, the stick for up and down. A thumb makes one change at a time, one a frame.
TEST_F(ControllerPlay, Level1IsWonByTheControllerAlone) {
  tap(pad_, PAD_A);
  pass();
  ASSERT_EQ(game_state, STATE_LEVEL1);
  bool left = false, right = false;
  int16_t stick_y = 0;
  constexpr int FRAME_BUDGET = 3000;
  for (int i = 0; i < FRAME_BUDGET && !won && !lost; ++i) {
    // The wanted keys are asked for anew each frame, so a change that had to wait is dropped if it
    // is no longer wanted.
    const Keys keys = player_keys();
    auto wants = [&](int32_t vk) {
      for (int32_t k : keys) {
        if (k == vk) return true;
      }
      return false;
    };
    // The stick can point only one way, so Up is taken when both Up and Down are wanted.
    const int16_t want_y = wants(VK_UP) ? -FULL : wants(VK_DOWN) ? FULL : 0;
    // At most one branch runs a frame, releases first. In a turn from Left to Right with the stick
    // unchanged, one frame lets Left go and the next presses Right, so the two are not held
    // together. The assignment inside each call records the new state and sends it at once.
    if (left && !wants(VK_LEFT)) {
      script_controller_button(pad_, PAD_LEFT, left = false);
    } else if (right && !wants(VK_RIGHT)) {
      script_controller_button(pad_, PAD_RIGHT, right = false);
    } else if (stick_y != want_y) {
      script_controller_axis(pad_, PAD_LEFT_Y, stick_y = want_y);
    } else if (!left && wants(VK_LEFT)) {
      script_controller_button(pad_, PAD_LEFT, left = true);
    } else if (!right && wants(VK_RIGHT)) {
      script_controller_button(pad_, PAD_RIGHT, right = true);
    }
    pass();
  }
  // Checked before the win, to tell a hero who was caught from a run that used up its frames.
  ASSERT_EQ(lost, 0);
  ASSERT_EQ(won, 1);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_WIN);
  // Everything the loop may have left held is let go, whichever it was, so that the A below is the
  // first new press on the win picture.
  script_controller_button(pad_, PAD_LEFT, false);
  script_controller_button(pad_, PAD_RIGHT, false);
  script_controller_axis(pad_, PAD_LEFT_Y, 0);
  settle();
  ASSERT_EQ(game_state, STATE_LEVEL1) << "releases are no key going down";
  tap(pad_, PAD_A);
  // Two passes, as after the win above: the level is seen to change only once the key has been
  // taken and acted on.
  pass();
  pass();
  EXPECT_EQ(game_state, STATE_LEVEL2);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL2_ABOVE);
}
