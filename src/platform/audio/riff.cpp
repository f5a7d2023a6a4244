
/*
 * Walks the chunks of a RIFF file with the file's own position as its only cursor. A header is
 * parsed wherever that position stands, so calls must come in order: open, find the form, enter a
 * chunk, read its data, then ascend before entering the next. Skipping goes by the sizes the
 * chunks declare, while the parent's bounds and the file's end stop a search.
 */
#include "platform/audio/riff.h"

#include <sys/types.h>

#include "platform/files/files.h"

namespace {

constexpr uint32_t CHUNK_HEADER_BYTES = 8;
constexpr uint32_t FORM_TYPE_BYTES = 4;

uint32_t read_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t position(RiffFile* riff) { return uint64_t(ftello(riff->file)); }

// Offsets come from 32-bit sizes added to positions inside the file, so they stay far below
// the range of off_t; a position past the end only makes the next read come up short.
bool seek(RiffFile* riff, uint64_t offset) {
  return fseeko(riff->file, off_t(offset), SEEK_SET) == 0;
}

// An odd-sized chunk is followed by a pad byte: data at 20 with size 5 ends at 26.
uint64_t chunk_end(const RiffChunk& chunk) {
  return chunk.data_offset + chunk.size + (chunk.size & 1);
}

uint64_t parent_end(const RiffChunk& parent) { return parent.data_offset + parent.size; }

// Reads the header at the current position, and the form type of a RIFF or LIST chunk.
bool read_header(RiffFile* riff, RiffChunk* out) {
  uint8_t header[CHUNK_HEADER_BYTES];
  const uint64_t start = position(riff);
  if (riff_read(riff, header, sizeof header) != sizeof header) return false;
  out->id = read_le32(header);
  out->size = read_le32(header + 4);
  out->form_type = 0;
  out->data_offset = start + CHUNK_HEADER_BYTES;
  // Reading the form type leaves the position at the first child, while data_offset stays before
  // the type, since the declared size counts those four bytes.
  if (out->id == riff_fourcc("RIFF") || out->id == riff_fourcc("LIST")) {
    uint8_t type[FORM_TYPE_BYTES];
    if (riff_read(riff, type, sizeof type) != sizeof type) return false;
    out->form_type = read_le32(type);
  }
  return true;
}

// The end itself is outside: a RIFF at 0 with size 4 ends at 12, where the position stands after
// its form type, so it has no children.
bool starts_inside(RiffFile* riff, const RiffChunk& parent) {
  const uint64_t at = position(riff);
  return at >= parent.data_offset && at < parent_end(parent);
}

}  // namespace

bool riff_open(RiffFile* riff, const char* name) {
  riff->file = platform_fopen(name, "rb");
  if (!riff->file) return false;
  const bool measured = fseeko(riff->file, 0, SEEK_END) == 0;
  riff->length = position(riff);
  if (!measured || !seek(riff, 0)) {
    riff_close(riff);
    return false;
  }
  return true;
}

void riff_close(RiffFile* riff) {
  if (riff->file) std::fclose(riff->file);
  riff->file = nullptr;
}

bool riff_find_form(RiffFile* riff, uint32_t form_type, RiffChunk* out) {
  while (read_header(riff, out)) {
    if (out->id == riff_fourcc("RIFF") && out->form_type == form_type) return true;
    if (!seek(riff, chunk_end(*out))) return false;
  }
  return false;
}

bool riff_descend(RiffFile* riff, const RiffChunk& parent, RiffChunk* out) {
  return starts_inside(riff, parent) && read_header(riff, out);
}

// Searches forward only: a chunk before the current position is not found, and a failed search may
// have moved the position.
bool riff_find_chunk(RiffFile* riff, const RiffChunk& parent, uint32_t id, RiffChunk* out) {
  while (starts_inside(riff, parent) && read_header(riff, out)) {
    if (out->id == id) return true;
    if (!seek(riff, chunk_end(*out))) return false;
  }
  return false;
}

bool riff_ascend(RiffFile* riff, const RiffChunk& chunk) { return seek(riff, chunk_end(chunk)); }

size_t riff_read(RiffFile* riff, void* into, size_t count) {
  return std::fread(into, 1, count, riff->file);
}

uint64_t riff_remaining(RiffFile* riff) {
  const uint64_t at = position(riff);
  // A seek can land past the end, where the unsigned subtraction would wrap.
  return at < riff->length ? riff->length - at : 0;
}
