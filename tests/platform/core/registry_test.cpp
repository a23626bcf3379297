// The registry of named operations and fields: typed calls from Values, inherited members
// under the derived name, process-wide values, enums by name, and scene bindings resolved
// once with misspelt names caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"

using namespace engine;

namespace regtest {

enum class Mode { Career = 0, RocketLauncher = 1, Survival = 2 };
// Pairs each name with its number by hand, so a change to an enumerator above has to be repeated
// here.
FS_ENUM(Mode, {"Career", 0}, {"RocketLauncher", 1}, {"Survival", 2})

struct Pack {
  int damage = 0;
  Ref<GameObject> from;
  Pack() = default;
  // The one constructor registered for Pack, which is why the record's constructor list has a
  // single entry. Arguments are given in this order: the damage, then the object.
  Pack(int d, GameObject* f) : damage(d), from(f) {}
};
FS_RECORD(Pack)
FS_RECORD_DEFINE(Pack) { r.Ctor<int, GameObject*>(); }

class Base : public MonoBehaviour {
  FS_OBJECT(Base, MonoBehaviour)
  int hp = 100;
  // In C++ this is hidden by Derived's own Hit, but the registry still finds it under Derived's
  // name.
  void Hit(int d) { hp -= d; }
};
class Derived : public Base {
  FS_OBJECT(Derived, Base)
  float speed = 1.5f;
  std::vector<int> targets{10, 20, 30};
  Mode mode = Mode::Career;
  Ref<GameObject> follow;
  std::string last;
  static inline int level = 0;
  // The product is cut to a whole number before it is subtracted.
  void Hit(int d, float scale) { hp -= static_cast<int>(d * scale); }
  void Take(const Pack& p) { hp -= p.damage; last = p.from ? p.from->name : "none"; }
  int Twice(int x) const { return 2 * x; }
  void Say(const std::string& s) { last = s; }
  void Clicked() { ++clicks; }
  int clicks = 0;
};

FS_REGISTER(Base) {
  t.Field("hp", &Base::hp);
  t.Op("Hit", &Base::Hit);
}
FS_REGISTER(Derived) {
  // Sets the prefix of the full name. It is independent of the C++ namespace, which is regtest.
  t.Namespace("Game.Test");
  t.Field("speed", &Derived::speed);
  t.Field("targets", &Derived::targets);
  t.Field("mode", &Derived::mode);
  t.Field("follow", &Derived::follow);
  // Registered as process-wide, so it is read and written without an instance.
  t.Static("level", &Derived::level);
  // The cast pins the signature (int, float). The one-argument Hit is registered by Base and
  // reaches Derived through inheritance.
  t.Op("Hit", static_cast<void (Derived::*)(int, float)>(&Derived::Hit));
  t.Op("Take", &Derived::Take);
  t.Op("Twice", &Derived::Twice);
  t.Op("Say", &Derived::Say);
  t.Op("Clicked", &Derived::Clicked);
}

}  // namespace regtest

namespace {
using namespace regtest;

class Registry : public ::testing::Test {
 protected:
  Engine e;
  Derived* d = GameObject::Create("d")->AddComponent<Derived>();

