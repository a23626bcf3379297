/*
 * Holds process-wide application state and carries out requests to quit, pause and open pages.
 * Quitting only raises a flag, which a close handler can hold back when the request comes through
 * RequestClose. An address goes through CheckURL, is recorded, and is then either logged in a
 * headless run or handed to a child process by Launch. The state is static, so ResetRunState is
 * registered to clear it between runs, and the last block exposes the services to scripts.
 */
#include "platform/app/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"

extern char** environ;

namespace engine {

namespace {

// Counted in bytes: 2048 pass, 2049 are refused.
constexpr std::size_t kMaxURLLength = 2048;

// Folds only A to Z, so the result does not depend on the locale.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Control characters shown as \xNN, so a refused address cannot forge log lines.
std::string Printable(std::string_view s) {
  std::string out;
  static const char* hex = "0123456789abcdef";
  // The bytes are read as unsigned so that c >> 4 stays within 0 to 15 as an index. A newline
  // (0x0a) becomes the four characters \x0a. At most 200 input bytes are shown, which bounds the
  // result at 803 characters with the dots.
  for (unsigned char c : s.substr(0, 200)) {
    if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > 200) out += "...";
  return out;
}

// Openers still running; collected without blocking so none is left a zombie.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> c;
  return c;
}

// Asks about each recorded pid rather than any child, so the exit status of a process started
// elsewhere is not taken. A result of 0 means still running and keeps the entry; ECHILD means
// there is nothing left to wait for, so the entry is dropped.
void ReapChildren() {
  auto& c = Children();
  std::erase_if(c, [](pid_t p) {
    int status = 0;
    pid_t r = ::waitpid(p, &status, WNOHANG);
    return r == p || (r < 0 && errno == ECHILD);
  });
}

// True means the opener process was started, not that a page was shown: its exit status is never
// looked at.
bool Launch(const std::string& address) {
  ReapChildren();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Gives the opener an empty standard input, so it cannot read from the game's terminal.
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // argv takes pointers to non-const char, hence a local array here and a copy of the address
  // below.
  char opener[] = "xdg-open";
  std::string arg = address;  // one argv entry: the opener never sees a shell
  char* argv[] = {opener, arg.data(), nullptr};
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, opener, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
  if (rc != 0) {
    Debug::LogError(std::string("OpenURL: could not start xdg-open: ") + std::strerror(rc));
    return false;
  }
  Children().push_back(pid);
  return true;
}

}  // namespace

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

void Application::Quit() { quitRequested_ = true; }

void Application::RequestClose() {
  // A copy: the handler may clear or replace itself while it runs.
  const std::function<bool()> handler = closeHandler_;
  if (handler && handler()) return;
  Quit();
}

void Application::SetCloseHandler(const void* owner, std::function<bool()> handler) {
  closeOwner_ = owner;
  closeHandler_ = std::move(handler);
}

// A late clear from a former owner is ignored: if A sets a handler, then B does, A's clear leaves
// B's in place.
void Application::ClearCloseHandler(const void* owner) {
  if (owner != closeOwner_) return;
  closeOwner_ = nullptr;
  closeHandler_ = nullptr;
}

// Returns the first reason found. The scheme test relies on the length and character checks having
// passed.
std::string Application::CheckURL(std::string_view address) {
  if (address.empty()) return "the address is empty";
  if (address.size() > kMaxURLLength) return "the address is longer than " + std::to_string(kMaxURLLength) + " characters";
  for (unsigned char c : address) {
    if (c <= 0x20 || c >= 0x7f) return "the address has a space, control or non-ASCII character";
  }
  // The scheme: a letter, then letters, digits, '+', '-', '.', up to the first ':'.
  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return "the address has no scheme";
  for (std::size_t i = 0; i < colon; ++i) {
    char c = address[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return "the address has no scheme";
  }
  std::string_view scheme = address.substr(0, colon);
  std::string_view rest = address.substr(colon + 1);
  if (IEquals(scheme, "http") || IEquals(scheme, "https")) {
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "a web address needs a host (scheme://host/...)";
    return {};
  }
  if (!storeScheme.empty() && IEquals(scheme, storeScheme)) {
    if (rest.empty()) return "the store address is empty after the scheme";
    return {};
  }
  // With the store scheme "market", an ftp address gives "only http, https and market addresses
  // are opened, not ftp:".
  return "only http, https" + (storeScheme.empty() ? std::string() : " and " + storeScheme) +
         " addresses are opened, not " + std::string(scheme) + ":";
}

bool Application::OpenURL(const std::string& address) {
  std::string why = CheckURL(address);
  if (!why.empty()) {
    Debug::LogWarning("OpenURL refused \"" + Printable(address) + "\": " + why);
    return false;
  }
  // Recorded before launching, so the address stays in the list even when the opener fails to
  // start.
  opened_.push_back(address);
  if (isHeadless) {
    Debug::Log("OpenURL (headless, not launched): " + address);
    return true;
  }
  return Launch(address);
}

void Application::SetPaused(bool paused) {
  // Repeated calls with the same value stop here, so behaviours see only real changes. The flag is
  // set before the engine is told, so isPaused already gives the new value inside their callbacks.
  if (paused == paused_) return;
  paused_ = paused;
  if (Engine* e = Engine::Current()) e->SendApplicationPause(paused);
}

// The close handler goes too, so one captured by an earlier run is not called in the next.
void Application::ResetRunState() {
  quitRequested_ = false;
  paused_ = false;
  opened_.clear();
  closeOwner_ = nullptr;
  closeHandler_ = nullptr;
}

// A fresh engine (a run, a test) starts with no quit request and no pages opened.
[[maybe_unused]] static const bool fs_reset_registered = (RegisterStaticReset(&Application::ResetRunState), true);

FS_REGISTER(Application) {
  // Clearing `set` leaves scripts able to read the field but not assign it.
  t.Static("identifier", &Application::identifier).set = nullptr;
  t.Static("storeScheme", &Application::storeScheme).set = nullptr;
  t.Static("persistentDataPath", &Application::persistentDataPath).set = nullptr;
  // Read-only: a script must not turn a test run into one that launches programs.
  t.Static("isHeadless", &Application::isHeadless).set = nullptr;
  t.StaticOp("platform", &Application::platform);
  t.StaticOp("Quit", &Application::Quit);
  t.StaticOp("RequestClose", &Application::RequestClose);
  t.StaticOp("OpenURL", &Application::OpenURL);
  t.StaticOp("SetPaused", &Application::SetPaused);
  t.StaticOp("isPaused", &Application::isPaused);
}

}  // namespace engine
