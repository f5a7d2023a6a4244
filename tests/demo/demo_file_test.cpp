// The demo file on its own: what is written reads back the same, a file cut anywhere reads up to
// its last whole frame, and each kind of damage is refused with its reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/demo/demo.h"
#include "platform/demo/demo_file.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"

namespace {
using Bytes = std::vector<uint8_t>;

// The frame depends on n alone, so a test can rebuild the expected frame instead of keeping it.
// Over n = 0 to 3 the key counts are 0, 1, 2, 0 and the message counts 0, 1, 0, 1. The damage
// cases below count on this: frame 1 (n = 0) has no keys and frame 3 (n = 2) has two.
DemoFrame make_frame(int n) {
  DemoFrame f{};
  f.key_count = n % 3;
  for (int i = 0; i < f.key_count; ++i) f.keys[i] = uint8_t(VK_LEFT + i);
  f.message_count = n % 2;
  // The last value has its top bit set, so it is negative as an int32_t and a lost sign would show
  // on reading back.
  if (f.message_count) f.messages[0] = Message{WM_KEYDOWN, uint32_t(VK_F11), int32_t(0xC0000001u)};
  f.tick_count = 2;
  // For n = 0 the tick is 0xFFFFFFF0, 16 short of the wrap; n = 1 adds 30 and lands on 14, n = 2
  // on 44. The sum is unsigned, so the wrap is well defined.
  f.ticks[0] = 0xFFFFFFF0u + uint32_t(30 * n);  // wraps on the way
  f.ticks[1] = f.ticks[0] + 3;
  f.time_count = n == 1 ? 1 : 0;
  // Negative and too large for 32 bits, so a narrowed or unsigned field would not return it. It is
  // set in every frame but counts only for n = 1, where time_count is 1.
  f.times[0] = -1'700'000'000'123LL;
  return f;
}

// Changing this changes the damage table too: it damages frames 1 to 3 by their offsets and
// expects an end record that counts 4.
constexpr int FRAMES = 4;

// Writes a demo of FRAMES frames through a temporary file; header_end and frame_ends (if given)
// get the offsets where the header and each frame end.
Bytes demo_bytes(size_t* header_end = nullptr, std::vector<size_t>* frame_ends = nullptr) {
  // The checks here are EXPECT and not ASSERT, because a fatal assertion returns without a value
  // and this function returns the bytes.
  FILE* f = std::tmpfile();
  EXPECT_TRUE(demo_write_header(f, "1.0.0"));
  if (header_end) *header_end = size_t(std::ftell(f));
  for (int n = 0; n < FRAMES; ++n) {
    EXPECT_TRUE(demo_write_frame(f, make_frame(n)));
    if (frame_ends) frame_ends->push_back(size_t(std::ftell(f)));
  }
  EXPECT_TRUE(demo_write_end(f, FRAMES));
  Bytes bytes(size_t(std::ftell(f)));
  // A stream open for both needs a reposition between writing and reading; the size was taken from
  // ftell before this, while the position was still at the end.
  std::rewind(f);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  return bytes;
}

struct ReadBack {
  DemoRead header;
  std::vector<DemoFrame> frames;
  // Equals header when the header was refused, as no frame is then tried.
  DemoRead last;  // how the frames stopped
  std::string error;
};

// Reads as a replay would, header first and then frames until something other than DEMO_READ_OK
// comes. It asserts nothing, so that the tests of damaged files can look at the failure
// themselves.
ReadBack read_back(const Bytes& bytes) {
  ReadBack r{};
  // fmemopen cannot open an empty buffer; an empty temporary file stands in.
  FILE* f = bytes.empty() ? std::tmpfile()
                          : fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  // The stream reads straight from the caller's bytes, which must therefore outlive it; the mode
  // is read-only, so the const_cast leads to no write.
  DemoReader reader{f, 0, {}};
  DemoHeader header{};
  r.header = demo_read_header(&reader, &header);
  r.last = r.header;
  if (r.header == DEMO_READ_OK) {
    // One frame is filled again by each read; push_back copies it before the next read overwrites
    // it.
    static DemoFrame frame;
    while ((r.last = demo_read_frame(&reader, &frame)) == DEMO_READ_OK) r.frames.push_back(frame);
  }
  r.error = reader.error;
  std::fclose(f);
  return r;
}

// Each count is asserted before its loop, so a wrong count ends the comparison instead of indexing
// by it. Such a failure leaves only this function: the caller goes on to its next frame.
void expect_same(const DemoFrame& a, const DemoFrame& b) {
  ASSERT_EQ(a.key_count, b.key_count);
  for (int i = 0; i < a.key_count; ++i) EXPECT_EQ(a.keys[i], b.keys[i]);
  ASSERT_EQ(a.message_count, b.message_count);
  for (int i = 0; i < a.message_count; ++i) {
    EXPECT_EQ(a.messages[i].message, b.messages[i].message);
    EXPECT_EQ(a.messages[i].wparam, b.messages[i].wparam);
    EXPECT_EQ(a.messages[i].lparam, b.messages[i].lparam);
  }
  ASSERT_EQ(a.tick_count, b.tick_count);
  for (int i = 0; i < a.tick_count; ++i) EXPECT_EQ(a.ticks[i], b.ticks[i]);
  ASSERT_EQ(a.time_count, b.time_count);
  for (int i = 0; i < a.time_count; ++i) EXPECT_EQ(a.times[i], b.times[i]);
}
}  // namespace

