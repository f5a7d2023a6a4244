// Reading and writing the demo format laid out in demo_file.h.

#include "platform/demo/demo_file.h"

#include <cstdarg>
#include <cstring>

#include "platform/demo/demo.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"

namespace {
// An array of characters rather than a string literal, so there is no terminating zero and
// MAGIC_SIZE is exactly the 6 bytes that go into the file.
constexpr char MAGIC[] = {'M', 'W', 'D', 'E', 'M', 'O'};
constexpr int MAGIC_SIZE = sizeof MAGIC;
constexpr uint8_t FRAME_TAG = 'F', END_TAG = 'E';
// The oldest format this game replays, and the first with the settings in its header.
constexpr uint16_t FIRST_FORMAT = 1, SETTINGS_FORMAT = 2;
// Three 4-byte fields: message, wparam and lparam. The reader and the writer both move them one by
// one, so the padding and layout of Message never reach the file.
constexpr int MESSAGE_SIZE = 12;
constexpr int FRAME_HEAD = 3, FRAME_TAIL = 4;  // the tag and the length; the checksum
// The largest payload a frame can have: each list is a count followed by its entries at full
// length. Keys take one less than PLATFORM_KEY_COUNT because code 0 is never stored. Messages add
// at most 64 * 12 = 768 bytes, ticks 1024 * 4 = 4096, times 64 * 8 = 512. Raising a limit in
// demo_file.h grows this and the buffers sized from it.
constexpr int PAYLOAD_MAX = 1 + (PLATFORM_KEY_COUNT - 1) + 2 + DEMO_MAX_MESSAGES * MESSAGE_SIZE +
                            2 + DEMO_MAX_TICKS * 4 + 2 + DEMO_MAX_TIMES * 8;
static_assert(PAYLOAD_MAX <= UINT16_MAX, "a frame's length must fit its 16-bit field");

// The common reflected CRC-32, worked out bit by bit without a table. The writer and the reader
// share it, so changing it would make existing demos fail their checksum.
uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Bytes going out, little-endian, into a buffer of known size: a whole record, so that each is
// one write.
struct Out {
  uint8_t bytes[FRAME_HEAD + PAYLOAD_MAX + FRAME_TAIL];
  int size;
  // Nothing here checks the room left: callers bound every count before the first put, and set
  // size themselves, since their buffers are static and keep the last record's size. The low byte
  // goes first: put(0x0102, 2) writes 02, then 01.
  void put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[size++] = uint8_t(v >> (8 * i));
  }
};

// Bytes coming in: every take is checked against what is left.
struct In {
  const uint8_t* bytes;
  int size;
  int at;
  bool take(int n, uint64_t* v) {
    // Comparing with what is left, rather than adding n to at, cannot overflow. A refused take
    // leaves both at and *v as they were.
    if (n > size - at) return false;
    *v = 0;
    for (int i = 0; i < n; ++i) *v |= uint64_t(bytes[at + i]) << (8 * i);
    at += n;
    return true;
  }
};

