// A small reader of RIFF files: descend into chunks, read, ascend, like the multimedia file
// functions the WAV loader is written for. Every read stops at the end of the file, whatever
// sizes the chunks declare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t riff_fourcc(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 |
         uint32_t(uint8_t(code[2])) << 16 | uint32_t(uint8_t(code[3])) << 24;
}

struct RiffFile {
  FILE* file;
  uint64_t length;
};

struct RiffChunk {
  uint32_t id;
  uint32_t size;         // as the file declares it
  uint32_t form_type;    // "RIFF" and "LIST" chunks only, else 0
  uint64_t data_offset;  // where the data starts; for RIFF and LIST, where the form type is
};

// Opens by the game's relative name.
bool riff_open(RiffFile* riff, const char* name);
void riff_close(RiffFile* riff);

// From the current position, skips chunks until a "RIFF" chunk of this form type, and stops
// after its form type.
bool riff_find_form(RiffFile* riff, uint32_t form_type, RiffChunk* out);
// Enters the chunk at the current position, whatever its id, when it starts inside parent.
bool riff_descend(RiffFile* riff, const RiffChunk& parent, RiffChunk* out);
// From the current position, skips chunks inside parent until one with this id, and enters it.
bool riff_find_chunk(RiffFile* riff, const RiffChunk& parent, uint32_t id, RiffChunk* out);
// Moves to the end of the chunk (its size rounded up to a whole word).
bool riff_ascend(RiffFile* riff, const RiffChunk& chunk);

// Reads up to count bytes from the current position; returns how many were read.
size_t riff_read(RiffFile* riff, void* into, size_t count);
// Bytes between the current position and the end of the file.
uint64_t riff_remaining(RiffFile* riff);