TEST(DemoFile, WhatIsWrittenReadsBackTheSameAndEndsComplete) {
  const ReadBack r = read_back(demo_bytes());
  ASSERT_EQ(r.header, DEMO_READ_OK);
  EXPECT_EQ(r.last, DEMO_READ_END) << r.error;
  ASSERT_EQ(r.frames.size(), size_t(FRAMES));
  for (int n = 0; n < FRAMES; ++n) expect_same(r.frames[size_t(n)], make_frame(n));
}

// As a crash or a kill leaves a file: cut at every byte, it reads as far as its last whole frame
// and says it ended early; cut inside the header it is refused.
TEST(DemoFile, AFileCutAnywhereReadsUpToItsLastWholeFrame) {
  size_t header_end = 0;
  std::vector<size_t> frame_ends;
  const Bytes whole = demo_bytes(&header_end, &frame_ends);
  // The full size is left out, so the end record is always missing at least its last byte. Even a
  // cut right after the fourth frame must read as DEMO_READ_CUT, with all four frames.
  for (size_t size = 0; size < whole.size(); ++size) {
    const ReadBack r = read_back(Bytes(whole.begin(), whole.begin() + long(size)));
    if (size < header_end) {
      EXPECT_EQ(r.header, DEMO_READ_BAD) << "cut at " << size;
      EXPECT_EQ(r.error, size == 0 ? "the file is empty" : "its header is cut short") << size;
      continue;
    }
    // Counts the frames that end at or before the cut. A cut exactly on a frame's end keeps that
    // frame, one byte less loses it, and a cut at header_end gives 0.
    size_t whole_frames = 0;
    while (whole_frames < frame_ends.size() && frame_ends[whole_frames] <= size) ++whole_frames;
    EXPECT_EQ(r.last, DEMO_READ_CUT) << "cut at " << size << ": " << r.error;
    EXPECT_EQ(r.frames.size(), whole_frames) << "cut at " << size;
    EXPECT_NE(r.error.find("ended early"), std::string::npos) << r.error;
  }
}

// Each damage, made to a good file, and the reason it is refused with.
struct Damage {
  // The damages leave the checksum as it was, yet most expect a more exact reason than a mismatch.
  // The reader must therefore check a frame's contents before its checksum.
  const char* name;
  void (*apply)(Bytes* b, size_t header_end, const std::vector<size_t>& frame_ends);
  bool in_header;
  const char* error;
};

// Low byte first, as the file stores its numbers: 3 becomes the bytes 3, 0.
void set_u16(Bytes* b, size_t at, uint16_t v) {
  (*b)[at] = uint8_t(v);
  (*b)[at + 1] = uint8_t(v >> 8);
}

// The six letters MWDEMO fill bytes 0 to 5, the format bytes 6 and 7, the version's length byte 8,
// and the text starts at 9. These hold for any version, while the speed and captions move with its
// length and are found from header_end.
constexpr size_t FORMAT_AT = 6, VERSION_LENGTH_AT = 8, VERSION_AT = 9;

