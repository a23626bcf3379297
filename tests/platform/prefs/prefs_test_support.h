/*
 * Gives preferences tests a throwaway folder, whole-file reads and writes, raw SQL on a database
 * file and a search for files set aside under a timestamped name. A test keeps one TempDir alive
 * while it plants a file there, lets the store open it, then compares bytes or lists the folder.
 * The folder goes when that object leaves scope.
 */
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace prefs_test {

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp needs the six trailing X's and overwrites them in place, so afterwards tmpl holds
    // the real folder name.
    std::string tmpl = (std::filesystem::temp_directory_path() / "formshift-prefs-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    // Taking an error_code keeps a failed removal from throwing out of the destructor, which would
    // end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of its own; returns the error text, empty on success.
inline std::string ExecSql(const std::filesystem::path& db_path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = sqlite3_errmsg(db);
  } else {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      error = msg != nullptr ? msg : "exec failed";
    }
    // The text is already copied into error, and freeing null after a success does nothing.
    sqlite3_free(msg);
  }
  sqlite3_close(db);
  return error;
}

// Files in dir whose names are <name>.corrupt-YYYYMMDD-HHMMSS plus the given tail.
inline std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir,
                                                     const std::string& name,
                                                     const std::string& tail = "") {
  // Dots in name are escaped, but tail goes in as regex source.
  std::regex pattern(std::regex_replace(name, std::regex(R"(\.)"), R"(\.)") +
                     R"(\.corrupt-\d{8}-\d{6}(-\d+)?)" + tail);
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (std::regex_match(e.path().filename().string(), pattern)) out.push_back(e.path());
  }
  return out;
}

}  // namespace prefs_test
