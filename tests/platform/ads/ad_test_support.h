#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace ads_test {

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "formshift-ads-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What arrived, in order, and whether each arrived off the main thread.
class Recorder {
 public:
  void Add(std::string what) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(what));
    if (std::this_thread::get_id() == main_) onMain_ = true;
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  bool anyOnMainThread() const {
    std::lock_guard lock(mutex_);
    return onMain_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::thread::id main_ = std::this_thread::get_id();
  bool onMain_ = false;
};

// A fresh engine with a preferences store of its own in memory, and the app in front.
class AdFixture : public ::testing::Test {
 protected:
  AdFixture() { engine::PrefsStore::SetActive(&prefs); }
  ~AdFixture() override { engine::PrefsStore::SetActive(nullptr); }

  // The service runs with its defaults; tests drain instead of waiting for delays.
  engine::AdServiceConfig& config() { return engine::AdService::Config(); }
  void Drain() { engine::AdService::DrainForTests(); }
  void Frame(double dt = 0.02) { e.Frame(dt); }

  engine::PrefsStore prefs;
  Recorder rec;  // outlives the engine: the worker may still deliver until it ends
  engine::Engine e;
};

}  // namespace ads_test
