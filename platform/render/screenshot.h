// Screenshots: the last finished frame read back from the renderer and written as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::render {

// Writes the last rendered frame to `path` as PNG (folders are created). False, with a
// log line saying why, when nothing has been rendered (headless runs draw nothing) or the
// file cannot be written.
bool SaveScreenshot(const std::string& path);

// The last rendered frame as RGBA rows from the top; false when there is none.
bool CaptureFrame(std::vector<std::uint8_t>& rgba, int& width, int& height);

// Writes RGBA rows from the top as a PNG file; on failure `error` says why.
bool WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);

// Where the F12 key saves: <data folder>/screenshots/formshift-YYYYMMDD-HHMMSS[-N].png.
std::filesystem::path NextScreenshotPath();

}  // namespace engine::render
