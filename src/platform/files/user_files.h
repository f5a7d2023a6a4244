// The files of the player's settings and of what the game remembers, in the folders the system
// keeps for them.
#pragma once

#include <string>

// Where the player's settings and the game's own memory are kept, each a folder of this game's
// under the system's place for them; empty when there is none (no home).
std::string platform_settings_folder();
std::string platform_state_folder();
// The whole file, in *text; false, with platform_error() saying why and *absent set when there
// is no such file, when it cannot be read (a folder, a FIFO or a device in its place included).
bool platform_read_file(const std::string& path, std::string* text, bool* absent);
// Replaces the file whole or not at all: a temporary file beside it, flushed to the disk, then
// renamed over it. Makes the folder first. False, with platform_error() saying why, on failure.
bool platform_write_file_atomically(const std::string& path, const std::string& text);
// Writes a file that is not there yet, making its folder; false, with platform_error() saying
// why, when it is there already or cannot be written.
bool platform_write_new_file(const std::string& path, const std::string& text);