// Frame offsets come from the ends: ends[0] is where the second frame starts, which the messages
// call frame 2. In a frame, byte 0 is its mark, bytes 1 and 2 its length and byte 3 its key count,
// with the keys from byte 4.
const Damage DAMAGES[] = {
    {"random bytes",
     [](Bytes* b, size_t, const std::vector<size_t>&) {
       std::srand(7);
       for (uint8_t& byte : *b) byte = uint8_t(std::rand());
     },
     true, "not a demo (it does not begin with MWDEMO)"},
    {"a newer format",
     [](Bytes* b, size_t, const std::vector<size_t>&) { set_u16(b, FORMAT_AT, 3); }, true,
     "it is in demo format 3, newer than this game's 2"},
    {"format 0", [](Bytes* b, size_t, const std::vector<size_t>&) { set_u16(b, FORMAT_AT, 0); },
     true, "it is in demo format 0, which this game does not read"},
    {"a version of no characters",
     [](Bytes* b, size_t, const std::vector<size_t>&) { (*b)[VERSION_LENGTH_AT] = 0; }, true,
     "its header is damaged (a game version of 0 characters)"},
    {"a version too long",
     [](Bytes* b, size_t, const std::vector<size_t>&) { (*b)[VERSION_LENGTH_AT] = 200; }, true,
     "its header is damaged (a game version of 200 characters)"},
    {"a version that is not text",
     [](Bytes* b, size_t, const std::vector<size_t>&) { (*b)[VERSION_AT] = 0x07; }, true,
     "its header is damaged (the game version is not text)"},
    {"a speed beyond full speed",  // the header ends with the speed and the captions
     [](Bytes* b, size_t header_end, const std::vector<size_t>&) { (*b)[header_end - 2] = 101; },
     true, "its header is damaged (a speed of 101%, captions 0)"},
    {"a speed of nothing",
     [](Bytes* b, size_t header_end, const std::vector<size_t>&) { (*b)[header_end - 2] = 0; },
     true, "its header is damaged (a speed of 0%, captions 0)"},
    {"captions neither on nor off",
     [](Bytes* b, size_t header_end, const std::vector<size_t>&) { (*b)[header_end - 1] = 2; },
     true, "its header is damaged (a speed of 100%, captions 2)"},
    {"a frame that is not one",
     [](Bytes* b, size_t, const std::vector<size_t>& ends) { (*b)[ends[0]] = 'X'; }, false,
     "frame 2 is damaged: it is not a frame"},
    {"a frame's length out of range",
     [](Bytes* b, size_t, const std::vector<size_t>& ends) { set_u16(b, ends[0] + 1, 0xFFFF); },
     false, "frame 2 is damaged: a length of 65535 bytes"},
    {"keys out of order",  // frame 3 holds two keys, LEFT and UP
     [](Bytes* b, size_t, const std::vector<size_t>& ends) { (*b)[ends[1] + 5] = VK_LEFT; }, false,
     "frame 3 is damaged: its keys are out of order"},
    {"too many messages",
     [](Bytes* b, size_t header_end, const std::vector<size_t>&) {
       // Frame 1 has no keys, so its message count directly follows the key count, at byte 4.
       set_u16(b, header_end + 4, 65);
     },
     false, "frame 1 is damaged: it holds 65 messages"},
    {"a length short of what the frame holds",
     [](Bytes* b, size_t header_end, const std::vector<size_t>&) {
       // Only the low byte of the length is read and the high byte is written as 0, so this works
       // as long as frame 1 is shorter than 256 bytes. The same holds for the case below.
       set_u16(b, header_end + 1, uint16_t((*b)[header_end + 1] - 1));
     },
     false, "frame 1 is damaged: its calendar seconds are missing"},
    {"a length beyond what the frame holds",
     [](Bytes* b, size_t header_end, const std::vector<size_t>&) {
       set_u16(b, header_end + 1, uint16_t((*b)[header_end + 1] + 1));
     },
     false, "frame 1 is damaged: it is longer than what it holds"},
    {"one changed byte in a tick count",  // the last byte of the frame's second tick count
     [](Bytes* b, size_t, const std::vector<size_t>& ends) { (*b)[ends[2] - 7] ^= 0x10; }, false,
     "frame 3 is damaged: its checksum does not match"},
    {"an end record that miscounts",
     [](Bytes* b, size_t, const std::vector<size_t>& ends) { (*b)[ends.back() + 1] = 9; }, false,
     "the end record counts 9 frames, the file holds 4"},
    {"bytes after the end", [](Bytes* b, size_t, const std::vector<size_t>&) { b->push_back(0); },
     false, "there are bytes after the end record"},
};

