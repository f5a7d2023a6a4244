// The remembered state's file is replaced whole or not at all: a writer killed at any moment
// leaves the old text or the new one, never a part of one; a new file is written by one writer
// only, never over a file there; and the settings' folders follow the system's variables.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/files/user_files.h"
#include "platform/platform.h"

namespace {
std::string folder_for_test() {
  char name[] = "/tmp/mw-state-XXXXXX";
  return mkdtemp(name) ? name : "";
}

TEST(StateFile, AWriterKilledAtAnyMomentLeavesTheOldTextOrTheNew) {
  const std::string folder = folder_for_test();
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/deep/state.toml";
  // Large enough that a write takes many system calls' worth of time.
  const std::string texts[2] = {std::string(256 * 1024, 'a') + "\n",
                                std::string(300 * 1024, 'b') + "\n"};
  ASSERT_TRUE(platform_write_file(path, texts[0], FILE_REPLACE)) << platform_error();
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> moment_us(0, 3000);
  int both_seen[2] = {0, 0};
  for (int round = 0; round < 150; ++round) {
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (int i = 1;; ++i) platform_write_file(path, texts[i % 2], FILE_REPLACE);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
    kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    std::string now;
    bool absent = false;
    ASSERT_TRUE(platform_read_file(path, &now, &absent)) << "round " << round;
    ASSERT_TRUE(now == texts[0] || now == texts[1])
        << "round " << round << ": " << now.size() << " bytes";
    ++both_seen[now == texts[1]];
  }
  // Some kills came late enough for a write to have been done.
  EXPECT_GT(both_seen[1], 0);
  // The temporaries the kills left beside it go once they are old enough to be nobody's write.
  int leftovers = 0;
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/deep")) {
    if (entry.path() == path) continue;
    ++leftovers;
    std::filesystem::last_write_time(entry.path(), long_ago);
  }
  platform_remove_leftovers(path);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "/deep"),
                          std::filesystem::directory_iterator()),
            1)
      << leftovers << " left over";
  std::filesystem::remove_all(folder);
}

// Writers that start together on a new file: one of them writes it, whole, and the others fail
// and leave it as it is, with no temporary file left behind.
TEST(StateFile, OfWritersOfANewFileOneWinsAndTheOthersLeaveItAsItIs) {
  constexpr int WRITERS = 4;
  const std::string folder = folder_for_test();
  ASSERT_FALSE(folder.empty());
  for (int round = 0; round < 40; ++round) {
    const std::string path = folder + "/settings" + std::to_string(round) + ".toml";
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t writers[WRITERS];
    for (int w = 0; w < WRITERS; ++w) {
      writers[w] = fork();
      ASSERT_GE(writers[w], 0);
      if (writers[w] == 0) {
        close(go[1]);
        char start;
        if (read(go[0], &start, 1) != 0) _exit(3);  // the end of the pipe is the start
        const std::string text(64 * 1024, char('a' + w));
        _exit(platform_write_file(path, text, FILE_NEW) ? 0 : 1);
      }
    }
    close(go[0]);
    close(go[1]);
    std::string won;
    for (int w = 0; w < WRITERS; ++w) {
      int status = 0;
      ASSERT_EQ(waitpid(writers[w], &status, 0), writers[w]);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "writer " << w;
      if (WEXITSTATUS(status) == 0) won += char('a' + w);
    }
    ASSERT_EQ(won.size(), 1u) << "round " << round << ": the writers that wrote: " << won;
    std::string now;
    bool absent = false;
    ASSERT_TRUE(platform_read_file(path, &now, &absent)) << platform_error();
    EXPECT_EQ(now, std::string(64 * 1024, won[0])) << "round " << round;
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().extension(), ".toml") << "left behind: " << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 40);
  EXPECT_FALSE(platform_write_file(folder + "/settings0.toml", "x = 1\n", FILE_NEW));
  EXPECT_NE(std::string(platform_error()).find("it is there already"), std::string::npos)
      << platform_error();
  std::filesystem::remove_all(folder);
}

// Where the folder cannot be made (a file stands in its place; a read-only home is the same to
// the writer, but the tests may run as root), the write fails and says where.
TEST(StateFile, AFolderThatCannotBeMadeFailsWithAReason) {
  const std::string folder = folder_for_test();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(platform_write_file(folder + "/home", "a file, not a folder\n", FILE_REPLACE));
  EXPECT_FALSE(platform_write_file(folder + "/home/state/state.toml", "x = 1\n", FILE_REPLACE));
  EXPECT_NE(std::string(platform_error()).find(folder + "/home"), std::string::npos)
      << platform_error();
  std::filesystem::remove_all(folder);
}

TEST(SettingsFolders, FollowTheXdgVariablesElseTheHomeFolder) {
  struct Case {
    const char *home, *config, *state;
    std::string want_settings, want_state;
  } cases[] = {
      {"/home/p", nullptr, nullptr, "/home/p/.config/marlo-and-wren",
       "/home/p/.local/state/marlo-and-wren"},
      {"/home/p", "/c", "/s", "/c/marlo-and-wren", "/s/marlo-and-wren"},
      {"/home/p", "relative", "", "/home/p/.config/marlo-and-wren",
       "/home/p/.local/state/marlo-and-wren"},  // only an absolute folder counts
      {nullptr, nullptr, nullptr, "", ""},
      {"", nullptr, "/s", "", "/s/marlo-and-wren"},
  };
  const auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (const Case& c : cases) {
    set("HOME", c.home);
    set("XDG_CONFIG_HOME", c.config);
    set("XDG_STATE_HOME", c.state);
    EXPECT_EQ(platform_settings_folder(), c.want_settings) << (c.home ? c.home : "no home");
    EXPECT_EQ(platform_state_folder(), c.want_state) << (c.home ? c.home : "no home");
  }
}
}  // namespace
