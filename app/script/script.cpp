/*
 * Reads an automation script from disk and turns it into numbered, tokenized lines, stopping at
 * the first bad one. LoadScript reads the file under a size limit and hands the text to
 * ParseScript, which drops blank and comment lines, tokenizes the rest and checks their leading
 * words with IsKnownCommand. A misspelled command is thus reported before anything runs, but the
 * arguments after it are not checked here.
 */
#include "app/script/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace app::script {

namespace {

struct CommandShape {
  const char* name;
  std::vector<const char*> second;  // empty: any
};

const std::vector<CommandShape>& Commands() {
  // Built once, on the first call. A new command needs an entry here, or ParseScript rejects the
  // scripts that use it.
  static const std::vector<CommandShape> c = {
      {"wait", {}},   {"frames", {}}, {"load", {}},       {"quit", {}},  {"tap", {}},
      {"call", {}},   {"key", {}},    {"axis", {}},       {"pointer", {}}, {"set", {}},
      {"dump", {}},   {"screenshot", {}}, {"pad", {}},
      {"pref", {"set"}},
      {"print", {"pref"}},
      {"ads", {"banner", "interstitial", "rewarded", "appopen", "consent", "earn", "close"}},
      {"app", {"pause", "resume"}},
      {"expect", {"scene", "pref", "text", "shown", "enabled", "field", "log", "timescale", "opened", "call", "report"}},
  };
  return c;
}

// Scripts are hand-written; anything near this size is not one.
constexpr long long kMaxScriptBytes = 16ll << 20;

}  // namespace

bool IsKnownCommand(const std::vector<Token>& words, std::string& error) {
  if (words.empty()) return true;
  const Token& first = words[0];
  for (const auto& c : Commands()) {
    // Commands are bare words: a quoted `"wait"` matches nothing and ends up as unknown.
    if (first.quoted || first.text != c.name) continue;
    if (c.second.empty()) return true;
    std::string options;
    for (const char* s : c.second) {
      // A missing, quoted or unlisted second word falls through to the error, which by then has
      // gathered all the options.
      if (words.size() > 1 && !words[1].quoted && words[1].text == s) return true;
      options += (options.empty() ? "" : ", ") + std::string(s);
    }
    error = std::string("'") + c.name + "' is followed by one of: " + options;
    return false;
  }
  error = "unknown command '" + first.text + "'";
  return false;
}

bool ParseScript(std::string_view text, std::string fileName, Script& out, std::string& error) {
  out = Script{};
  out.file = std::move(fileName);
  std::size_t pos = 0;
  int number = 0;
  // `<=` lets a last line without a newline, or an empty text, still get its pass; setting pos to
  // size + 1 then ends the loop.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank and comment lines are skipped, so numbers match what an editor shows.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    Line line;
    line.number = number;
    line.text = std::string(raw.substr(first));
    std::string why;
    if (!Tokenize(raw, line.words, why) || !IsKnownCommand(line.words, why)) {
      // On failure, out keeps the lines parsed before this one.
      error = out.file + ":" + std::to_string(number) + ": bad line: " + why + " (" + line.text + ")";
      return false;
    }
    out.lines.push_back(std::move(line));
  }
  return true;
}

bool LoadScript(const std::filesystem::path& file, Script& out, std::string& error) {
  // Only a regular file is read: a folder would read as an empty script that passes, and a
  // pipe or a device (/dev/zero) would block or never end. O_NONBLOCK keeps a FIFO's open
  // from waiting for a writer; fstat then looks at what was opened, not at the path again.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "formshift: cannot read the script " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "formshift: the script " + file.string() + " is not a regular file";
  } else if (st.st_size > kMaxScriptBytes) {
    error = "formshift: the script " + file.string() + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
            " MiB";
  } else {
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = "formshift: cannot read the script " + file.string() + ": " + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      // The file can grow after fstat, so the limit is checked again on what was really read.
      // Exactly 16 MiB still passes.
      if (text.size() > static_cast<std::size_t>(kMaxScriptBytes)) {
        error = "formshift: the script " + file.string() + " grew past " + std::to_string(kMaxScriptBytes >> 20) +
                " MiB while read";
        break;
      }
    }
  }
  ::close(fd);
  // error doubles as the failure flag for the branches above, which all go through the close
  // first, so callers must pass it in empty.
  if (!error.empty()) return false;
  return ParseScript(text, file.string(), out, error);
}

}  // namespace app::script
