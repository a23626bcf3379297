// The command line: bytes split at NUL into arguments, as argv would hold them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/runner/options.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "options_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The vector starts with one empty string so that back() is valid from the first byte. Empty
  // input therefore parses as one empty argument, and the bytes a, NUL, b give "a" and "b".
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    // A rejection must carry a message and an acceptance must leave none, so a caller can show
    // error as it stands.
    if (error.empty()) Broken("rejected a command line without saying why");
    return 0;
  }
  if (!error.empty()) Broken("accepted a command line but left an error");
  if (options.width < 1 || options.width > 16384 || options.height < 1 || options.height > 16384) {
    Broken("accepted a window size out of range");
  }
  // Written as a negated range so that NaN, which fails both comparisons, is caught as well.
  if (!(options.dt > 0 && options.dt <= 1)) Broken("accepted a frame time out of (0, 1]");
  if (options.seconds && !(std::isfinite(*options.seconds) && *options.seconds >= 0)) {
    Broken("accepted a negative or infinite number of seconds");
  }
  if (options.frames && *options.frames < 0) Broken("accepted a negative frame count");
  return 0;
}
