/*
 * Keeps one process-wide list of analytics reports and copies it to an append-only file of JSON
 * lines per service. A report is stamped and listed under a single mutex, then written at once or,
 * while its service is not started, remembered by index until Start writes the backlog in order.
 * Files are opened lazily; when opening or writing fails, the list carries on and the file stays
 * off until SetDataDir or ResetRun clears its state. The rest turns a report into a JSON line and
 * back, with a strict reader that takes only the two field sets the writer makes.
 */
#include "platform/analytics/analytics_reports.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// fd >= 0 means open, failed means no more tries, and neither means the next write tries to open.
struct ServiceFile {
  int fd = -1;
  bool failed = false;   // opening failed this run: logged once, memory only
  bool started = false;  // reports go to the file; before that they are held
  // The indices stay valid because the list only grows until ResetRun, which clears both under the
  // same lock.
  std::vector<std::size_t> held;  // reports kept from the file, by index
};

// One mutex covers the list and both files; FileState, WriteAll and the helpers ending in Locked
// expect the caller to hold it.
struct State {
  std::mutex mutex;
  std::vector<AnalyticsReport> reports;
  std::optional<std::filesystem::path> dataDir;
  // Indexed by the numeric value of AnalyticsService, so a third enumerator needs a larger array.
  ServiceFile files[2];

  State() { files[static_cast<int>(AnalyticsService::Event)].started = true; }
};

// Never destroyed: a report made while the process exits must not find it gone.
State& S() {
  static State* s = new State();
  return *s;
}

ServiceFile& FileState(State& s, AnalyticsService service) { return s.files[static_cast<int>(service)]; }

const char* FileName(AnalyticsService service) {
  return service == AnalyticsService::Progression ? AnalyticsReports::kProgressionFile : AnalyticsReports::kEventFile;
}

std::filesystem::path PathLocked(const State& s, AnalyticsService service) {
  std::filesystem::path dir;
  // A folder that is set but empty still wins here, so it selects memory only instead of falling
  // back to persistentDataPath.
  if (s.dataDir) dir = *s.dataDir;
  else if (!Application::persistentDataPath.empty()) dir = Application::persistentDataPath;
  if (dir.empty()) return {};
  return dir / FileName(service);
}

// Clearing failed as well lets the next write try to open again, perhaps in another folder.
void CloseLocked(ServiceFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.failed = false;
}

// Opens the service's file for appending, once; false in memory-only mode or on failure.
bool OpenLocked(State& s, AnalyticsService service) {
  ServiceFile& f = FileState(s, service);
  if (f.fd >= 0) return true;
  if (f.failed) return false;
  const std::filesystem::path path = PathLocked(s, service);
  // Not marked as failed, so a persistentDataPath set later in the run is picked up by the next
  // write.
  if (path.empty()) return false;
  std::error_code ec;
  // The error is ignored on purpose of the next step: if the folder is still missing, open fails
  // and gives the warning.
  std::filesystem::create_directories(path.parent_path(), ec);
  f.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (f.fd < 0) {
    f.failed = true;
    Debug::LogWarning(path.string() + ": cannot be opened for appending (" + std::strerror(errno) +
                      "); analytics reports are kept in memory only");
    return false;
  }
  return true;
}

