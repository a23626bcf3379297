// The game killed with SIGKILL at random moments of real play, again and again on the same
// data folders: the store must open every time, hold exactly what the game committed at the
// end of its last frame before the kill (or the frame before, when the kill fell between the
// game's record of a commit and the commit itself), and progress must never go back.
//
// The game records each commit through FORMSHIFT_COMMIT_LOG (one line with every stored
// value, written just before the commit is made durable). Each run starts in the menu and
// buys what the folder can afford and does not own yet (robots, survival categories, the
// survival mode) through the menu's own operations, tries one thing it cannot afford, then
// plays career levels through the real level scene from the level the folder has reached,
// earning coins, diamonds and level progress; runs on several folders go on at once.
//
// Every step from one commit to the next is checked against the prices: a step that
// unlocks something pays exactly its price, a step that unlocks nothing pays nothing, and
// no unlock is ever taken back.
//
// FORMSHIFT_KILLS (default 200), FORMSHIFT_KILL_FOLDERS (default 6) and FORMSHIFT_KILL_SEED
// (default: random, printed) change the run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using State = std::map<std::string, int>;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

std::string Show(const State& s) {
  std::string out;
  for (const auto& [k, v] : s) out += (out.empty() ? "" : " ") + k + "=" + std::to_string(v);
  return out.empty() ? "(empty)" : out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keys whose values only grow: progress, unlocks and owned robots. The currencies are
// held to the prices instead (Ledger).
bool NeverDrops(const std::string& key) {
  for (const char* p : {"LevelsCompleted", "Unlock", "HighScore", "Player", "FirstTime"})
    if (key.rfind(p, 0) == 0) return true;
  return false;
}

int Get(const State& s, const std::string& key) {
  auto it = s.find(key);
  return it == s.end() ? 0 : it->second;
}

// What the menu scene sells, at its prices; robot 4 is the one sold for diamonds.
struct Unlock {
  const char* key;
  int coins;
  int diamonds;
};
constexpr Unlock kUnlocks[] = {
    {"Player1", 2000, 0},           {"Player2", 5000, 0},           {"Player3", 10000, 0},
    {"Player4", 0, 150},            {"Player5", 20000, 0},          {"UnlockAdvanceMode1", 0, 100},
    {"UnlockAdvanceMode2", 0, 200}, {"UnlockSurvivalMode", 5000, 0},
};
constexpr int kRefillPrice = 1000;  // the coin-paid health refill in a level

// Checks one step from commit `a` to commit `b`; an empty answer is a sound step.
struct Spent {
  int unlocks = 0, coins = 0, diamonds = 0;
};
std::string Ledger(const State& a, const State& b, bool refills, Spent& spent) {
  int coins = 0, diamonds = 0, unlocks = 0;
  for (const Unlock& u : kUnlocks) {
    const bool before = Get(a, u.key) == 1, after = Get(b, u.key) == 1;
    if (before && !after) return std::string(u.key) + " was taken back";
    if (!before && after) {
      coins += u.coins;
      diamonds += u.diamonds;
      ++unlocks;
    }
  }
  const int dc = Get(b, "CashEarned") - Get(a, "CashEarned");
  const int dd = Get(b, "DiamondsEarned") - Get(a, "DiamondsEarned");
  if (unlocks > 0) {
    // A purchase is a frame of its own: nothing is earned in the frame that pays.
    if (dc != -coins || dd != -diamonds)
      return std::to_string(unlocks) + " unlock(s) costing " + std::to_string(coins) + " coins and " +
             std::to_string(diamonds) + " diamonds changed the coins by " + std::to_string(dc) +
             " and the diamonds by " + std::to_string(dd);
  } else if (dd < 0 || (dc < 0 && !(refills && dc == -kRefillPrice))) {
    return "coins changed by " + std::to_string(dc) + " and diamonds by " + std::to_string(dd) +
           " with nothing unlocked";
  }
  spent.unlocks += unlocks;
  spent.coins += coins;
  spent.diamonds += diamonds;
  return {};
}

constexpr int kLastLevel = 79;

// The menu first: every unlock the folder can afford and does not own, through the same
// operations its buttons call, each in a frame of its own, and one it cannot afford (which
// must change nothing). Buying survival, or a category once survival is open, starts the
// survival level, so at most one of those comes, last.
void MenuScript(std::ostringstream& s, const State& st) {
  int coins = st.count("CashEarned") ? Get(st, "CashEarned") : 500;  // the menu's first start
  int diamonds = Get(st, "DiamondsEarned");
  bool refused = false;
  auto affordable = [&](const Unlock& u) {
    if (coins < u.coins || diamonds < u.diamonds) return false;
    coins -= u.coins;
    diamonds -= u.diamonds;
    return true;
  };
  // The menu starts the run-wide ad manager; a full-screen ad at a level change would cover
  // the game until closed, and the ads are not what this checks.
  s << "ads interstitial nofill\n"
    << "ads appopen nofill\n"
    << "frames 2\n"
    << "call @MainMenuManager MainMenuManager.onMainButtonClicked \"Play\"\n"
    << "frames 1\n";
  for (int i = 1; i <= 5; ++i) {
    const Unlock& u = kUnlocks[i - 1];
    if (Get(st, u.key) == 1) continue;
    const bool buy = affordable(u);
    if (!buy && refused) continue;
    refused = refused || !buy;
    s << "call @PlayerSelection PlayerSelection.selectPlayerTexture " << i << "\n"
      << "call @PlayerSelection PlayerSelection.Buy\n"
      << "frames 1\n";
  }
  s << "call @PlayerSelection PlayerSelection.BackToMainMenu\n";
  const bool survivalOpen = Get(st, "UnlockSurvivalMode") == 1;
  bool loads = false;
  for (int c = 2; c <= 3 && !loads; ++c) {
    const Unlock& u = kUnlocks[c == 2 ? 5 : 6];
    if (Get(st, u.key) == 1) continue;
    const bool buy = affordable(u);
    if (!buy && refused) continue;
    refused = refused || !buy;
    s << "call @SurvivalMenu SurvivalMenu.PickCategory " << c << "\n"
      << "call @MainMenuManager MainMenuManager.UnlockModeYesCatogery" << c - 1 << "\n"
      << "frames 1\n";
    loads = buy && survivalOpen;
  }
  if (!loads && !survivalOpen && (affordable(kUnlocks[7]) || !refused)) {
    s << "call @SurvivalMenu SurvivalMenu.OpenSurvival\n"
      << "call @MainMenuManager MainMenuManager.UnlockModeYes\n"
      << "frames 1\n";
  }
  // Whatever was bought, the career level comes next.
  s << "wait 0.5\n";
}

// Career levels from the one the folder has reached: each needs 2 + L kills of 500 points;
// the completion panel pays 2 s + 3 s after the last one; Next loads the following level.
std::string PlayScript(int firstLevel, const State& st) {
  std::ostringstream s;
  MenuScript(s, st);
  s << "set MainMenuManager.modeIndex 0\n"
    << "set MainMenuManager.categoryIndex 0\n"
    << "set MainMenuManager.LevelNum " << firstLevel << "\n"
    << "load GamePlayBackUp\n"
    << "wait 0.5\n";
  for (int L = firstLevel; L < firstLevel + 40; ++L) {
    s << "expect scene GamePlayBackUp\n";
    for (int k = 0; k < 2 + std::min(L, kLastLevel); ++k) s << "call @MainManager MainManager.EnemyKilled\nframes 2\n";
    s << "wait 5.5\n"
      << "expect shown @MainManager.CompletedPanel true\n";
    if (L >= kLastLevel) {
      s << "call @MainManager MainManager.Restart\n";
    } else {
      s << "call @MainManager MainManager.Next\n";
    }
    s << "wait 1\n";
  }
  return s.str();
}

struct Folder {
  fs::path dir;
  pid_t pid = -1;
  Clock::time_point killAt;
  State state;                // what the store held when the current run started
  Spent spent;                // what the commits the store kept paid for
  std::uintmax_t logStart = 0;
};

class GameKill : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* exe = std::getenv("FORMSHIFT_EXE");
    ASSERT_TRUE(exe && *exe) << "FORMSHIFT_EXE names the game executable";
    exe_ = exe;
    std::string tmpl = (fs::temp_directory_path() / "formshift-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    if (!HasFailure()) {
      std::error_code ec;
      fs::remove_all(root_, ec);
    } else {
      std::cerr << "data folders kept in " << root_ << "\n";
    }
  }

  void Start(Folder& f, std::mt19937_64& rng, int minMs, int maxMs) {
    const std::string out = (f.dir / "run.out").string();
    const std::string log = (f.dir / "commits.log").string();
    const std::string dataDir = f.dir.string();
    f.logStart = fs::exists(f.dir / "commits.log") ? fs::file_size(f.dir / "commits.log") : 0;
    std::vector<std::string> args = {exe_, "--headless", "--data-dir", dataDir};
    if (demo_) {
      args.push_back("--demo");
    } else {
      const auto it = f.state.find("LevelsCompleted0");
      const int level = std::min(it == f.state.end() ? 0 : it->second, kLastLevel);
      const fs::path script = f.dir / "play.fs";
      std::ofstream(script) << PlayScript(level, f.state);
      for (const char* a : {"--scene", "MAINMENU", "--script"}) args.push_back(a);
      args.push_back(script.string());
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      setenv("FORMSHIFT_COMMIT_LOG", log.c_str(), 1);
      execv(exe_.c_str(), argv.data());
      _exit(127);
    }
    f.pid = pid;
    int ms = std::uniform_int_distribution<int>(minMs, maxMs)(rng);
    // One scripted run in four may live up to three times as long: a level's end is some
    // 400 frames in, which a loaded machine may not reach inside the short window.
    if (!demo_ && std::uniform_int_distribution<int>(0, 3)(rng) == 0)
      ms = std::uniform_int_distribution<int>(maxMs, 3 * maxMs)(rng);
    f.killAt = Clock::now() + std::chrono::milliseconds(ms);
  }

  // The run's commit records, whole lines only; a torn last line is cut off the file.
  std::vector<State> Commits(const Folder& f) {
    const fs::path path = f.dir / "commits.log";
    std::string text = ReadAll(path);
    if (text.size() < f.logStart) {
      ADD_FAILURE() << "commit log shrank";
      return {};
    }
    const std::size_t end = text.rfind('\n');
    const std::size_t whole = end == std::string::npos || end < f.logStart ? f.logStart : end + 1;
    if (whole < text.size()) fs::resize_file(path, whole);
    std::vector<State> out;
    std::istringstream lines(text.substr(f.logStart, whole - f.logStart));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string w;
      words >> w;
      if (w != "commit") {
        ADD_FAILURE() << "bad commit record: " << line;
        continue;
      }
      State s;
      while (words >> w) {
        const std::size_t eq = w.rfind('=');
        s[w.substr(0, eq)] = std::atoi(w.c_str() + eq + 1);
      }
      out.push_back(std::move(s));
    }
    return out;
  }

  // Checks the folder after a run ended; false stops the test.
  bool Check(Folder& f, bool killed, int status) {
    const std::string output = ReadAll(f.dir / "run.out");
    // The demo exits 1 when it could not play every mode to its end: a result, not a fault.
    const bool done = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || (demo_ && WEXITSTATUS(status) == 1));
    if (!killed && !done) {
      ADD_FAILURE() << f.dir << ": the game ended by itself with status " << status << ":\n" << output;
      return false;
    }
    const std::vector<State> commits = Commits(f);
    for (const auto& e : fs::directory_iterator(f.dir)) {
      if (e.path().filename().string().rfind("prefs.db.corrupt", 0) == 0) {
        ADD_FAILURE() << f.dir << ": the store was set aside as unreadable: " << e.path();
        return false;
      }
    }
    State found;
    {
      engine::PrefsStore store;
      if (!store.Open(f.dir)) {
        ADD_FAILURE() << f.dir << ": the store does not open after the kill";
        return false;
      }
      for (const auto& [k, v] : store.Values()) found[k] = v;
    }
    std::vector<const State*> seq{&f.state};
    for (const State& s : commits) seq.push_back(&s);
    std::size_t last = seq.size() - 1;  // the commit the store holds
    if (found == *seq.back()) {
      ++afterCommit_;
    } else if (seq.size() >= 2 && found == *seq[seq.size() - 2]) {
      ++betweenRecordAndCommit_;
      --last;
    } else {
      ADD_FAILURE() << f.dir << ": after " << (killed ? "a kill" : "an exit") << " the store holds\n  " << Show(found)
                    << "\nbut the last commit recorded was\n  " << Show(*seq.back())
                    << (seq.size() >= 2 ? "\nand the one before\n  " + Show(*seq[seq.size() - 2]) : std::string());
      return false;
    }
    if (!commits.empty()) ++runsWithCommits_;
    // The demo may pay for a health refill; the scripted levels never do.
    for (std::size_t i = 1; i <= last; ++i) {
      const std::string why = Ledger(*seq[i - 1], *seq[i], demo_, f.spent);
      if (!why.empty()) {
        ADD_FAILURE() << f.dir << ": from\n  " << Show(*seq[i - 1]) << "\nto\n  " << Show(*seq[i]) << "\n" << why;
        return false;
      }
    }
    for (const auto& [k, v] : f.state) {
      if (!NeverDrops(k)) continue;
      auto it = found.find(k);
      if (it == found.end() || it->second < v) {
        ADD_FAILURE() << f.dir << ": " << k << " went back from " << v << " to "
                      << (it == found.end() ? std::string("absent") : std::to_string(it->second));
        return false;
      }
    }
    f.state = found;
    return true;
  }

  // Runs the kill loop; false when a check failed.
  void Loop(int kills, int folders, std::uint64_t seed, int minMs, int maxMs, int minLevels, int minUnlocks);

  bool demo_ = false;
  std::string exe_;
  fs::path root_;
  int afterCommit_ = 0;
  int betweenRecordAndCommit_ = 0;
  int runsWithCommits_ = 0;
};

