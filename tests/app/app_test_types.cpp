/*
 * Binds names to the members of the test types and supplies Talker::Talk, the one method body the
 * header leaves out. Overloads share a name and are registered once per signature, which leaves
 * the choice to the caller's arguments. A member added to Bot needs its own entry here to be found
 * by name.
 */
#include "tests/app/app_test_support.h"

#include "platform/core/template.h"

namespace apptest {

using engine::GameObject;

FS_RECORD_DEFINE(Pack) {
  r.Ctor<int, GameObject*>();
  // A Pack of 5 with no source prints as "Pack(5 none)"; otherwise the object's path follows the
  // amount.
  r.Print([](const Pack& p) { return "Pack(" + std::to_string(p.amount) + " " + (p.from ? p.from->Path() : "none") + ")"; });
}
FS_RECORD_DEFINE(Info) { r.Ctor<Blast, int>(); }

FS_REGISTER(Bot) {
  t.Namespace("Test.Arena");
  t.Field("hp", &Bot::hp);
  t.Field("speed", &Bot::speed);
  t.Field("points", &Bot::points);
  t.Field("last", &Bot::last);
  t.FieldAsEnum("modeAsInt", &Bot::modeAsInt, static_cast<Blast*>(nullptr));
  t.Field("follow", &Bot::follow);
  t.Field("buddy", &Bot::buddy);
  t.Field("waypoints", &Bot::waypoints);
  t.Field("prefab", &Bot::prefab);
  t.Field("home", &Bot::home);
  t.Field("said", &Bot::said);
  // Worked out from hp at each read: 200 at the starting 100.
  t.Property<int>("twiceHp", [](Bot& b) { return b.hp * 2; }, nullptr);
  t.Static("level", &Bot::level);
  // The cast picks one overload; a bare &Bot::Hit would be ambiguous.
  t.Op("Hit", static_cast<void (Bot::*)(int)>(&Bot::Hit));
  t.Op("Hit", static_cast<void (Bot::*)(float)>(&Bot::Hit));
  t.Op("Take", static_cast<void (Bot::*)(const Pack&)>(&Bot::Take));
  t.Op("Take", static_cast<void (Bot::*)(const Info&)>(&Bot::Take));
  t.Op("Aim", static_cast<void (Bot::*)(GameObject*)>(&Bot::Aim));
  t.Op("Aim", static_cast<void (Bot::*)(Bot*)>(&Bot::Aim));
  t.Op("Push", static_cast<void (Bot::*)(int, float)>(&Bot::Push));
  t.Op("Push", static_cast<void (Bot::*)(float, int)>(&Bot::Push));
  t.Op("Say", &Bot::Say);
  t.Op("Twice", &Bot::Twice);
  t.StaticOp("Sum", &Bot::Sum);
}

void Talker::Talk(const std::string& s) { engine::Debug::Log(s); }
FS_REGISTER(Talker) { t.Op("Talk", &Talker::Talk); }

}  // namespace apptest
