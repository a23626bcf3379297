// Application services: quitting, the identity of the build, pause delivery and opening
// web pages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/type_info.h"
#include "platform/core/value.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer = 0, WindowsPlayer = 1, OSXPlayer = 2, Android = 3, IPhonePlayer = 4 };
FS_ENUM(RuntimePlatform, {"LinuxPlayer", 0}, {"WindowsPlayer", 1}, {"OSXPlayer", 2}, {"Android", 3},
        {"IPhonePlayer", 4})

// Registered so scripts can reach it (`call Application.Quit`, `expect field
// Application.identifier "com.formshift.game"`).
class Application : public Object {
  FS_OBJECT(Application, Object)
  Application() = delete;

  // Settings, set by the runner before the first scene.
  static inline std::string identifier = "com.formshift.game";
  // The one scheme besides http and https that OpenURL hands on (the store's pages).
  static inline std::string storeScheme = "market";
  static inline std::string persistentDataPath;
  // No window: nothing is launched, addresses are only recorded.
  static inline bool isHeadless = true;
  // Frames a second a played window runs at most; 0 leaves it to the display's refresh.
  // Headless and scripted runs step fixed frames and ignore it.
  static inline int targetFrameRate = 0;

  static RuntimePlatform platform();

  // Asks the runner to end the loop after the current frame.
  static void Quit();
  static bool quitRequested() { return quitRequested_; }

  // The window's close button. The scene in front may ask first: its handler returns true
  // when it showed its question instead (the menu's exit dialog), false to let the game
  // quit. With no handler the game quits.
  static void RequestClose();
  // One handler at a time, the last one set; only its owner clears it.
  static void SetCloseHandler(const void* owner, std::function<bool()> handler);
  static void ClearCloseHandler(const void* owner);

  // Opens a web page with the desktop's opener, given the address as a single argument
  // (no shell). Only http:, https: and storeScheme: addresses are accepted; anything
  // else, or an address with spaces, control or non-ASCII characters, is refused with a
  // log line. Every accepted address is recorded; headless runs launch nothing.
  static bool OpenURL(const std::string& address);
  // Why an address is refused, or empty when it is accepted.
  static std::string CheckURL(std::string_view address);
  static const std::vector<std::string>& openedURLs() { return opened_; }

  // Pause and resume (the window lost or regained focus, the game was sent to the
  // background): each change reaches every behaviour's OnApplicationPause once.
  static void SetPaused(bool paused);
  static bool isPaused() { return paused_; }

  // Forgets the state of a run (quit request, pause, opened pages), not the settings.
  static void ResetRunState();

 private:
  static inline bool quitRequested_ = false;
  static inline bool paused_ = false;
  static inline std::vector<std::string> opened_;
  static inline const void* closeOwner_ = nullptr;
  static inline std::function<bool()> closeHandler_;
};

}  // namespace engine