  // Looks up the operation by name and invokes the first overload that takes as many arguments as
  // given. Argument types are not compared here: a mismatch is left to invoke, whose error text is
  // added to the failure. When no overload fits, the test is marked as failed and an empty Value
  // is returned.
  Value Call(const char* op, std::vector<Value> args) {
    std::vector<const OperationInfo*> ops;
    d->GetType().FindOperations(op, ops);
    for (auto* o : ops)
      if (o->params.size() == args.size()) {
        Value r;
        std::string err;
        EXPECT_TRUE(o->invoke(d, args, r, err)) << err;
        return r;
      }
    ADD_FAILURE() << "no overload of " << op;
    return {};
  }
};

TEST_F(Registry, FindsTypesByShortAndFullName) {
  EXPECT_EQ(TypeRegistry::Find("Derived"), &Derived::StaticType());
  EXPECT_EQ(TypeRegistry::Find("Game.Test.Derived"), &Derived::StaticType());
  // The C++ separator is accepted as well as the dot.
  EXPECT_EQ(TypeRegistry::Find("Game::Test::Derived"), &Derived::StaticType());
  EXPECT_TRUE(Derived::StaticType().IsA(MonoBehaviour::StaticType()));
  EXPECT_EQ(TypeRegistry::Find("Nope"), nullptr);
  // Near misses of the full name find nothing.
  for (const std::string& bad : std::vector<std::string>{"Test.Derived", "Game.Test.Derive", "Game.Test.Derivedx", "Game.TestXDerived",
                                "GameXTest.Derived", "Game..Test.Derived", "Game::Test:Derived", ".Derived",
                                std::string(300, 'D')})
    EXPECT_EQ(TypeRegistry::Find(bad), nullptr) << bad;
  // A name longer than any buffer is still read whole.
  EXPECT_EQ(TypeRegistry::Find(std::string(300, ':') + "Derived"), nullptr);
}

TEST_F(Registry, InheritedMembersUnderTheDerivedName) {
  const FieldInfo* hp = Derived::StaticType().FindField("hp");
  ASSERT_NE(hp, nullptr);
  // The getter returns a Value, and i holds its integer.
  EXPECT_EQ(hp->get(d).i, 100);
  // Both overloads of Hit are visible: one from each class.
  std::vector<const OperationInfo*> ops;
  Derived::StaticType().FindOperations("Hit", ops);
  EXPECT_EQ(ops.size(), 2u);
  Call("Hit", {Value::Int(10)});
  Call("Hit", {Value::Int(10), Value::Float(2)});
  // 100 - 10 from Base's Hit, then 10 * 2 = 20 more from Derived's, leaves 70.
  EXPECT_EQ(d->hp, 70);
  EXPECT_NE(Derived::StaticType().FindField("enabled"), nullptr);  // from Behaviour
}

TEST_F(Registry, FieldsReadAndWriteTypedValues) {
  const TypeInfo& t = Derived::StaticType();
  std::string err;
  // An integer is accepted for a float field and converted.
  EXPECT_TRUE(t.FindField("speed")->set(d, Value::Int(3), err));
  EXPECT_FLOAT_EQ(d->speed, 3);
  Value list = t.FindField("targets")->get(d);
  ASSERT_EQ(list.list.size(), 3u);
  EXPECT_EQ(list.list[2].i, 30);
  // This changes only the Value. The component's vector follows when the whole list is written
  // back with set.
  list.list[2] = Value::Int(99);
  EXPECT_TRUE(t.FindField("targets")->set(d, list, err));
  EXPECT_EQ(d->targets[2], 99);
  // Enums by name.
  EXPECT_TRUE(t.FindField("mode")->set(d, Value::String("Survival"), err));
  EXPECT_EQ(d->mode, Mode::Survival);
  Value m = t.FindField("mode")->get(d);
  // The Value carries the enum as its number, here 2, and enumInfo turns that back into the name.
  EXPECT_STREQ(m.enumInfo->NameOf(m.i), "Survival");
  // A wrong kind is refused with a reason.
  EXPECT_FALSE(t.FindField("speed")->set(d, Value::String("fast"), err));
  EXPECT_FALSE(err.empty());
  // References.
  auto* other = GameObject::Create("other");
  EXPECT_TRUE(t.FindField("follow")->set(d, Value::ObjectRef(other), err));
  EXPECT_EQ(d->follow.Get(), other);
  // Process-wide values.
  EXPECT_TRUE(t.FindField("level")->isStatic);
  // No object is passed, because the value belongs to the type and not to an instance.
  EXPECT_TRUE(t.FindField("level")->set(nullptr, Value::Int(5), err));
  EXPECT_EQ(Derived::level, 5);
}

TEST_F(Registry, OperationsWithRecordsResultsAndStrings) {
  auto* src = GameObject::Create("shooter");
  // The null pointer is never read; its type alone selects the record description of Pack.
  const RecordInfo& ri = FsRecordInfo(static_cast<Pack*>(nullptr));
  ASSERT_EQ(ri.ctors.size(), 1u);
  std::vector<Value> args{Value::Int(25), Value::ObjectRef(src)};
  // Builds a record argument by hand: the kind and the description say what it is, and the
  // registered constructor fills recordData from the argument list.
  Value rec;
  rec.kind = ValueKind::Record;
  rec.record = &ri;
  std::string err;
  ASSERT_TRUE(ri.ctors[0].make(args, rec.recordData, err)) << err;
  Call("Take", {rec});
  // Take reads both members of the rebuilt Pack: 100 - 25 = 75, and last becomes the name of the
  // object it refers to.
  EXPECT_EQ(d->hp, 75);
  EXPECT_EQ(d->last, "shooter");
  EXPECT_EQ(Call("Twice", {Value::Int(21)}).i, 42);
  Call("Say", {Value::String("hello")});
  EXPECT_EQ(d->last, "hello");
}

TEST_F(Registry, MessagesByName) {
  d->gameObject()->SendMessage("Clicked");
  EXPECT_EQ(d->clicks, 1);
  LogCapture log;
  d->gameObject()->SendMessage("Missing");
  EXPECT_TRUE(log.Contains("SendMessage Missing has no receiver!"));
  log.Clear();
  // The last argument turns off the complaint about a missing receiver.
  d->gameObject()->SendMessage("Missing", Value(), false);
  EXPECT_TRUE(log.lines().empty());
  auto* child = GameObject::Create("child", d->transform());
  // The child has no component with this operation, so the message must climb to its parent, which
  // carries d.
  child->SendMessageUpwards("Clicked");
  EXPECT_EQ(d->clicks, 2);
}

TEST_F(Registry, SceneBindingsResolveOnceAndCatchTypos) {
  Event click;
  Event typo;
  LogCapture log;
  e.BeginConstruction();
  auto* btn = GameObject::Create("btn");
  click.AddPersistentListener(d->gameObject(), "Derived.Clicked");
  typo.AddPersistentListener(d->gameObject(), "Derived.Clickd");
  EXPECT_TRUE(e.bindingErrors().empty());  // resolved when the scope closes
  e.EndConstruction();
  // The correct binding adds no error, and the one entry quotes the misspelt name so that it can
  // be found in the scene.
  ASSERT_EQ(e.bindingErrors().size(), 1u);
  EXPECT_NE(e.bindingErrors()[0].find("Derived.Clickd"), std::string::npos);
  int runtime = 0;
  click.AddListener([&] { ++runtime; });
  click.Invoke();
  EXPECT_EQ(d->clicks, 1);
  EXPECT_EQ(runtime, 1);
  click.RemoveAllListeners();  // run-time ones only
  // The persistent listener still fires and takes clicks to 2, while the removed run-time one
  // leaves its counter at 1.
  click.Invoke();
  EXPECT_EQ(d->clicks, 2);
  EXPECT_EQ(runtime, 1);
  (void)btn;
}

TEST_F(Registry, BindingWithAnEventValue) {
  EventT<int> changed;
  // Given the component itself, the name needs no type prefix. Of the two Hit overloads, the one
  // with a single int fits the event, so 100 - 15 = 85.
  changed.AddPersistentListener(d, "Hit");  // takes the event's own int
  changed.Invoke(15);
  EXPECT_EQ(d->hp, 85);
  EXPECT_TRUE(e.bindingErrors().empty());
}

}  // namespace