// Always returns false, so that parse_payload can set the reason and give up in one statement. The
// attribute has the compiler check the arguments against the format; text too long for r->error is
// cut.
bool fail(DemoReader* r, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool fail(DemoReader* r, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(r->error, sizeof r->error, format, args);
  va_end(args);
  return false;
}

// Reads exactly n bytes (n is at most a frame's size); false at the end of the file.
bool read_exact(FILE* f, uint8_t* out, size_t n) { return std::fread(out, 1, n, f) == n; }

// A little-endian number of n bytes (at most 8).
bool read_number(FILE* f, int n, uint64_t* v) {
  uint8_t bytes[8];
  if (!read_exact(f, bytes, size_t(n))) return false;
  *v = 0;
  for (int i = 0; i < n; ++i) *v |= uint64_t(bytes[i]) << (8 * i);
  return true;
}

// The payload, checked field by field; false with the reason in r->error.
bool parse_payload(DemoReader* r, In in, DemoFrame* f) {
  uint64_t n = 0, v = 0;
  if (!in.take(1, &n)) return fail(r, "its keys are missing");
  f->key_count = int(n);
  for (int i = 0; i < f->key_count; ++i) {
    if (!in.take(1, &v)) return fail(r, "its keys are cut");
    // Codes must rise strictly, which also rules out duplicates: 16, 32, 32 is refused at the
    // third key.
    if (v == 0 || (i > 0 && v <= f->keys[i - 1])) return fail(r, "its keys are out of order");
    f->keys[i] = uint8_t(v);
  }
  if (!in.take(2, &n)) return fail(r, "its messages are missing");
  if (n > DEMO_MAX_MESSAGES) return fail(r, "it holds %u messages", unsigned(n));
  f->message_count = int(n);
  for (int i = 0; i < f->message_count; ++i) {
    uint64_t message = 0, wparam = 0, lparam = 0;
    if (!in.take(4, &message) || !in.take(4, &wparam) || !in.take(4, &lparam))
      return fail(r, "its messages are cut");
    // lparam is signed but travels as its 32 bits, so 0xFFFFFFFF comes back as -1.
    f->messages[i] = Message{uint32_t(message), uint32_t(wparam), int32_t(uint32_t(lparam))};
  }
  if (!in.take(2, &n)) return fail(r, "its tick counts are missing");
  if (n > DEMO_MAX_TICKS) return fail(r, "it holds %u tick counts", unsigned(n));
  f->tick_count = int(n);
  for (int i = 0; i < f->tick_count; ++i) {
    if (!in.take(4, &v)) return fail(r, "its tick counts are cut");
    f->ticks[i] = uint32_t(v);
  }
  if (!in.take(2, &n)) return fail(r, "its calendar seconds are missing");
  if (n > DEMO_MAX_TIMES) return fail(r, "it holds %u calendar readings", unsigned(n));
  f->time_count = int(n);
  for (int i = 0; i < f->time_count; ++i) {
    if (!in.take(8, &v)) return fail(r, "its calendar seconds are cut");
    f->times[i] = int64_t(v);
  }
  // Bytes left over mean that the length and the counts disagree, even though every field could be
  // read.
  if (in.at != in.size) return fail(r, "it is longer than what it holds");
  return true;
}

// Called once the end tag has been taken. The demo counts as complete only if the recorded total
// equals the frames accepted so far and nothing follows.
DemoRead read_end(DemoReader* r) {
  uint64_t frames = 0;
  if (!read_number(r->file, 4, &frames)) {
    fail(r, "the demo ended early: its end record is cut short");
    return DEMO_READ_CUT;
  }
  if (frames != r->frames) {
    fail(r, "the end record counts %u frames, the file holds %u", unsigned(frames), r->frames);
    return DEMO_READ_BAD;
  }
  if (std::fgetc(r->file) != EOF) {
    fail(r, "there are bytes after the end record");
    return DEMO_READ_BAD;
  }
  return DEMO_READ_END;
}
}  // namespace