TEST(DemoFile, EachDamageIsRefusedWithItsReason) {
  size_t header_end = 0;
  std::vector<size_t> frame_ends;
  const Bytes whole = demo_bytes(&header_end, &frame_ends);
  for (const Damage& d : DAMAGES) {
    // A fresh copy for each case, so damages do not add up and the offsets stay those of the good
    // file.
    Bytes b = whole;
    d.apply(&b, header_end, frame_ends);
    const ReadBack r = read_back(b);
    if (d.in_header) {
      EXPECT_EQ(r.header, DEMO_READ_BAD) << d.name;
    } else {
      EXPECT_EQ(r.header, DEMO_READ_OK) << d.name;
      EXPECT_EQ(r.last, DEMO_READ_BAD) << d.name;
    }
    EXPECT_EQ(r.error, d.error) << d.name;
  }
}

// The limit is tried from both sides: one tick too many is refused, exactly DEMO_MAX_TICKS is
// accepted. The version is refused when empty and when one character too long.
TEST(DemoFile, AFrameBeyondTheFormatsBoundsIsNotWritten) {
  FILE* f = std::tmpfile();
  static DemoFrame frame{};
  frame.tick_count = DEMO_MAX_TICKS + 1;
  EXPECT_FALSE(demo_write_frame(f, frame));
  frame.tick_count = DEMO_MAX_TICKS;
  EXPECT_TRUE(demo_write_frame(f, frame));
  EXPECT_FALSE(demo_write_header(f, ""));
  EXPECT_FALSE(demo_write_header(f, std::string(DEMO_VERSION_MAX + 1, '1').c_str()));
  std::fclose(f);
}

// The settings a game was played with come back from the header; a file of the first format,
// which had none, was played at full speed without captions and reads the same otherwise.
TEST(DemoFile, TheHeaderKeepsTheSettingsAndTheFirstFormatStillReads) {
  FILE* f = std::tmpfile();
  // The refused header must leave nothing in the file: the good one follows on the same stream,
  // and the read from the start expects to find it first.
  EXPECT_FALSE(demo_write_header(f, "1.0.0", DemoSettings{0, false}));
  ASSERT_TRUE(demo_write_header(f, "1.0.0", DemoSettings{70, true}));
  ASSERT_TRUE(demo_write_end(f, 0));
  std::rewind(f);
  DemoReader reader{f, 0, {}};
  DemoHeader header{};
  ASSERT_EQ(demo_read_header(&reader, &header), DEMO_READ_OK) << reader.error;
  EXPECT_EQ(header.settings.speed, 70);
  EXPECT_TRUE(header.settings.captions);
  std::fclose(f);

  size_t header_end = 0;
  Bytes old = demo_bytes(&header_end);
  set_u16(&old, FORMAT_AT, 1);
  // Makes a first-format file out of a current one: the format number becomes 1 and the header's
  // last two bytes, speed and captions, go. The frames move up by two bytes but are otherwise
  // unchanged. This has to come before fmemopen, which takes the vector's address and size.
  old.erase(old.begin() + long(header_end) - 2, old.begin() + long(header_end));
  FILE* g = fmemopen(old.data(), old.size(), "rb");
  reader = DemoReader{g, 0, {}};
  header = DemoHeader{};
  // Set to values unlike the expected 100 and false, so the test passes only if the reader fills
  // them in itself for a file that has none.
  header.settings = DemoSettings{50, true};
  ASSERT_EQ(demo_read_header(&reader, &header), DEMO_READ_OK) << reader.error;
  EXPECT_EQ(header.format, 1);
  EXPECT_EQ(header.settings.speed, 100);
  EXPECT_FALSE(header.settings.captions);
  std::fclose(g);
  // The reader above took only the header; this reads the same bytes again from the start, for the
  // frames and the end record.
  const ReadBack r = read_back(old);
  EXPECT_EQ(r.last, DEMO_READ_END) << r.error;
  ASSERT_EQ(r.frames.size(), size_t(FRAMES));
  for (int n = 0; n < FRAMES; ++n) expect_same(r.frames[size_t(n)], make_frame(n));
}
