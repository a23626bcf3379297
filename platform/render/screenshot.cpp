/*
 * Reads back the drawn frame and saves it as a PNG under a time-stamped name. SaveScreenshot
 * chains CaptureFrame and WritePng, logging the outcome and returning false if either step fails.
 * NextScreenshotPath only picks a name; the folder is created when the image is written.
 */
#include "platform/render/screenshot.h"

#include <stb_image_write.h>

#include <ctime>
#include <system_error>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"
#include "platform/render/render_system.h"

namespace engine::render {

bool CaptureFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  Engine* e = Engine::Current();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  // The null backend draws nothing, so a headless run stops here.
  if (!rs || !rs->drawing()) return false;
  return rs->backend().ReadFrame(rgba, width, height);
}

bool WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
  // Four bytes per pixel: 1280 x 720 needs 3,686,400 bytes. Widening before multiplying keeps
  // large sizes from overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    if (error) *error = "the image is empty";
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // A folder that already exists is not an error and leaves ec clear.
  if (ec) {
    if (error) *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  // The last argument is the row stride in bytes, with rows tightly packed: 5120 for a width of
  // 1280.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

bool SaveScreenshot(const std::string& path) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!CaptureFrame(rgba, w, h)) {
    Debug::Logf("screenshot: nothing to save to %s: no frame has been drawn (no window, or before the first frame)",
                path.c_str());
    return false;
  }
  std::string error;
  if (!WritePng(path, rgba, w, h, &error)) {
    Debug::Logf("screenshot: %s", error.c_str());
    return false;
  }
  Debug::Logf("screenshot: saved %s (%dx%d)", path.c_str(), w, h);
  return true;
}

std::filesystem::path NextScreenshotPath() {
  const std::filesystem::path base =
      Application::persistentDataPath.empty() ? DefaultDataDir() : std::filesystem::path(Application::persistentDataPath);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path p = base / "screenshots" / (std::string("formshift-") + stamp + ".png");
  // The stamp resolves to one second, so later shots within it get -2, -3 and so on, up to -999.
  for (int n = 2; std::filesystem::exists(p) && n < 1000; ++n)
    p = base / "screenshots" / (std::string("formshift-") + stamp + "-" + std::to_string(n) + ".png");
  return p;
}

}  // namespace engine::render
