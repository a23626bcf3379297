#include "app/runner/runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "app/demo/demo.h"
#include "app/runner/app_services.h"
#include "app/runner/startup.h"
#include "app/script/interpreter.h"
#include "app/script/script.h"
#include "content/register_all.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/presentation.h"
#include "platform/render/window.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/screen.h"

#ifndef FORMSHIFT_VERSION
#define FORMSHIFT_VERSION "unknown"
#endif

namespace app {

namespace {

std::int64_t FramesFor(double seconds, double dt) {
  return static_cast<std::int64_t>(std::ceil(seconds / dt - 1e-9));
}

// A desktop to show a window on. Without one the video library may still make an invisible
// window, which would leave an unscripted run playing unseen forever; SDL_VIDEODRIVER set
// by hand (an offscreen driver for pictures) still asks for one.
bool HasDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  return false;
}

// The wall time of each frame of a played window, summed up in the log when the run ends:
// how the frame-rate cap and the render scale come out on this machine.
void LogFramePacing(std::vector<double> ms) {
  if (ms.size() < 2) return;
  double total = 0;
  for (double v : ms) total += v;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  engine::Debug::Logf("frame pacing: %zu frames in %.1f s, %.1f ms a frame (median %.1f, 5%% %.1f, 95%% %.1f, max %.1f), cap %d",
                      ms.size(), total / 1000, total / static_cast<double>(ms.size()), at(0.5), at(0.05), at(0.95),
                      ms.back(), engine::Application::targetFrameRate);
}

std::string SceneNames() {
  std::string s;
  for (const auto& d : engine::SceneRegistry::All()) s += (s.empty() ? "" : ", ") + d.name;
  return s.empty() ? "none" : s;
}

// FORMSHIFT_COMMIT_LOG=FILE appends one line per store commit, `commit KEY=VALUE...` with
// every stored value, written straight to the file before the commit is made durable: the
// crash tests' record of what the game committed. -1 when not asked for or not openable.
int OpenCommitLog(engine::PrefsStore& store) {
  const char* path = std::getenv("FORMSHIFT_COMMIT_LOG");
  if (!path || !*path) return -1;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    engine::Debug::LogWarning(std::string("The commit log ") + path + " cannot be opened: " + std::strerror(errno));
    return -1;
  }
  store.SetCommitObserver([fd, &store] {
    std::string line = "commit";
    for (const auto& [key, value] : store.Values()) line += " " + key + "=" + std::to_string(value);
    line += "\n";
    // One write: a kill leaves the line whole or absent.
    [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
  });
  return fd;
}

}  // namespace

