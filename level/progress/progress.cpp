/*
 * Builds store keys from mode, category and robot numbers and keeps integers under them in
 * PlayerPrefs. Add and RecordLevelWon read through Get and write through Set.
 */
#include "level/progress/progress.h"

#include "platform/prefs/prefs_store.h"

std::string ProgressStore::LevelsCompletedKey(int mode) {
  return std::string(LevelsCompletedPrefix) + std::to_string(mode);
}

std::string ProgressStore::LevelsCompletedKey(int mode, int category) {
  return std::string(LevelsCompletedPrefix) + std::to_string(mode) + "_" + std::to_string(category);
}

std::string ProgressStore::RobotKey(int robot, std::string_view prefix) {
  return std::string(prefix) + std::to_string(robot);
}

int ProgressStore::Get(std::string_view key, int defaultValue) { return engine::PlayerPrefs::GetInt(key, defaultValue); }
void ProgressStore::Set(std::string_view key, int value) { engine::PlayerPrefs::SetInt(key, value); }
bool ProgressStore::Has(std::string_view key) { return engine::PlayerPrefs::HasKey(key); }

int ProgressStore::Add(std::string_view key, int delta, int defaultValue) {
  int v = Get(key, defaultValue) + delta;
  Set(key, v);
  return v;
}

void ProgressStore::RecordLevelWon(int mode, int level) {
  const std::string key = LevelsCompletedKey(mode);
  // With 5 stored, winning level 5 saves 6, while replaying level 2 changes nothing.
  if (level >= Get(key, 0)) Set(key, level + 1);
}
