// The operating-system interface on Windows. windows.h stays in here: its WM_* and VK_* macros
// would clash with the platform's own names. Text is UTF-8 inside the game, as SDL and SDL_mixer
// take it; what comes from Windows or goes to it passes here, through the wide calls, so that any
// letter of a folder's or a user's name survives.
#define WIN32_LEAN_AND_MEAN
#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#include <timeapi.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/os/os.h"
#include "platform/program.h"
#include "platform/video/display_path.h"

namespace {
constexpr int64_t NS_PER_S = 1000000000;
constexpr int64_t NS_PER_TICK = 100;  // a waitable timer's unit
// A second copy of the game, playing beside the first, writes marlo-and-wren-2.log, and so on.
constexpr int LOG_COPIES = 9;
constexpr DWORD LONGEST_PATH = 32768;
constexpr UINT TIMER_RESOLUTION_MS = 1;
constexpr unsigned LOG_PIPE_SIZE = 4096;
constexpr int STDERR_FD = 2;
// Windows 10 1803 on; older headers lack its name.
constexpr DWORD TIMER_HIGH_RESOLUTION = 0x2;

// Whether the game was started where its lines can be read (a console, a pipe, a file): there a
// problem is printed; otherwise it also gets a message box.
bool has_own_stderr = false;
std::thread log_thread;
int log_pipe_in = -1;
WNDPROC sdl_window_proc = nullptr;
void (*session_end)() = nullptr;

std::wstring wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

std::string utf8(const wchar_t* text, int length = -1) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  if (length < 0 && !out.empty()) out.pop_back();  // the terminating zero
  return out;
}

std::string folder_in(const wchar_t* variable) {
  const wchar_t* value = _wgetenv(variable);
  if (value == nullptr || value[0] == L'\0') return "";
  return utf8(value) + "\\" + PROGRAM_NAME;
}

bool handle_usable(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// A GUI program gets no console; one started from a console prints there all the same.
void attach_console() {
  // The game's lines are UTF-8, and shown so.
  SetConsoleOutputCP(CP_UTF8);
  if (handle_usable(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!handle_usable(STD_OUTPUT_HANDLE)) freopen("CONOUT$", "w", stdout);
  freopen("CONOUT$", "w", stderr);
}

// The log, written anew; a copy of the game already writing one leaves it alone (it keeps the
// file from other writers), and this one takes the next free name.
int open_log(const std::string& folder) {
  for (int copy = 1; copy <= LOG_COPIES; ++copy) {
    std::string name = folder + "\\" + PROGRAM_NAME;
    if (copy > 1) name += '-' + std::to_string(copy);
    name += ".log";
    HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // Text mode: every line ends in CRLF, however the game was started.
      const int fd = _open_osfhandle(intptr_t(h), _O_WRONLY | _O_TEXT);
      if (fd < 0) CloseHandle(h);
      return fd;
    }
    if (GetLastError() != ERROR_SHARING_VIOLATION) return -1;
  }
  return -1;
}

// Every line on stderr also goes to the log: stderr becomes a pipe, whose reader copies each
// write to the log file and to where stderr went before.
void start_log() {
  const std::string folder = os_state_dir();
  if (folder.empty()) return;
  CreateDirectoryW(wide(folder).c_str(), nullptr);
  const int log_fd = open_log(folder);
  if (log_fd < 0) return;
  // Started from Explorer, stderr goes nowhere, and the C runtime leaves its stream without a
  // file (-2) that freopen could replace: the log is opened as file 2 and the stream takes it.
  if (!has_own_stderr) {
    if (log_fd != STDERR_FD) {
      _dup2(log_fd, STDERR_FD);
      _close(log_fd);
    }
    if (FILE* log = _fdopen(STDERR_FD, "w")) {
      *stderr = *log;
      setvbuf(stderr, nullptr, _IONBF, 0);
    }
    return;
  }
  FILE* log = _fdopen(log_fd, "w");
  if (log == nullptr) {
    _close(log_fd);
    return;
  }
  int fds[2];
  if (_pipe(fds, LOG_PIPE_SIZE, _O_BINARY) != 0) {
    fclose(log);
    return;
  }
  fflush(stderr);
  const int before = _dup(_fileno(stderr));
  if (_dup2(fds[1], _fileno(stderr)) != 0) {
    _close(fds[0]);
    _close(fds[1]);
    if (before >= 0) _close(before);
    fclose(log);
    return;
  }
  _close(fds[1]);
  log_pipe_in = fds[0];
  log_thread = std::thread([log, before] {
    char buffer[LOG_PIPE_SIZE];
    int got;
    while ((got = _read(log_pipe_in, buffer, sizeof buffer)) > 0) {
      fwrite(buffer, 1, size_t(got), log);
      fflush(log);
      if (before >= 0) _write(before, buffer, unsigned(got));
    }
    fclose(log);
    if (before >= 0) _close(before);
  });
  // At exit stderr's end of the pipe closes, and the reader writes the rest before it stops.
  atexit([] {
    fflush(stderr);
    _close(_fileno(stderr));
    log_thread.join();
    _close(log_pipe_in);
  });
}
// Ahead of SDL's, which lets the session end with the game as it was. The messages are sent, not
// posted: SDL's message hook never sees them.
LRESULT CALLBACK session_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_QUERYENDSESSION) return TRUE;
  if (message == WM_ENDSESSION && wparam) {
    session_end();
    exit(0);
  }
  return CallWindowProcW(sdl_window_proc, window, message, wparam, lparam);
}
}  // namespace

