// Where the game's rules catch the hero or take a goal, in each figure's own frame, worked out
// from the rules' tests with the hero's 64x48 box. The drawing code puts each figure's body on its
// zone so that what the player sees is what catches; the asset tests check that it does.
#pragma once

struct Zone {
  enum Kind {
    kBody,   // touching this rectangle with the hero's box catches (or takes the goal)
    kSpan,   // only these columns count; the rows are the craft's fixed band on the screen
    kPoint,  // one point, x0 and y0 (x1 = x0 + 1, y1 = y0 + 1)
  };
  Kind kind;
  int x0, y0, x1, y1;  // half-open: x0 <= x < x1, y0 <= y < y1
};

// Bear, 128x96: hero x + 64 > bear x + 26, hero x < bear x + 77, likewise y with 20 and 63.
constexpr Zone kBearBody = {Zone::kBody, 26, 20, 77, 63};
// Worms, 64x48, through the game's 64x48 overlap test: x from 40 to 44, y from 20 to 43.
constexpr Zone kWormBody = {Zone::kBody, 40, 20, 44, 43};
// Goal marker, 64x48: the marker test (x + 5 .. x + 64, y + 5 .. y + 48) and Level 1's and
// Level 3's fixed goal rectangles all contain this part of the frame.
constexpr Zone kMarkerBody = {Zone::kBody, 5, 5, 63, 42};
// Plane, 160x56: hero x + 64 > plane x + 10 and hero x < plane x + 150.
constexpr Zone kPlaneSpan = {Zone::kSpan, 10, 0, 150, 56};
// Submarine, 160x120: hero x + 64 > sub x + 24 and hero x < sub x + 136.
constexpr Zone kSubmarineSpan = {Zone::kSpan, 24, 0, 136, 120};
// Rats, 64x120: rat x - 42 < hero x < rat x + 42 and rat y - 2 < hero y < rat y + 58, that is
// the hero's box over x 22 to 42 and y 46 to 58 of the rat.
constexpr Zone kRatBody = {Zone::kBody, 22, 46, 42, 58};
// Evil fish, 64x48: the bite is the point (22, 16), the same in both facings.
constexpr Zone kEvilFishMouth = {Zone::kPoint, 22, 16, 23, 17};
// Hook, 64x98: the bait worm's frame hangs with its top-left corner at (16, 45).
constexpr Zone kHookBait = {Zone::kPoint, 16, 45, 17, 46};
// The line the hook hangs from runs down this column of the hook's picture; the lake scenes
// show the angler's line there.
constexpr int kHookLineX = 39;