void GameKill::Loop(int kills, int folders, std::uint64_t seed, int minMs, int maxMs, int minLevels,
                    int minUnlocks) {
  std::cout << "FORMSHIFT_KILL_SEED=" << seed << "\n";
  std::mt19937_64 rng(seed);
  std::vector<Folder> all(static_cast<std::size_t>(folders));
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i].dir = root_ / ("data-" + std::to_string(i));
    fs::create_directories(all[i].dir);
    Start(all[i], rng, minMs, maxMs);
  }

  int done = 0, exits = 0;
  bool ok = true;
  while (ok && done < kills) {
    bool idle = true;
    for (Folder& f : all) {
      if (f.pid < 0) continue;
      int status = 0;
      bool killed = false;
      pid_t r = waitpid(f.pid, &status, WNOHANG);
      if (r == 0 && Clock::now() >= f.killAt) {
        kill(f.pid, SIGKILL);
        r = waitpid(f.pid, &status, 0);
        killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      }
      if (r == 0) continue;
      ASSERT_EQ(r, f.pid);
      idle = false;
      f.pid = -1;
      if (killed) {
        ++done;
      } else {
        ++exits;
      }
      if (!Check(f, killed, status)) {
        ok = false;
        break;
      }
      if (done < kills) Start(f, rng, minMs, maxMs);
    }
    if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (Folder& f : all) {
    if (f.pid > 0) {
      kill(f.pid, SIGKILL);
      waitpid(f.pid, nullptr, 0);
    }
  }
  ASSERT_TRUE(ok);

  int levels = 0, diamonds = 0, unlocks = 0;
  for (const Folder& f : all) {
    levels += Get(f.state, "LevelsCompleted0");
    diamonds += Get(f.state, "DiamondsEarned") + f.spent.diamonds;
    unlocks += f.spent.unlocks;
    std::cout << f.dir.filename().string() << ": " << Show(f.state) << "; bought " << f.spent.unlocks
              << " unlock(s) for " << f.spent.coins << " coins and " << f.spent.diamonds << " diamonds\n";
  }
  std::cout << done << " kills, " << exits << " clean exits; store as last recorded: " << afterCommit_
            << ", as the commit before (kill between record and commit): " << betweenRecordAndCommit_
            << "; runs that committed before their end: " << runsWithCommits_ << "\n";
  // Kills that always came before the first commit, or play that never reached a level's
  // end, would prove nothing.
  EXPECT_GE(runsWithCommits_, (done + exits) / 4);
  EXPECT_GE(levels, minLevels);
  EXPECT_GE(diamonds, 10);
  EXPECT_GE(unlocks, minUnlocks);
}