// Needs an open fd, which OpenLocked has ensured. write may take only part of the line, so the
// loop goes on from the first byte not yet taken.
void WriteAll(State& s, AnalyticsService service, const std::string& line) {
  ServiceFile& f = FileState(s, service);
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(f.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Debug::LogWarning(std::string(FileName(service)) + ": a report could not be written (" + std::strerror(errno) +
                        "); later reports are kept in memory only");
      ::close(f.fd);
      // Leaves the same state as a failed open, so OpenLocked turns later reports away without
      // another warning.
      f.fd = -1;
      f.failed = true;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void WriteLocked(State& s, const AnalyticsReport& r) {
  if (!OpenLocked(s, r.service)) return;
  // One write per line: with O_APPEND a line is never split by another writer.
  WriteAll(s, r.service, ReportToJsonLine(r) + "\n");
}

std::string FormatTime(WallClock::time_point t) {
  using namespace std::chrono;
  const std::int64_t ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::int64_t secs = ms / 1000, frac = ms % 1000;
  // Division truncates towards zero, so a time before 1970 leaves a negative remainder: -250 ms
  // gives 0 s and -250, corrected to -1 s and 750, printed as 1969-12-31T23:59:59.750Z.
  if (frac < 0) frac += 1000, secs -= 1;
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[48];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[64];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(frac));
  return out;
}

// Takes exactly n digits, with no sign or space, and leaves out untouched on failure.
bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
  if (at + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

std::optional<WallClock::time_point> ParseTime(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS.mmmZ
  if (s.size() != 24 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
      s[19] != '.' || s[23] != 'Z')
    return std::nullopt;
  int y, mo, d, h, mi, se, ms;
  if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
      !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se) || !Digits(s, 20, 3, ms))
    return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so 2024-05 is stored as 124 and 4.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  // timegm reads the fields as UTC, matching gmtime_r in FormatTime; mktime would shift the result
  // by the local time zone.
  const std::time_t secs = timegm(&tm);
  return WallClock::time_point(std::chrono::seconds(secs)) + std::chrono::milliseconds(ms);
}

// Expects a code point that is no surrogate; String rules those out first. Example: 0xE9 becomes
// the bytes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n;
  std::uint32_t min;
  if (b0 < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and bytes above 0xF4 only code points
  // past 0x10FFFF, so neither is taken as a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  // Drops the length marker of the lead byte: for n = 3 the mask is 0x0F, which keeps the low four
  // bits.
  std::uint32_t cp = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // min catches overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// A flat JSON object of string values.
class FlatObjectReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit FlatObjectReader(std::string_view s) : s_(s) {}

  // On failure out may already hold the pairs read before the error. Repeated keys are all kept,
  // in input order.
  bool Read(std::vector<std::pair<std::string, std::string>>& out) {
    Ws();
    if (!Eat('{')) return false;
    Ws();
    // The loop below demands a key first, so the empty object needs its own exit.
    if (Eat('}')) return AtEnd();
    for (;;) {
      std::string k, v;
      Ws();
      if (!String(k)) return false;
      Ws();
      if (!Eat(':')) return false;
      Ws();
      if (!String(v)) return false;
      out.emplace_back(std::move(k), std::move(v));
      Ws();
      if (Eat('}')) return AtEnd();
      if (!Eat(',')) return false;
    }
  }

 private:
  // Anything but white space after the closing brace makes the whole text invalid.
  bool AtEnd() {
    Ws();
    return i_ == s_.size();
  }
  void Ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
  }
  bool Eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }
  bool Hex4(std::uint32_t& out) {
    if (i_ + 4 > s_.size()) return false;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    out = v;
    return true;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      // The cast matters where char is signed: UTF-8 bytes would be negative there and be refused
      // as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t lo = 0;
            if (!Eat('\\') || !Eat('u') || !Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

void ResetRunForEngine() { AnalyticsReports::ResetRun(); }
// Registers the reset during static initialisation; the comma expression only gives the call a
// value to initialise with.
[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&ResetRunForEngine), true);

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "?";
}

std::optional<ProgressionStatus> ParseProgressionStatus(std::string_view name) {
  if (name == "start") return ProgressionStatus::Start;
  if (name == "complete") return ProgressionStatus::Complete;
  if (name == "fail") return ProgressionStatus::Fail;
  return std::nullopt;
}

// Returns a copy made under the lock, so the caller can read it while other threads add reports.
// An index at or past the end gives an empty list.
std::vector<AnalyticsReport> AnalyticsReports::ReportsSince(std::size_t index) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (index >= s.reports.size()) return {};
  return {s.reports.begin() + static_cast<std::ptrdiff_t>(index), s.reports.end()};
}

std::size_t AnalyticsReports::Count() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.reports.size();
}

