/*
 * Delivers each log line to stderr, an open log file and the registered sinks. The Debug calls all
 * end in Emit, which holds one process-wide mutex for the whole delivery, so lines from several
 * threads reach the outputs in one order. LogConfig changes the file and the sink list under that
 * same mutex, while the stderr switch is an atomic. LogCapture is a sink that registers itself for
 * its lifetime and guards its lines with a second mutex, taken inside the log's own during Write.
 */
#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::atomic<bool> to_stderr{true};
  int file_fd = -1;
  // Not owned: Emit calls through these pointers, so a sink has to be removed before it is freed.
  std::vector<LogSink*> sinks;
};

// Never destroyed: objects torn down at exit may still log.
LogState& State() {
  static LogState* state = new LogState();
  return *state;
}

std::string_view Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    case LogLevel::Info:
      break;
  }
  return {};
}

// One writev per line keeps lines whole even when another process shares the fd.
void WriteLine(int fd, std::string_view prefix, std::string_view text) {
  // iovec wants non-const pointers, but writev only reads from them.
  iovec parts[3] = {
      {const_cast<char*>(prefix.data()), prefix.size()},
      {const_cast<char*>(text.data()), text.size()},
      {const_cast<char*>("\n"), 1},
  };
  iovec* iov = parts;
  int count = 3;
  while (count > 0) {
    ssize_t n = ::writev(fd, iov, count);
    if (n < 0) {
      // An interrupted call wrote nothing, so the same parts are tried again.
      if (errno == EINTR) continue;
      return;  // Nowhere left to report a failing log output.
    }
    auto left = static_cast<std::size_t>(n);
    // Step past what a short write already sent. With "error: " (7 bytes) and a 10-byte text, n =
    // 9 drops the prefix and leaves 2, so the text goes on from its third byte with 8 to go. An
    // empty prefix has length 0 and is dropped at once.
    while (count > 0 && left >= iov->iov_len) {
      left -= iov->iov_len;
      ++iov;
      --count;
    }
    if (count > 0) {
      iov->iov_base = static_cast<char*>(iov->iov_base) + left;
      iov->iov_len -= left;
    }
  }
}

void Emit(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.to_stderr.load(std::memory_order_relaxed)) WriteLine(STDERR_FILENO, Prefix(level), text);
  if (s.file_fd >= 0) WriteLine(s.file_fd, Prefix(level), text);
  for (LogSink* sink : s.sinks) sink->Write(level, text);
}

}  // namespace

void Debug::Log(std::string_view text) { Emit(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Emit(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Emit(LogLevel::Error, text); }

void Debug::Logf(const char* fmt, ...) {
  thread_local char buffer[kMaxFormattedChars + 1];
  va_list args;
  va_start(args, fmt);
  int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (n < 0) {
    Emit(LogLevel::Error, "Logf: bad format string");
    return;
  }
  // vsnprintf returns the length the whole text needed, not what it stored: a 2000-character line
  // gives n = 2000 with 1023 in the buffer.
  auto len = std::min(static_cast<std::size_t>(n), kMaxFormattedChars);
  Emit(LogLevel::Info, std::string_view(buffer, len));
}

void LogConfig::SetStderr(bool on) { State().to_stderr.store(on); }
bool LogConfig::StderrEnabled() { return State().to_stderr.load(); }

bool LogConfig::OpenFile(const std::filesystem::path& file) {
  // O_NOFOLLOW: a link planted at the log's path must not get the game's lines.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    // Saved first, because the calls below may change errno.
    int err = errno;
    char line[512];
    std::snprintf(line, sizeof line, "log: cannot open log file %s: %s", file.c_str(),
                  std::strerror(err));
    // Logged before the mutex is taken, since LogError locks it too. A file opened earlier stays
    // in use.
    Debug::LogError(line);
    return false;
  }
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Swapped under the lock, so no line is being written to the old descriptor as it closes.
  if (s.file_fd >= 0) ::close(s.file_fd);
  s.file_fd = fd;
  return true;
}

void LogConfig::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file_fd >= 0) ::close(s.file_fd);
  s.file_fd = -1;
}

void LogConfig::AddSink(LogSink* sink) {
  if (sink == nullptr) return;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // A sink listed twice would get each line twice.
  if (std::find(s.sinks.begin(), s.sinks.end(), sink) == s.sinks.end()) s.sinks.push_back(sink);
}

// Waits for a delivery in progress, so once this returns no Write is running on the sink.
void LogConfig::RemoveSink(LogSink* sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

LogCapture::LogCapture() { LogConfig::AddSink(this); }
LogCapture::~LogCapture() { LogConfig::RemoveSink(this); }

void LogCapture::Write(LogLevel, std::string_view line) {
  std::lock_guard lock(mutex_);
  // Copied, because the view may point into Logf's buffer, which the next call overwrites.
  lines_.emplace_back(line);
}

bool LogCapture::Contains(std::string_view whole_line) const {
  std::lock_guard lock(mutex_);
  return std::find(lines_.begin(), lines_.end(), whole_line) != lines_.end();
}

// Counts lines, not matches: a line holding the fragment twice adds one.
std::size_t LogCapture::CountContaining(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
    return l.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
