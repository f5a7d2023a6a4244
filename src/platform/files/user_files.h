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
// Writes the file whole or not at all: a temporary file beside it, flushed to the disk, then put
// in the file's place, over the old one or, as a new file, only where there is none (a file there
// already is left as it is). Makes the folder first. False, with platform_error() saying why, on
// failure.
enum FileWrite { FILE_REPLACE, FILE_NEW };
bool platform_write_file(const std::string& path, const std::string& text, FileWrite how);
// Renames the file to the first of NAME, NAME.1, NAME.2, ... that no file has, never over one,
// and gives the name taken in *aside. False, with platform_error() saying why, when it cannot be
// renamed: the file is then left as it was.
bool platform_set_aside(const std::string& path, const std::string& name, std::string* aside);
// Removes the temporary files that writes of this file ended midway (by a kill, a power cut) left
// beside it; only those more than a minute old, as a younger one may be another game's write.
void platform_remove_leftovers(const std::string& path);