void AnalyticsReports::SetDataDir(const std::filesystem::path& dir) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.dataDir = dir;
  // Makes the next write open its file in the new folder; reports already written stay in the old
  // one.
  for (auto& f : s.files) CloseLocked(f);
}

std::filesystem::path AnalyticsReports::FileFor(AnalyticsService service) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return PathLocked(s, service);
}

void AnalyticsReports::Add(AnalyticsService service, ProgressionStatus status, std::string_view name) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Stamped under the lock, so the list and the files are in time order.
  AnalyticsReport r{service, WallClock::Now(), status, std::string(name)};
  // Listed before any file work, so a failed write costs only the copy on disk.
  s.reports.push_back(r);
  ServiceFile& f = FileState(s, service);
  if (f.started) WriteLocked(s, r);
  else f.held.push_back(s.reports.size() - 1);
}

void AnalyticsReports::Start(AnalyticsService service) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  ServiceFile& f = FileState(s, service);
  // A second call does nothing, so the backlog is written once per run.
  if (f.started) return;
  f.started = true;
  std::vector<std::size_t> held;
  held.swap(f.held);
  // The lock is held for the whole backlog, so a report added meanwhile lands after it in the
  // file.
  for (std::size_t i : held) WriteLocked(s, s.reports[i]);
}

bool AnalyticsReports::IsStarted(AnalyticsService service) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return FileState(s, service).started;
}

// Tests by really opening: the folder and file are created if missing, and the file stays open for
// later writes. After a failure it keeps answering false until SetDataDir or ResetRun.
bool AnalyticsReports::FileWritable(AnalyticsService service) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (PathLocked(s, service).empty()) return true;
  return OpenLocked(s, service);
}

// dataDir is kept, so the next run appends to the same files.
void AnalyticsReports::ResetRun() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.reports.clear();
  for (auto& f : s.files) {
    CloseLocked(f);
    f.held.clear();
    f.started = false;
  }
  // Restores what State's constructor sets up; without it, events of the next run would be held
  // and not written.
  FileState(s, AnalyticsService::Event).started = true;
}

std::string JsonEscape(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(s, i);
      if (n == 0) {
        // One replacement per bad byte, then decoding resumes at the next one: a cut-off E2 82
        // gives two.
        out += "\\ufffd";
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out;
}

// JsonEscape leaves no raw newline in the name, so one report stays one line.
std::string ReportToJsonLine(const AnalyticsReport& r) {
  std::string line = "{\"time\":\"" + FormatTime(r.time) + "\",";
  if (r.service == AnalyticsService::Progression) {
    line += "\"status\":\"";
    line += ProgressionStatusName(r.status);
    line += "\",\"progression\":\"" + JsonEscape(r.name) + "\"}";
  } else {
    line += "\"event\":\"" + JsonEscape(r.name) + "\"}";
  }
  return line;
}

// Fields may come in any order. Times were cut to whole milliseconds when written, so a finer time
// does not compare equal after the round trip.
std::optional<AnalyticsReport> ParseReportLine(std::string_view line) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (!FlatObjectReader(line).Read(fields)) return std::nullopt;
  // Returns the first match, as a pointer into fields, which must not change while it is used.
  auto find = [&](std::string_view key) -> const std::string* {
    for (const auto& [k, v] : fields)
      if (k == key) return &v;
    return nullptr;
  };
  const std::string* time = find("time");
  if (!time) return std::nullopt;
  auto t = ParseTime(*time);
  if (!t) return std::nullopt;
  AnalyticsReport r;
  r.time = *t;
  if (const std::string* progression = find("progression")) {
    const std::string* status = find("status");
    auto st = status ? ParseProgressionStatus(*status) : std::nullopt;
    // With the needed keys found, the count refuses extra or repeated fields.
    if (!st || fields.size() != 3) return std::nullopt;
    r.service = AnalyticsService::Progression;
    r.status = *st;
    r.name = *progression;
  } else if (const std::string* event = find("event")) {
    if (fields.size() != 2) return std::nullopt;
    r.service = AnalyticsService::Event;
    r.name = *event;
  } else {
    return std::nullopt;
  }
  return r;
}

}  // namespace engine
