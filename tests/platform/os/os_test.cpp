// What every system's side of the operating-system interface gives alike.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/os.h"

namespace {
namespace fs = std::filesystem;

// A sleep to a deadline ends at it or after it, never before: the frame clock counts on that.
TEST(OsClock, ASleepNeverEndsBeforeItsDeadline) {
  for (const int64_t ahead_ns : {0LL, 100000LL, 1000000LL, 4500000LL, 16000000LL}) {
    // With 0 ahead the deadline is already reached when the sleep is called; the largest step,
    // 16000000 ns, is 16 ms.
    const int64_t deadline = os_monotonic_ns() + ahead_ns;
    os_sleep_until(deadline);
    EXPECT_GE(os_monotonic_ns(), deadline) << ahead_ns << " ns ahead";
  }
  const int64_t before = os_monotonic_ns();
  os_sleep_until(before - 1000000000);  // a deadline passed returns at once
  EXPECT_GE(os_monotonic_ns(), before);
}

class OsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder named after itself, so tests of this fixture don't share files;
    // whatever an earlier run left there is removed first.
    dir_ =
        fs::temp_directory_path() /
        ("mw-os-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    // The unnamed stream closes at the end of this statement, so the text is on disk before a test
    // opens the file.
    std::ofstream(dir_ / "file.txt") << "text";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(OsFiles, OnlyARegularFileOpens) {
  FILE* file = os_open_regular((dir_ / "file.txt").string().c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Four bytes are read into five zeroed ones, so the last stays zero and ends the string for the
  // comparison.
  char text[5] = {};
  EXPECT_EQ(fread(text, 1, 4, file), 4u);
  EXPECT_STREQ(text, "text");
  fclose(file);
  // A successful call need not reset errno, so it is cleared before each call whose error is
  // checked.
  errno = 0;
  EXPECT_EQ(os_open_regular((dir_ / "sub").string().c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  errno = 0;
  EXPECT_EQ(os_open_regular((dir_ / "none.txt").string().c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(OsFiles, ARealPathHasNoDotsAndOnlyWhatExistsHasOne) {
  std::string real;
  ASSERT_TRUE(os_real_path((dir_ / "sub" / ".." / "file.txt").string().c_str(), &real));
  // Compares which file is meant, not the spelling, as the temporary folder may itself be reached
  // through a link.
  EXPECT_TRUE(fs::equivalent(real, dir_ / "file.txt"));
  EXPECT_EQ(real.find(".."), std::string::npos) << real;
  // Systems may resolve ".." after a missing folder differently: refusing is accepted, and so is a
  // path that exists. The result is looked at only on success.
  EXPECT_FALSE(os_real_path((dir_ / "none" / ".." / "file.txt").string().c_str(), &real) &&
               !fs::exists(real));
}

// A rename to a taken name fails and leaves both files as they were; to a free one it moves.
TEST_F(OsFiles, ARenameToANewNameNeverReplacesAFile) {
  std::ofstream(dir_ / "taken.txt") << "older";
  errno = 0;
  EXPECT_FALSE(os_rename_new((dir_ / "file.txt").string(), (dir_ / "taken.txt").string()));
  EXPECT_EQ(errno, EEXIST);
  // A file that can't be opened reads as empty, so a lost file fails the comparisons too.
  const auto text_of = [](const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(text_of(dir_ / "file.txt"), "text");
  EXPECT_EQ(text_of(dir_ / "taken.txt"), "older");
  ASSERT_TRUE(os_rename_new((dir_ / "file.txt").string(), (dir_ / "free.txt").string()));
  EXPECT_FALSE(fs::exists(dir_ / "file.txt"));
  EXPECT_EQ(text_of(dir_ / "free.txt"), "text");
}

TEST(OsFolders, TheProgramsFolderHoldsThisProgram) {
  const std::string folder = os_program_folder();
  // Must stop the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << folder;
  EXPECT_TRUE(fs::is_directory(folder)) << folder;
}
}  // namespace
