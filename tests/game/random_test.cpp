/*
 * Pins the game's random numbers to a known sequence and its clock to the platform's scripted
 * time.
 */
#include <gtest/gtest.h>

#include "game/random.h"
#include "platform/platform.h"
#include "platform/script/script.h"

TEST(RandomTest, FollowsTheStandardSampleGeneratorFromSeedOne) {
  // The first draws of the C standard's sample generator after srand(1).
  const int32_t want[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
  // These draws must come before any seeding or drawing in the process, as they also check the
  // state the generator starts in.
  for (int32_t w : want) EXPECT_EQ(game_rand(), w);
  game_srand(1);
  EXPECT_EQ(game_rand(), want[0]) << "unseeded is the same as seed 1";
}

TEST(RandomTest, ASeedRepeatsItsSequenceAndDrawsStayInRange) {
  game_srand(1700000000u);
  int32_t first[50];
  int32_t top = 0;
  for (int32_t& v : first) {
    v = game_rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, GAME_RAND_MAX);
    top = v > top ? v : top;
  }
  // Fifty draws stuck at small values would pass the range checks above, but not this one.
  EXPECT_GT(top, GAME_RAND_MAX / 2);
  game_srand(1700000000u);
  for (int32_t v : first) EXPECT_EQ(game_rand(), v);
}

TEST(RandomTest, TimeComesFromThePlatform) {
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  script_set_time(1234567);
  EXPECT_EQ(game_time(), 1234567);
  platform_shutdown();
}
