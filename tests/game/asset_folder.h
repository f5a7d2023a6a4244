// A folder with links to the generated assets, made the current one before the game starts, in
// which a test takes out or spoils the files it names; stderr is captured from before the start.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_fixture.h"

// The lines of text that contain name.
inline int count_lines_naming(const std::string& text, const std::string& name) {
  int n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.substr(start, end - start).find(name) != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

class AssetFolderTest : public GameTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("mw-assets-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    for (const char* top : {"images", "SOUNDS"}) {
      for (const auto& e : fs::recursive_directory_iterator(home_ / top)) {
        fs::path to = dir_ / fs::relative(e.path(), home_);
        if (e.is_directory()) {
          fs::create_directories(to);
        } else {
          fs::create_directories(to.parent_path());
          fs::create_symlink(e.path(), to);
        }
      }
    }
    spoil(dir_);
    fs::current_path(dir_);
    ::testing::internal::CaptureStderr();
    GameTest::SetUp();
  }
  void TearDown() override {
    GameTest::TearDown();
    if (!stderr_taken_) ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  // Changes the folder before the game starts; the files in it are links to the generated ones.
  virtual void spoil(const std::filesystem::path& dir) = 0;

  std::string take_stderr() {
    stderr_taken_ = true;
    return ::testing::internal::GetCapturedStderr();
  }

  // The generated file (not the link to it) by its name in the folder.
  std::filesystem::path generated(const std::string& name) const { return home_ / name; }

 private:
  std::filesystem::path home_, dir_;
  bool stderr_taken_ = false;
};
