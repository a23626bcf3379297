// Engine systems: walked in their order, and one created inside another's hook joins
// safely (a contact callback may create the first object of a new service).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

struct Late : EngineSystem {
  int order() const override { return 10; }
  void BeginFrame() override { g_calls.push_back("late"); }
};
struct Early : EngineSystem {
  int order() const override { return -10; }
  void BeginFrame() override { g_calls.push_back("early"); }
};
struct Spawning : EngineSystem {
  void BeginFrame() override {
    g_calls.push_back("spawning");
    // Many systems created mid-walk must not invalidate it.
    Engine::Current()->System<Late>();
    Engine::Current()->System<Early>();
  }
};

TEST(Systems, CreatedInsideAWalkJoinAndTakeTheirOrderNextTime) {
  g_calls.clear();
  Engine e;
  e.System<Spawning>();
  e.Frame(0.02);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"spawning", "late", "early"}));
  g_calls.clear();
  e.Frame(0.02);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"early", "spawning", "late"}));
}

}  // namespace
