// The program's name, with which every line it writes for the player begins.
#pragma once

constexpr const char* PROGRAM_NAME = "marlo-and-wren";