int Run(const Options& o, std::ostream& out, std::ostream& err) {
  // Scripts reach these by name only; naming them here links their registration in from the
  // static platform library.
  (void)engine::Application::StaticType();
  (void)engine::Input::StaticType();

  // Every line from the very start, for `expect log`.
  std::unique_ptr<engine::LogCapture> capture;
  if (!o.script.empty()) capture = std::make_unique<engine::LogCapture>();

  script::Script scriptFile;
  if (!o.script.empty()) {
    std::string why;
    if (!script::LoadScript(o.script, scriptFile, why)) {
      err << why << "\n";
      return 2;
    }
  }

  content::RegisterAll();
  const engine::SceneDef* start = o.scene.empty() ? engine::SceneRegistry::Find(0) : engine::SceneRegistry::Find(o.scene);
  if (!start) {
    err << "formshift: " << (o.scene.empty() ? std::string("no scene has build index 0") : "unknown scene '" + o.scene + "'")
        << " (scenes: " << SceneNames() << ")\n";
    return 2;
  }

  const std::filesystem::path dataDir = o.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(o.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) engine::Debug::LogWarning("The data folder " + dataDir.string() + " cannot be created: " + ec.message());
  engine::LogConfig::OpenFile(dataDir / "formshift.log");

  // The screen size first: an open window replaces it with its drawable size.
  engine::Screen::width = o.width;
  engine::Screen::height = o.height;
  std::unique_ptr<engine::Window> window;
  if (!o.headless && !HasDisplay()) {
    err << "formshift: no display; running headless\n";
  } else if (!o.headless) {
    engine::WindowConfig config;
    config.width = o.width;
    config.height = o.height;
    window = engine::Window::Open(config);
    if (!window) err << "formshift: no window can be opened here; running headless\n";
  }
  engine::Application::isHeadless = window == nullptr;
  engine::Application::persistentDataPath = dataDir.string();
  AppServices::frameTime = o.dt;
  AppServices::seed = o.seed ? static_cast<std::int64_t>(*o.seed) : -1;

  engine::PrefsStore store;
  store.Open(dataDir);
  engine::PrefsStore::SetActive(&store);
  const int commitLog = OpenCommitLog(store);

  int code = 0;
  {
    engine::Engine engine;
    if (o.seed) engine::Random::Global().InitState(*o.seed);
    // Before any frame: the input system routes pointers to the UI; with a window, its
    // events, drawing and sound.
    engine::AttachPresentation(engine);
    BuildStartupObjects();
    engine.LoadSceneNow(start->name);

    // Runs of fixed frames (headless, or a script) count --seconds in frames of --dt; a
    // played window counts real time.
    const bool realTime = window && o.script.empty() && !o.demo;
    std::int64_t limit = -1;
    if (o.frames) limit = *o.frames;
    if (o.seconds && !realTime)
      limit = limit < 0 ? FramesFor(*o.seconds, o.dt) : std::min(limit, FramesFor(*o.seconds, o.dt));
    if (limit < 0 && o.script.empty() && !o.demo && !window) limit = FramesFor(kDefaultHeadlessSeconds, o.dt);

    std::int64_t framesRun = 0;
    auto runFrames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        if (limit >= 0 && framesRun >= limit) return script::FrameResult::Limit;
        engine.Frame(o.dt);
        ++framesRun;
        if (engine::Application::quitRequested()) return script::FrameResult::Quit;
      }
      return script::FrameResult::Ran;
    };

    if (!o.script.empty()) {
      script::Host host;
      host.runFrames = runFrames;
      host.dt = o.dt;
      host.out = &out;
      host.err = &err;
      host.log = capture.get();
      host.frameLimitText = "the run's limit of " + std::to_string(limit) + " frames was reached";
      script::Interpreter interpreter(scriptFile, std::move(host));
      code = interpreter.Run();
    } else if (o.demo) {
      // Fixed frames; in a window they are paced to the clock so the demo can be watched.
      const auto began = std::chrono::steady_clock::now();
      demo::Host host;
      host.dt = o.dt;
      host.idle = o.demoIdle;
      host.out = &out;
      host.err = &err;
      host.frame = [&] {
        if (window) {
          while (!window->shouldAdvance() && !engine::Application::quitRequested()) window->WaitEvents(100);
          std::this_thread::sleep_until(began + std::chrono::duration<double>(static_cast<double>(framesRun) * o.dt));
        }
        return runFrames(1) == script::FrameResult::Ran;
      };
      code = demo::Run(std::move(host));
    } else if (realTime) {
      auto last = std::chrono::steady_clock::now();
      std::vector<double> frameMs;
      const std::int64_t endNs = o.seconds ? engine::Time::ToNs(*o.seconds) : -1;
      while (!engine::Application::quitRequested() && (limit < 0 || framesRun < limit) &&
             (endNs < 0 || engine::Time::unscaledTimeNs < endNs)) {
        if (!window->shouldAdvance()) {
          // Unfocused or minimised: no frames; the clock restarts when play resumes.
          window->WaitEvents(100);
          last = std::chrono::steady_clock::now();
          continue;
        }
        // The player's frame-rate cap: sleep off what is left of the frame's share.
        if (const int cap = engine::Application::targetFrameRate; cap > 0) {
          const auto due = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(1.0 / cap));
          if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
        }
        const auto now = std::chrono::steady_clock::now();
        // Periods from one frame start to the next; the first has no frame before it.
        if (framesRun > 0) frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        engine.Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        ++framesRun;
      }
      LogFramePacing(std::move(frameMs));
    } else {
      while (runFrames(1) == script::FrameResult::Ran) {
      }
    }
    engine.SendApplicationQuit();
  }
  store.Flush();
  store.SetCommitObserver(nullptr);
  if (commitLog >= 0) ::close(commitLog);
  engine::PrefsStore::SetActive(nullptr);
  engine::LogConfig::CloseFile();
  return code;
}

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options o;
  std::string error;
  if (!ParseOptions(args, o, error)) {
    std::cerr << "formshift: " << error << "\n" << Usage();
    return 2;
  }
  if (o.help) {
    std::cout << Usage();
    return 0;
  }
  if (o.version) {
    std::cout << "formshift " << FORMSHIFT_VERSION << "\n";
    return 0;
  }
  return Run(o, std::cout, std::cerr);
}

}  // namespace app
