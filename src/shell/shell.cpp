// The program's life: the window, start-up, the pump until the quit request, shutdown.
#include <cstdio>

#include "game/state.h"
#include "platform/demo/demo.h"
#include "platform/files/files.h"
#include "platform/input/events.h"
#include "platform/input/messages.h"
#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/video/window.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {
constexpr const char* WINDOW_CLASS = "MANDW_CLASS";
constexpr const char* WINDOW_TITLE = "Marlo and Wren";
constexpr const char* WINDOW_ICON = "images\\icon.bmp";
constexpr int WINDOW_W = 640, WINDOW_H = 480;
constexpr int EXIT_NO_WINDOW = 1;
constexpr int EXIT_DEMO_FAILED = 1;
constexpr int EXIT_NO_PICTURES = 1;
}  // namespace

namespace {
// The session ends under the game: what it keeps is written as at a close request.
void end_with_session() {
  platform_end_demo();
  shell_remember(stderr);
}
}  // namespace

bool pump_pass(int32_t* exit_code) {
  Message m;
  // With no message waiting the frame still runs, and a backlog drains at one message a frame:
  // three waiting messages take three passes and three frames.
  if (platform_peek_message(&m)) {
    // The quit request ends the pass before the dispatch, so it does not reach window_proc through
    // here.
    if (m.message == WM_QUIT) {
      *exit_code = static_cast<int32_t>(m.wparam);
      return false;
    }
    platform_dispatch_message(m);
  }
  game_frame();
  return true;
}

int shell_main(int argc, char** argv) {
  os_process_start();
  os_arguments(&argc, &argv);
  Options options;
  int early_exit = options_handle(argc, argv, &options, stdout, stderr);
  if (early_exit != OPTIONS_RUN_GAME) return early_exit;
  Settings settings;
  early_exit = shell_read_settings(options, &settings, stdout, stderr);
  if (early_exit != OPTIONS_RUN_GAME) return early_exit;
  shell_apply_play_settings(options, settings);
  if (!platform_init(PLATFORM_REAL)) {
    os_report_fatal(platform_error());
    return EXIT_NO_WINDOW;
  }
  if (!shell_start_demo(options)) {
    os_report_fatal(platform_error());
    platform_shutdown();
    return EXIT_DEMO_FAILED;
  }
  // Without its pictures there is no game to see; a single missing file only goes without.
  if (!platform_choose_asset_folder()) {
    os_report_fatal(platform_error());
    platform_shutdown();
    return EXIT_NO_PICTURES;
  }
  shell_apply_settings(options, settings, shell_recall(stderr));
  Window* window =
      platform_create_window(WINDOW_CLASS, WINDOW_TITLE, WINDOW_W, WINDOW_H, window_proc);
  if (window == nullptr) {
    os_report_fatal(platform_error());
    platform_shutdown();
    return EXIT_NO_WINDOW;
  }
  main_window = window;
  platform_on_session_end(end_with_session);
  if (!platform_set_window_icon(WINDOW_ICON))
    fprintf(stderr, "%s: %s\n", PROGRAM_NAME, platform_error());
  app_instance = argv[0];
  game_init();
  int32_t exit_code = 0;
  shell_keep_from_now();
  // A page left (or hidden) runs no frame more: the keys pressed before count, and are written.
  os_when_left(+[] {
    events_poll();
    shell_remember(stderr);
  });
  while (pump_pass(&exit_code)) shell_keep(os_monotonic_ns(), stderr);
  if (!platform_end_demo() || !shell_demo_line_written()) exit_code = EXIT_DEMO_FAILED;
  shell_remember(stderr);
  game_shutdown();
  platform_shutdown();
  return exit_code;
}
