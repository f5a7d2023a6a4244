// What the window shows of the frame, kept to find what the next frame changes: the frame is
// compared in square tiles, and only the changed ones are sent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The side of the tiles compared: in Level 1's play, 8 sent a tenth less to the X server than 16
// at 3840x2160, as much at 1280x960; 32 and 64 sent more, rows spanning the frame the whole frame.
constexpr int SHOWN_TILE = 8;
struct Surface;
struct Rect;
// Tiles of that side over a w x h frame, each marked or not.
struct TileMarks {
  int w, h, columns, rows;
  std::vector<char> marked;
  TileMarks(int width, int height);
  void mark(const Rect& r);  // the tiles under r, clipped to the frame
  bool at(int column, int row) const {
    return marked[size_t(row) * size_t(columns) + size_t(column)];
  }
  // Adds the marked tiles as rectangles: runs across each row of tiles, merged down where a run
  // spans the same columns as the one above it.
  void rects(std::vector<Rect>* out) const;
};
struct ShownFrame {
  std::vector<uint16_t> pixels;  // the last frame sent, rows packed; empty: send the next whole
  SDL_Surface* converted;        // on the surface path: that frame in the window's format
  // On the surface path: the surface drawn into and the frame's place on it when it was sent.
  const SDL_Surface* target;
  const void* target_pixels;
  int target_w, target_h;
  Uint32 target_format;
  SDL_Rect place;
  std::vector<int> column_edge, row_edge;  // the place's first column (row) for each frame one
  std::vector<int> source_column;          // the frame column under each column of the place
};
void shown_forget(ShownFrame* shown);
void shown_release(ShownFrame* shown);
// Draws into `to` what of the frame differs from what was drawn there before, with the frame at
// `place` (all of it unless changes_only, or when `to`, its size or the place changed), and gives
// the rectangles of `to` that changed for the window system; none when nothing did. Outside the
// rectangles of `may_differ` the frame is known to be what was drawn before.
bool shown_draw(ShownFrame* shown, const Surface* frame, SDL_Surface* to, const SDL_Rect& place,
                bool changes_only, const std::vector<Rect>& may_differ,
                std::vector<SDL_Rect>* sent);
// The OpenGL path: the bands of whole rows that differ from the last frame (all of it the first
// time), which are taken as shown; rows outside `may_differ` are known not to.
void shown_changed_rows(ShownFrame* shown, const Surface* frame,
                        const std::vector<Rect>& may_differ, std::vector<Rect>* bands);
