// Saved progress: every preferences key the game uses, and the enumerations that are part
// of those keys. Each reader passes its own default; there is no central default table.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/value.h"

// The player's form. The numbers are fixed: other components compare against them.
enum class playerstate { robot = 0, car = 1, MissileLauncher = 2, Jet = 3, SeaMode = 4 };
FS_ENUM(playerstate, {"robot", 0}, {"car", 1}, {"MissileLauncher", 2}, {"Jet", 3}, {"SeaMode", 4})

// The value of MainMenuManager::modeIndex. The numbers are part of store keys.
enum class GameMode { Career = 0, RocketLauncher = 1, Survival = 2, Shooter = 3, ArmedCar = 4 };
FS_ENUM(GameMode, {"Career", 0}, {"RocketLauncher", 1}, {"Survival", 2}, {"Shooter", 3}, {"ArmedCar", 4})

// The game's own use of the preferences store.
struct ProgressStore {
  static constexpr std::string_view CashEarned = "CashEarned";          // coins owned
  static constexpr std::string_view DiamondsEarned = "DiamondsEarned";  // diamonds owned
  static constexpr std::string_view HighScore = "HighScore";            // best survival score
  static constexpr std::string_view IsShowCutscene = "Is_showCutscene"; // 1 once the sea cut-scene played
  static constexpr std::string_view FirstTime = "FirstTime";            // 1 after the first launch
  static constexpr std::string_view UnlockSurvivalMode = "UnlockSurvivalMode";
  static constexpr std::string_view UnlockAdvanceMode1 = "UnlockAdvanceMode1";  // category 2
  static constexpr std::string_view UnlockAdvanceMode2 = "UnlockAdvanceMode2";  // category 3
  static constexpr std::string_view Day = "Day";                        // last daily reward day, 1-7
  static constexpr std::string_view LevelsCompletedPrefix = "LevelsCompleted";
  static constexpr std::string_view PlayerPrefix = "Player";

  static constexpr int kLastLevel = 79;  // level buttons run 0..79
  static constexpr int kRobots = 6;

  // "LevelsCompleted3"; "LevelsCompleted2_1". Decimal digits, no leading zeros.
  static std::string LevelsCompletedKey(int mode);
  static std::string LevelsCompletedKey(int mode, int category);
  // "Player" + robot with a prefix the robot screens may change (`pPref`).
  static std::string RobotKey(int robot, std::string_view prefix = PlayerPrefix);

  static int Get(std::string_view key, int defaultValue);
  static void Set(std::string_view key, int value);
  static bool Has(std::string_view key);
  // Reads, adds and writes back at once (a currency change). Returns the new value.
  static int Add(std::string_view key, int delta, int defaultValue = 0);
  // A won level: raises the mode's progress to level + 1, never lowers it.
  static void RecordLevelWon(int mode, int level);
};