// Must come before the first demo_read_frame, with the file at its start, because it also resets
// the frame count and the error. On failure out may be partly filled.
DemoRead demo_read_header(DemoReader* r, DemoHeader* out) {
  r->frames = 0;
  r->error[0] = '\0';
  uint8_t magic[MAGIC_SIZE];
  const size_t got = std::fread(magic, 1, MAGIC_SIZE, r->file);
  if (got == 0) {
    fail(r, "the file is empty");
    return DEMO_READ_BAD;
  }
  // Only the bytes that were read are compared, so a file holding just "MWD" passes here and is
  // reported below as cut short, not as something other than a demo.
  if (std::memcmp(magic, MAGIC, got) != 0) {
    fail(r, "not a demo (it does not begin with MWDEMO)");
    return DEMO_READ_BAD;
  }
  uint64_t format = 0, length = 0;
  if (got < MAGIC_SIZE || !read_number(r->file, 2, &format) || !read_number(r->file, 1, &length)) {
    fail(r, "its header is cut short");
    return DEMO_READ_BAD;
  }
  if (format > DEMO_FORMAT) {
    fail(r, "it is in demo format %u, newer than this game's %u", unsigned(format), DEMO_FORMAT);
    return DEMO_READ_BAD;
  }
  if (format < FIRST_FORMAT) {
    fail(r, "it is in demo format %u, which this game does not read", unsigned(format));
    return DEMO_READ_BAD;
  }
  if (length == 0 || length > DEMO_VERSION_MAX) {
    fail(r, "its header is damaged (a game version of %u characters)", unsigned(length));
    return DEMO_READ_BAD;
  }
  uint8_t version[DEMO_VERSION_MAX];
  if (!read_exact(r->file, version, length)) {
    fail(r, "its header is cut short");
    return DEMO_READ_BAD;
  }
  for (uint64_t i = 0; i < length; ++i) {
    if (version[i] < ' ' || version[i] > '~') {
      fail(r, "its header is damaged (the game version is not text)");
      return DEMO_READ_BAD;
    }
    out->game_version[i] = char(version[i]);
  }
  out->game_version[length] = '\0';
  // The defaults, speed 100 without captions, stand for a format 1 header, which has no settings
  // bytes to read.
  out->settings = DemoSettings{};
  if (format >= SETTINGS_FORMAT) {
    uint64_t speed = 0, captions = 0;
    if (!read_number(r->file, 1, &speed) || !read_number(r->file, 1, &captions)) {
      fail(r, "its header is cut short");
      return DEMO_READ_BAD;
    }
    if (speed == 0 || speed > 100 || captions > 1) {
      fail(r, "its header is damaged (a speed of %u%%, captions %u)", unsigned(speed),
           unsigned(captions));
      return DEMO_READ_BAD;
    }
    out->settings = DemoSettings{uint8_t(speed), captions == 1};
  }
  out->format = uint16_t(format);
  return DEMO_READ_OK;
}

DemoRead demo_read_frame(DemoReader* r, DemoFrame* out) {
  const unsigned n = r->frames + 1;  // counted from 1 in messages
  const int tag = std::fgetc(r->file);
  if (tag == EOF) {
    fail(r, "the demo ended early, after %u frames", r->frames);
    return DEMO_READ_CUT;
  }
  if (tag == END_TAG) return read_end(r);
  if (tag != FRAME_TAG) {
    fail(r, "frame %u is damaged: it is not a frame", n);
    return DEMO_READ_BAD;
  }
  uint64_t length = 0, crc = 0;
  // Static to keep a buffer this large off the stack, so two frames cannot be read at the same
  // time. The values are copied into out, and the next call may overwrite it.
  static uint8_t payload[PAYLOAD_MAX];
  if (!read_number(r->file, 2, &length)) {
    fail(r, "the demo ended early: frame %u is cut short", n);
    return DEMO_READ_CUT;
  }
  // Checked before reading, since a 16-bit length can exceed the buffer.
  if (length > PAYLOAD_MAX) {
    fail(r, "frame %u is damaged: a length of %u bytes", n, unsigned(length));
    return DEMO_READ_BAD;
  }
  if (!read_exact(r->file, payload, length) || !read_number(r->file, 4, &crc)) {
    fail(r, "the demo ended early: frame %u is cut short", n);
    return DEMO_READ_CUT;
  }
  // The reason is copied out first because fail writes into r->error, and formatting a buffer into
  // itself is undefined.
  char why[sizeof r->error];
  // Parsing comes before the checksum, so damage that breaks the structure is reported by field.
  // It also means out may already be overwritten when the checksum then fails.
  if (!parse_payload(r, In{payload, int(length), 0}, out)) {
    std::snprintf(why, sizeof why, "%s", r->error);
    fail(r, "frame %u is damaged: %s", n, why);
    return DEMO_READ_BAD;
  }
  if (crc32(payload, length) != crc) {
    fail(r, "frame %u is damaged: its checksum does not match", n);
    return DEMO_READ_BAD;
  }
  // Counted only once the frame has passed every check, as read_end compares this number with the
  // recorded total.
  ++r->frames;
  return DEMO_READ_OK;
}

