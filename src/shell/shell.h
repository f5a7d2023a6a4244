// The application shell: the entry point, the window procedure, the pump, start-up and shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "platform/demo/demo.h"

// The whole program: window, start-up, the pump until the quit request, shutdown. Returns the
// exit code.
int shell_main(int argc, char** argv);

// One pass of the pump: take at most one message and dispatch it, then run one frame. Returns
// false, with the quit request's code in *exit_code, when the pass took the quit request (and so
// ran no frame).
bool pump_pass(int32_t* exit_code);

struct Options;
// Starts the recording or the replay the options ask for (none: true): a recording keeps the
// game's speed and captions, a replay takes them from the demo. False, with
// platform_error() saying why, when the demo cannot be written or is not one the game can play.
bool shell_start_demo(const Options& options);
// A replay plays as the recorded game did, whatever this run asked for: the speed and the
// captions from the replayed demo's header.
void shell_play_as_recorded();
// What a recording and its replay both end with, after "recorded" or "replayed": the frames, the
// final screen, the game state's checksum and that of every frame shown. The same line when the
// replay is exact.
constexpr size_t DEMO_LINE_SIZE = 160;
struct DemoSummary;
void shell_demo_line(const DemoSummary& summary, char* line, size_t size);
// False once the demo's line could not be written to stdout (said on stderr).
bool shell_demo_line_written();

struct Settings;
struct Remembered;
// Reads the settings file, telling its problems on err, and answers --write-settings and --keys
// on out. Returns the exit code when the program is to end now, else OPTIONS_RUN_GAME.
int shell_read_settings(const Options& options, Settings* settings, FILE* out, FILE* err);
// What the last run left, a damaged file set aside.
Remembered shell_recall(FILE* err);
// The speed and the captions the game plays with: the command line's, else the settings'. Before
// a demo starts, which records them or replaces them with its own.
void shell_apply_play_settings(const Options& options, const Settings& settings);
// Before the window is made.
void shell_apply_settings(const Options& options, const Settings& settings,
                          const Remembered& remembered);
// What the player changes is kept as it changes, so that a game that is killed or crashes has
// lost nothing: once the window is made, shell_keep_from_now takes what this run starts with
// (the command line's and the settings' choices among it, which are not the player's to keep);
// shell_keep, at every pass of the pump, writes what the player has changed since over what the
// file holds then, within a second of a change and at most once a second (now_ns: a monotonic
// clock); after the pump has ended, shell_remember writes at once what is left.
void shell_keep_from_now();
void shell_keep(int64_t now_ns, FILE* err);
void shell_remember(FILE* err);

int32_t window_proc(uint32_t message, uint32_t wparam, int32_t lparam);

// Start-up after the window exists, and shutdown after the pump has ended.
int32_t game_init();
int32_t game_shutdown();
