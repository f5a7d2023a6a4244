// The POSIX side: the XDG base folders, and a FIFO that would block an open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/os/os.h"

namespace {
void set_or_unset(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

TEST(OsPosixFolders, XdgBaseFoldersElseTheDefaultsUnderHome) {
  struct Case {
    const char* config_home;
    const char* state_home;
    const char* home;
    const char* config;
    const char* state;
  } cases[] = {
      {"/xdg/config", "/xdg/state", "/home/p", "/xdg/config/marlo-and-wren",
       "/xdg/state/marlo-and-wren"},
      {nullptr, nullptr, "/home/p", "/home/p/.config/marlo-and-wren",
       "/home/p/.local/state/marlo-and-wren"},
      // A relative or empty XDG folder counts as unset, as the XDG base directory rules want.
      {"relative", "", "/home/p", "/home/p/.config/marlo-and-wren",
       "/home/p/.local/state/marlo-and-wren"},
      {nullptr, nullptr, nullptr, "", ""},
      {nullptr, nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    set_or_unset("XDG_CONFIG_HOME", c.config_home);
    set_or_unset("XDG_STATE_HOME", c.state_home);
    set_or_unset("HOME", c.home);
    EXPECT_EQ(os_config_dir(), c.config) << (c.home ? c.home : "no HOME");
    EXPECT_EQ(os_state_dir(), c.state) << (c.home ? c.home : "no HOME");
  }
}

// Opening a FIFO that no one writes to would wait for ever; it is refused at once.
TEST(OsPosixFiles, AFifoIsRefusedWithoutWaiting) {
  const std::filesystem::path fifo =
      std::filesystem::temp_directory_path() / ("mw-os-fifo-" + std::to_string(getpid()));
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  errno = 0;
  EXPECT_EQ(os_open_regular(fifo.c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENODEV);
  std::filesystem::remove(fifo);
}
}  // namespace
