// The Windows side: the application-data folders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/os.h"

namespace {
TEST(OsWindowsFolders, AppDataAndLocalAppDataElseNone) {
  // The two values differ, so reading the wrong variable for either folder fails the test.
  _putenv_s("APPDATA", "C:\\Users\\p\\AppData\\Roaming");
  _putenv_s("LOCALAPPDATA", "C:\\Users\\p\\AppData\\Local");
  EXPECT_EQ(os_config_dir(), "C:\\Users\\p\\AppData\\Roaming\\marlo-and-wren");
  EXPECT_EQ(os_state_dir(), "C:\\Users\\p\\AppData\\Local\\marlo-and-wren");
  // On Windows an empty value removes the variable, so both folders must now come back empty,
  // without the game's name appended.
  _putenv_s("APPDATA", "");
  _putenv_s("LOCALAPPDATA", "");
  EXPECT_EQ(os_config_dir(), "");
  EXPECT_EQ(os_state_dir(), "");
}
}  // namespace
