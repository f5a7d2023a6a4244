// The game's own files, by the names the game gives them, in the folder of its pictures and
// sounds.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

// Chooses the folder of the pictures and sounds: the program's own folder when an images folder
// sits in it (the build folder, a copied folder), else share/games/marlo-and-wren in the prefix
// the program is installed in, found from the program's own place so that a moved prefix works.
// Returns false, with platform_error() naming the folders, when neither has the images (the game
// cannot be played then); the program's folder is then used. The current folder is left alone:
// names the player gives stay relative to where the game was started.
bool platform_choose_asset_folder();
// Game files are named relative to the asset folder, with "\" separators (relative to the
// current folder until one is chosen). The path of one on disk; false, with errno set, when it
// does not fit in size.
bool platform_asset_path(const char* game_name, char* out, size_t size);
// Opens a game file for reading. Only a regular file opens, and the open never waits: a folder,
// FIFO, device or socket in its place is refused (errno EISDIR for a folder, else ENODEV).
FILE* platform_fopen(const char* game_name, const char* mode);
// Why platform_fopen refuses the file, in a few words; null when it opens.
const char* platform_file_problem(const char* game_name);
// The file's path on disk, for messages (the game name itself when the path does not fit).
void platform_disk_name(const char* game_name, char* out, size_t capacity);

// For the layer's own services: the asset folder forgotten; why the file at this path (taken as
// it is) cannot be read as a regular file, null when it can; and the file at this path opened to
// read, or to write from its start (made when missing). Only a regular file opens, and the open
// never waits; null with errno set.
void files_reset();
const char* files_path_problem(const char* path);
FILE* files_open(const char* path, bool writing);
// A path in the game's text (UTF-8) as the standard library takes it, and back: read as a narrow
// path, Windows would take it in its code page.
std::filesystem::path files_fs_path(const std::string& path);
std::string files_fs_text(const std::filesystem::path& path);
