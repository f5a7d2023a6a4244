// What differs between operating systems, behind one small interface. Each system has a file of
// its own (os_posix.cpp, os_windows.cpp, ...), and CMake builds the one for the target. Nothing
// here includes a system's headers, so any file of the game may include it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct SDL_Window;

// First thing in main: what the system needs before the game prints or runs (on Windows the
// console it was started from, the log, the timer's resolution, given back at exit).
void os_process_start();
// The command line's words in UTF-8, in place of main's: on Windows read again from the wide
// command line (main's are in the system's code page); elsewhere they are main's.
void os_arguments(int* argc, char*** argv);
// A problem that stops the game, told the player in the way this system has (the message without
// the program's name): on stderr, and where no one would read that, in a message box too.
void os_report_fatal(const char* message);
// That message box alone, for a problem already printed on stderr.
void os_show_problem(const char* message);

// The monotonic clock, and a sleep to an absolute instant of it that neither spins nor ends early.
int64_t os_monotonic_ns();
void os_sleep_until(int64_t deadline_ns);

// Opens a file with fopen's mode, to read ("r...") or to write from its start ("w...", made when
// missing), only when it is a regular file and without waiting on one that would block (a FIFO
// with no writer or reader); null, with errno set, when it is not. A file to write is emptied only
// once it is known to be regular.
FILE* os_open_regular(const char* path, const char* mode);
// The absolute form of a path that exists, without "." or ".."; false when it cannot be had.
bool os_real_path(const char* path, std::string* out);
// The folder of the program's own file, ending in its separator; empty when it cannot be found.
std::string os_program_folder();
// Where the game keeps its settings, and where it keeps what it writes as it plays (records,
// logs); empty when the system gives no such place. The folders need not exist yet.
std::string os_config_dir();
std::string os_state_dir();
// Writes the file at path (its folder there already) whole or not at all: the text goes to a
// temporary file beside it, named path + ".new" and a part of its own, reaches the disk, and
// takes the file's place, replacing a file there or, unless replace is set, failing with EEXIST
// where there is one. False, with errno set, when it cannot be done; no temporary file is left
// then (but a process killed midway leaves its temporary file).
bool os_write_file(const std::string& path, const std::string& text, bool replace);
// Before a file that another copy of the game may have written is read: where the copies do not
// share one disk (the browser's tabs, each with its own copy of the state folder), the newest
// write of it is taken in first. Elsewhere nothing is done.
void os_take_newest(const std::string& path);
// Where the game can be left without its loop ending (a browser's page that is hidden or
// closed), calls keep_now then, to write at once what is to be kept. Elsewhere the loop ends,
// and it is never called.
void os_when_left(void (*keep_now)());
// Renames a file to a name that no file has, never over one; false, with errno set (EEXIST when
// the name is taken), and the file left as it was, when it cannot.
bool os_rename_new(const std::string& from, const std::string& to);

// Whether a device that draws in hardware is present; without one only a software OpenGL is left.
bool os_gpu_device_present();
// The OpenGL renderer's name, asked while this process goes on (where the system lets it), so
// that this one does not load OpenGL's drivers for nothing; the finish waits for the answer,
// empty when there is no OpenGL.
struct RendererProbe {
  int process;
  int fd;
};
RendererProbe os_renderer_probe_start();
std::string os_renderer_probe_finish(RendererProbe probe);

// Names the window's class for the window system, before video starts.
void os_set_window_class(const char* class_name);
// Starts SDL's video on a driver that shows the game here; the reason when none does (empty when
// it started).
std::string os_video_start();
// Whether the system keeps Ctrl with some letters for itself whatever the game asks: a browser's
// Ctrl+W, Ctrl+T and Ctrl+N, which no page can keep. Ctrl then stops the hero nowhere by default,
// as Ctrl held with W for up would close the page.
bool os_ctrl_letters_taken();
// Where the game's one thread is also the page's (a browser), hands the page back its thread for a
// moment, so that a long start-up is no single long task that holds the page up. Nothing
// elsewhere.
void os_give_way();
// The game's sound is held (a paused level) or goes on; a page suspends its sound graph meanwhile.
void os_sound_held(bool held);
// Whether the player may resize the window: not in a page, which scales the frame itself.
bool os_window_resizable();
// Whether a full-screen request has someone to carry it out (false: the window covers the
// desktop by itself).
bool os_fullscreen_by_system(SDL_Window* w);
// When the system ends the session under the window (log-off, shut-down, an update's restart),
// on_end is called, to keep what a close request would keep, and the process ends with 0:
// Windows gives no time to go back to the pump. Elsewhere the session's end comes as a signal,
// which is a close request already.
void os_on_session_end(SDL_Window* w, void (*on_end)());
// Whether Alt+Enter switches full screen, as F11 does: the habit of desktops. A browser keeps the
// keys for itself.
bool os_alt_enter_switches_fullscreen();