void os_process_start() {
  attach_console();
  has_own_stderr = handle_usable(STD_ERROR_HANDLE);
  start_log();
  // Sleeps end within a millisecond of their deadline while the game runs.
  timeBeginPeriod(TIMER_RESOLUTION_MS);
  atexit([] { timeEndPeriod(TIMER_RESOLUTION_MS); });
}

void os_arguments(int* argc, char*** argv) {
  static std::vector<std::string> words;
  static std::vector<char*> pointers;
  int n = 0;
  wchar_t** wide_words = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide_words == nullptr) return;
  for (int i = 0; i < n; ++i) words.push_back(utf8(wide_words[i]));
  LocalFree(wide_words);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  *argc = n;
  *argv = pointers.data();
}

void os_report_fatal(const char* message) {
  fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message);
  os_show_problem(message);
}

void os_show_problem(const char* message) {
  if (!has_own_stderr)
    MessageBoxW(nullptr, wide(message).c_str(), L"Marlo and Wren",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int64_t os_monotonic_ns() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return int64_t(f.QuadPart);
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  const int64_t c = count.QuadPart;
  return c / frequency * NS_PER_S + c % frequency * NS_PER_S / frequency;
}

// A high-resolution waitable timer where the system has one (Windows 10 1803 on), else a plain
// one at the resolution asked at start; the last fraction of a millisecond is waited out by
// yielding, so the sleep never ends early.
void os_sleep_until(int64_t deadline_ns) {
  thread_local HANDLE timer = [] {
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    return t ? t : CreateWaitableTimerW(nullptr, TRUE, nullptr);
  }();
  int64_t left = deadline_ns - os_monotonic_ns();
  if (left <= 0) return;
  LARGE_INTEGER due;
  due.QuadPart = -(left / NS_PER_TICK);  // negative: relative to now
  if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
    WaitForSingleObject(timer, INFINITE);
  else
    Sleep(DWORD(left / (NS_PER_S / 1000)));
  while (os_monotonic_ns() < deadline_ns) SwitchToThread();
}

// Windows has no FIFOs to block an open; a folder or a device is refused all the same, and a
// file to write may be missing.
FILE* os_open_regular(const char* path, const char* mode) {
  const std::wstring name = wide(path);
  struct _stat64 st;
  const bool found = _wstat64(name.c_str(), &st) == 0;
  if (!found && (mode[0] != 'w' || errno != ENOENT)) return nullptr;
  if (found && (st.st_mode & _S_IFMT) != _S_IFREG) {
    errno = (st.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : ENODEV;
    return nullptr;
  }
  return _wfopen(name.c_str(), wide(mode).c_str());
}

bool os_real_path(const char* path, std::string* out) {
  std::vector<wchar_t> full(LONGEST_PATH);
  if (_wfullpath(full.data(), wide(path).c_str(), full.size()) == nullptr) return false;
  if (GetFileAttributesW(full.data()) == INVALID_FILE_ATTRIBUTES) return false;
  *out = utf8(full.data());
  return true;
}

std::string os_program_folder() {
  std::vector<wchar_t> path(LONGEST_PATH);
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  if (n == 0 || n == path.size()) return "";
  const std::string folder = utf8(path.data(), int(n));
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

std::string os_config_dir() { return folder_in(L"APPDATA"); }
std::string os_state_dir() { return folder_in(L"LOCALAPPDATA"); }

bool os_rename_new(const std::string& from, const std::string& to) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EACCES;
  return false;
}

// The disk is the same for every copy of the game, and the game is left only through its loop
// (the session's end too).
void os_take_newest(const std::string&) {}
void os_when_left(void (*)()) {}

bool os_write_file(const std::string& path, const std::string& text, bool replace) {
  const std::string temporary = path + ".new" + std::to_string(GetCurrentProcessId());
  const std::wstring wide_temporary = wide(temporary);
  // Text: CRLF line ends, as a player's editor here writes them.
  FILE* f = _wfopen(wide_temporary.c_str(), L"w");
  if (f == nullptr) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size() && fflush(f) == 0 &&
            _commit(_fileno(f)) == 0;
  ok = fclose(f) == 0 && ok;
  // Without MOVEFILE_REPLACE_EXISTING the move fails where a file is there already.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!ok || !MoveFileExW(wide_temporary.c_str(), wide(path).c_str(), flags)) {
    const DWORD error = GetLastError();
    const bool there = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    const int why = !ok ? errno : there ? EEXIST : EACCES;
    DeleteFileW(wide_temporary.c_str());
    errno = why;
    return false;
  }
  return true;
}

// Windows draws OpenGL through its display driver; which one is learnt from the renderer's name.
bool os_gpu_device_present() { return true; }

// No child process to ask in: the renderer is asked here, once video has started.
RendererProbe os_renderer_probe_start() { return RendererProbe{-1, -1}; }
std::string os_renderer_probe_finish(RendererProbe) { return display_renderer_name(); }

void os_set_window_class(const char* class_name) {
  SDL_RegisterApp(class_name, 0, GetModuleHandleA(nullptr));
}

std::string os_video_start() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "windows", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return "";
  return std::string("cannot start the display: ") + SDL_GetError();
}

bool os_ctrl_letters_taken() { return false; }
void os_give_way() {}
void os_sound_held(bool) {}

bool os_window_resizable() { return true; }

bool os_fullscreen_by_system(SDL_Window*) { return true; }

bool os_alt_enter_switches_fullscreen() { return true; }

void os_on_session_end(SDL_Window* w, void (*on_end)()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info)) return;
  session_end = on_end;
  sdl_window_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      info.info.win.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(session_window_proc)));
}