std::uint64_t Seed() {
  return static_cast<std::uint64_t>(EnvInt("FORMSHIFT_KILL_SEED", static_cast<int>(std::random_device{}() >> 1)));
}

// The menu's purchases, then scripted career levels: a level is about 7 s of game time,
// some 0.5 s of CPU headless (several times that in real time on a busy machine), and a
// run's script holds 40, so nearly every run ends by the kill, anywhere from the purchases
// to some levels in.
TEST_F(GameKill, ProgressSurvivesKillsAtRandomMoments) {
  const int folders = std::max(1, EnvInt("FORMSHIFT_KILL_FOLDERS", 6));
  // A robot costs two levels' coins: every folder buys at least one.
  Loop(EnvInt("FORMSHIFT_KILLS", 200), folders, Seed(), 5, 1500, 1, folders);
}

// The self-running demo: splash, consent, daily reward, menu, levels of every mode and the
// survival unlock bought with coins. A whole pass is about 20 s of real time headless;
// kills fall anywhere in its first 10 s, so coins and diamonds move on across restarts and
// some runs get as far as a won level (not all machines get there: the scripted levels
// above carry the level progress).
TEST_F(GameKill, DemoProgressSurvivesKillsAtRandomMoments) {
  demo_ = true;
  Loop(EnvInt("FORMSHIFT_DEMO_KILLS", 40), 4, Seed(), 5, 10000, 0, 0);
}

}  // namespace
