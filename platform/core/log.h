#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The debug log. Every line goes to stderr (unless turned off), to the log file
// when one is open, and to every registered sink. Safe to call from any thread.
class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  // Formats into a thread-local buffer, so logging never touches the heap.
  // Longer lines are cut to kMaxFormattedChars.
  static void Logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

  static constexpr std::size_t kMaxFormattedChars = 1023;
};

// Receives each line exactly as logged (no level prefix, no newline).
// Write is called with the log lock held: a sink must not log itself.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

struct LogConfig {
  static void SetStderr(bool on);
  static bool StderrEnabled();
  // Appends to file (created if needed). Replaces a file opened before.
  // On failure logs why and returns false; lines keep going to the other outputs.
  static bool OpenFile(const std::filesystem::path& file);
  static void CloseFile();
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
};

// Records every line logged while it is alive; for tests.
class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view line) override;

  // Not synchronised with writers: read once the logging threads are done.
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view whole_line) const;
  // Lines that contain fragment anywhere.
  std::size_t CountContaining(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace engine
