// What a script line came to: done, a failed check (exit 1) or a bad line (exit 2).
#pragma once

#include <string>

namespace app::script {

struct Status {
  enum class Kind { Ok, Failed, BadLine };
  Kind kind = Kind::Ok;
  std::string message;

  static Status Ok() { return {}; }
  static Status Fail(std::string m) { return {Kind::Failed, std::move(m)}; }
  static Status Bad(std::string m) { return {Kind::BadLine, std::move(m)}; }
  bool ok() const { return kind == Kind::Ok; }
  int exitCode() const { return kind == Kind::Ok ? 0 : kind == Kind::Failed ? 1 : 2; }
};

}  // namespace app::script