bool demo_write_header(FILE* f, const char* game_version, DemoSettings settings) {
  static Out out;
  out.size = 0;
  const size_t length = std::strlen(game_version);
  // The same limits demo_read_header applies to the length and the speed, checked before anything
  // is written.
  if (length == 0 || length > DEMO_VERSION_MAX || settings.speed == 0 || settings.speed > 100)
    return false;
  for (char c : MAGIC) out.put(uint8_t(c), 1);
  out.put(DEMO_FORMAT, 2);
  out.put(length, 1);
  for (size_t i = 0; i < length; ++i) out.put(uint8_t(game_version[i]), 1);
  out.put(settings.speed, 1);
  out.put(settings.captions ? 1 : 0, 1);
  return std::fwrite(out.bytes, 1, size_t(out.size), f) == size_t(out.size);
}

// Builds the whole record in memory, then hands it over in one fwrite. Counts out of range are
// refused before the file is touched. A true result means the stream took the bytes; it may still
// be holding them in its buffer.
bool demo_write_frame(FILE* f, const DemoFrame& frame) {
  if (frame.key_count < 0 || frame.key_count >= PLATFORM_KEY_COUNT || frame.message_count < 0 ||
      frame.message_count > DEMO_MAX_MESSAGES || frame.tick_count < 0 ||
      frame.tick_count > DEMO_MAX_TICKS || frame.time_count < 0 ||
      frame.time_count > DEMO_MAX_TIMES)
    return false;
  static Out out;
  // Leaves 3 bytes free for the tag and the length, which is known only after the payload is in
  // place. A frame with four empty lists has a payload of 1 + 2 + 2 + 2 = 7 bytes and makes a
  // record of 3 + 7 + 4 = 14.
  out.size = FRAME_HEAD;
  out.put(uint64_t(frame.key_count), 1);
  for (int i = 0; i < frame.key_count; ++i) out.put(frame.keys[i], 1);
  out.put(uint64_t(frame.message_count), 2);
  for (int i = 0; i < frame.message_count; ++i) {
    const Message& m = frame.messages[i];
    out.put(m.message, 4);
    out.put(m.wparam, 4);
    out.put(uint32_t(m.lparam), 4);
  }
  out.put(uint64_t(frame.tick_count), 2);
  for (int i = 0; i < frame.tick_count; ++i) out.put(frame.ticks[i], 4);
  out.put(uint64_t(frame.time_count), 2);
  for (int i = 0; i < frame.time_count; ++i) out.put(uint64_t(frame.times[i]), 8);
  const int payload = out.size - FRAME_HEAD;
  out.bytes[0] = FRAME_TAG;
  out.bytes[1] = uint8_t(payload);
  out.bytes[2] = uint8_t(payload >> 8);
  // The checksum covers the payload alone, not the tag or the length, matching what
  // demo_read_frame computes.
  out.put(crc32(out.bytes + FRAME_HEAD, size_t(payload)), FRAME_TAIL);
  return std::fwrite(out.bytes, 1, size_t(out.size), f) == size_t(out.size);
}

// frames must be the number of frames written, or read_end refuses the demo. 300 is stored as 2C
// 01 00 00 after the tag.
bool demo_write_end(FILE* f, uint32_t frames) {
  const uint8_t bytes[5] = {END_TAG, uint8_t(frames), uint8_t(frames >> 8), uint8_t(frames >> 16),
                            uint8_t(frames >> 24)};
  return std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
}
