/*
 * Plays a parsed script against the running engine, one line at a time. Run hands each line to
 * Execute, which picks a handler by the first word; the handler checks the words, resolves objects
 * and members by name, then acts or compares, and reports through a Status that ends the run when
 * it is not ok. Game time passes through Frames, which calls back into the host and sets quit_
 * when the game ends. The log and report checks each keep a cursor, so successive checks must
 * match in the order things happened.
 */
#include "app/script/interpreter.h"

#include <cmath>
#include <optional>
#include <ostream>

#include "app/script/dump.h"
#include "app/script/targets.h"
#include "app/script/values.h"
#include "platform/ads/ad_service.h"
#include "platform/analytics/analytics_reports.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/screenshot.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"

namespace app::script {

using engine::Engine;
using engine::FieldInfo;
using engine::GameObject;
using engine::Object;
using engine::OperationInfo;
using engine::ParamInfo;
using engine::TypeInfo;
using engine::Value;
using engine::ValueKind;

namespace {

// Began and Ended must carry the same finger number to count as one touch.
constexpr int kTapFinger = 0;

Status Usage(const char* usage) { return Status::Bad(std::string("usage: ") + usage); }

// Accepts whole and fractional literals and widens the whole ones. A quoted token is text even
// when it holds digits, so it is refused. On failure `out` keeps its old value.
bool ParseNumber(const Token& t, double& out) {
  Literal l;
  if (t.quoted || !ParseLiteral(t, l).ok()) return false;
  if (l.kind == Literal::Kind::Int) { out = static_cast<double>(l.i); return true; }
  if (l.kind == Literal::Kind::Float) { out = l.f; return true; }
  return false;
}

// Takes whole numbers from 0 up: 3 passes, while -1, 1.5 and a quoted 3 do not. List indexes go
// through here as well as frame counts.
bool ParseCount(const Token& t, std::int64_t& out) {
  Literal l;
  if (t.quoted || !ParseLiteral(t, l).ok() || l.kind != Literal::Kind::Int || l.i < 0) return false;
  out = l.i;
  return true;
}

bool ParseBoolWord(const Token& t, bool& out) {
  if (t.quoted) return false;
  if (t.text == "true") { out = true; return true; }
  if (t.text == "false") { out = false; return true; }
  return false;
}

std::string Shown(bool b) { return b ? "true" : "false"; }

// The object a member of `type` belongs to: the object itself for GameObject members,
// else its component of that type.
Status Receiver(GameObject* g, const TypeInfo& type, Object*& out) {
  // Types are told apart by the address of their TypeInfo, not by name. GameObject needs its own
  // case because it is the holder of the components, not one of them.
  if (&type == &GameObject::StaticType()) {
    out = g;
    return Status::Ok();
  }
  out = g->GetComponentByType(type);
  if (!out) return Status::Fail(g->Path() + " has no " + type.name);
  return Status::Ok();
}

// "Type.field" or "Type.field[i]".
struct FieldRef {
  const TypeInfo* type = nullptr;
  const FieldInfo* field = nullptr;
  // -1 means the whole field; 0 or more picks one entry of a list.
  int index = -1;
  // The reference as the script wrote it, kept for messages.
  std::string text;
};

Status ParseFieldRef(const Token& t, FieldRef& out) {
  // Starts from a clean reference, so a reused `out` cannot carry over an old index.
  out = FieldRef{};
  out.text = t.text;
  std::string_view s = t.text;
  // The index is cut off the end before the name is split. In Bag.items[2] the length is 12 and
  // the bracket opens at 9, so the digits start at 10 and are 12 - 9 - 2 = 1 long; what remains is
  // Bag.items.
  if (!s.empty() && s.back() == ']') {
    std::size_t open = s.rfind('[');
    if (open == std::string_view::npos) return Status::Bad("bad field '" + t.text + "'");
    std::int64_t n = 0;
    if (!ParseCount(Token{std::string(s.substr(open + 1, s.size() - open - 2)), false}, n))
      return Status::Bad("bad list index in '" + t.text + "'");
    out.index = static_cast<int>(n);
    s = s.substr(0, open);
  }
  std::string name;
  Status st = SplitMember(s, out.type, name);
  if (!st.ok()) return st;
  out.field = out.type->FindField(name);
  if (!out.field) {
    // The message lists the fields of the type and of its bases, so that a misspelt name can be
    // put right from the message alone.
    std::string names;
    for (const TypeInfo* x = out.type; x; x = x->base)
      for (const auto& f : x->fields) names += (names.empty() ? "" : ", ") + f.name;
    return Status::Bad(out.type->name + " has no field '" + name + "' (fields: " + (names.empty() ? "none" : names) + ")");
  }
  if (out.index >= 0 && out.field->type.kind != ValueKind::List)
    return Status::Bad(out.type->name + "." + out.field->name + " is not a list");
  return Status::Ok();
}

// The type a field (or its list entry) holds.
const ParamInfo& FieldType(const FieldRef& f) {
  // Literals are converted and compared by this type. For one entry of a list of ints it is the
  // int type, not the list type; a list registered without an element type falls back to the
  // field's own type.
  return f.index >= 0 && f.field->type.element ? *f.field->type.element : f.field->type;
}

// Where a field is read from: the holder object (null for a process-wide value).
Status FieldHolder(const Token* target, const FieldRef& f, Object*& holder) {
  holder = nullptr;
  if (!target) {
    // Only a process-wide field can do without a target. When a target is given it is resolved and
    // must have the component, even if the field is process-wide.
    if (!f.field->isStatic)
      return Status::Bad(f.type->name + "." + f.field->name + " belongs to each object: give a target first");
    return Status::Ok();
  }
  GameObject* g = nullptr;
  Status s = ResolveTarget(target->text, g);
  if (!s.ok()) return s;
  return Receiver(g, *f.type, holder);
}

Status ReadField(const FieldRef& f, Object* holder, Value& out) {
  out = f.field->get(holder);
  if (f.index < 0) return Status::Ok();
  // The length is known only from the live object, so an index past the end is a failed check and
  // not a bad line. With 3 entries, index 2 is the last that passes.
  if (out.kind != ValueKind::List || f.index >= static_cast<int>(out.list.size()))
    return Status::Fail(f.text + ": the list has " + std::to_string(out.list.size()) + " entries, no [" +
                        std::to_string(f.index) + "]");
  // The entry lives inside out.list, and assigning to `out` replaces that list. Copying the entry
  // out first keeps the source alive during the assignment.
  Value item = out.list[static_cast<std::size_t>(f.index)];
  out = item;
  return Status::Ok();
}

std::string Signatures(const std::vector<const OperationInfo*>& ops) {
  std::string s;
  for (const auto* o : ops) s += (s.empty() ? "" : ", ") + o->Signature();
  return s;
}

std::string ArgsText(const std::vector<Literal>& args) {
  std::string s;
  for (const auto& a : args) s += (s.empty() ? "" : " ") + a.source;
  return s;
}

// Picks the overload: by argument count, then by how well each literal fits (an exact
// kind beats a conversion, so an int literal picks an int parameter over a float one).
Status PickOverload(const std::string& what, const std::vector<const OperationInfo*>& ops,
                    const std::vector<Literal>& args, const OperationInfo*& out) {
  out = nullptr;
  std::vector<const OperationInfo*> counted;
  for (const auto* o : ops)
    if (o->params.size() == args.size()) counted.push_back(o);
  if (counted.empty())
    return Status::Bad("no overload of " + what + " takes " + std::to_string(args.size()) +
                       " argument(s); candidates: " + Signatures(ops));
  // Starts below zero so that an overload without parameters, whose score stays 0, still wins over
  // having none.
  int best = -1;
  std::vector<const OperationInfo*> tied;
  for (const auto* o : counted) {
    int score = 0;
    // Scores add up over the arguments: fits of 2 and 1 make 3. A fit of 0 rules the overload out
    // whatever the others scored, so the score turns to -1 and the loop ends.
    for (std::size_t i = 0; i < args.size() && score >= 0; ++i) {
      int f = Fit(args[i], o->params[i]);
      score = f == 0 ? -1 : score + f;
    }
    if (score < 0) continue;
    if (score > best) {
      best = score;
      // A better score throws away every earlier tie; `tied` holds only overloads that share the
      // best score.
      tied.assign(1, o);
    } else if (score == best) {
      tied.push_back(o);
    }
  }
  if (tied.empty())
    return Status::Bad("no overload of " + what + " accepts (" + ArgsText(args) + "); candidates: " + Signatures(counted));
  // Equal scores are refused instead of taking the first, so the outcome does not hang on the
  // order in which the operations were registered.
  if (tied.size() > 1)
    return Status::Bad("ambiguous call " + what + "(" + ArgsText(args) + "); candidates: " + Signatures(tied));
  out = tied[0];
  return Status::Ok();
}

// Resolves `call [TARGET] Type.Operation ARGS...` (words[first..end)) and calls it.
Status DoCall(const std::vector<Token>& words, std::size_t first, std::size_t end, Value& result,
              const OperationInfo*& opOut, std::string& what) {
  if (first >= end) return Usage("call [TARGET] Type.Operation [ARGS...]");
  const TypeInfo* type = nullptr;
  std::string opName;
  std::vector<const OperationInfo*> ops;
  bool isStatic = false;
  // A process-wide operation when the first word names one; otherwise it is the target.
  if (!words[first].quoted && SplitMember(words[first].text, type, opName).ok()) {
    type->FindOperations(opName, ops);
    // One process-wide overload is enough to read the first word as the operation. Only when none
    // is does the word have to be a target.
    for (const auto* o : ops) isStatic = isStatic || o->isStatic;
    if (!ops.empty() && !isStatic)
      return Status::Bad(words[first].text + " belongs to each object: write call TARGET " + words[first].text + " ...");
    // The first word has the form Type.Operation but names no operation. It may still be a target
    // written with a dot, so this is an error only if the second word does not have that form
    // either.
    const TypeInfo* nextType = nullptr;
    std::string nextOp;
    if (ops.empty() && (first + 1 >= end || !SplitMember(words[first + 1].text, nextType, nextOp).ok()))
      return Status::Bad(type->name + " has no operation '" + opName + "'");
  }
  Object* receiver = nullptr;
  // Arguments follow the operation's name. In `call Type.Op 5` it is word 1 and they start at 2;
  // in `call Target Type.Op 5` it is word 2 and they start at 3, set at the end of the branch
  // below.
  std::size_t argStart = first + 1;
  if (!isStatic) {
    if (first + 1 >= end) return Usage("call [TARGET] Type.Operation [ARGS...]");
    // Overwrites whatever type and name the look at the first word left behind.
    Status s = SplitMember(words[first + 1].text, type, opName);
    if (!s.ok()) return s;
    GameObject* g = nullptr;
    s = ResolveTarget(words[first].text, g);
    if (!s.ok()) return s;
    s = Receiver(g, *type, receiver);
    if (!s.ok()) return s;
    ops.clear();
    // Searched on the receiver's own type, which may be derived from the type the script named.
    // The messages below go on using the named type.
    receiver->GetType().FindOperations(opName, ops);
    argStart = first + 2;
  }
  what = type->name + "." + opName;
  if (ops.empty()) {
    std::string all;
    for (const TypeInfo* x = type; x; x = x->base)
      for (const auto& o : x->operations) all += (all.empty() ? "" : ", ") + o.Signature();
    return Status::Bad(type->name + " has no operation '" + opName + "' (operations: " + (all.empty() ? "none" : all) + ")");
  }
  // All literals are parsed before an overload is chosen, since the choice depends on their kinds.
  // words[argStart] becomes args[0].
  std::vector<Literal> args(end - argStart);
  for (std::size_t i = argStart; i < end; ++i) {
    Status s = ParseLiteral(words[i], args[i - argStart]);
    if (!s.ok()) return s;
  }
  const OperationInfo* op = nullptr;
  Status s = PickOverload(what, ops, args, op);
  if (!s.ok()) return s;
  // The chosen overload's parameter types decide the conversion. It can still refuse a literal
  // that Fit accepted, and then the operation is not invoked.
  std::vector<Value> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    s = ToValue(args[i], op->params[i], values[i]);
    if (!s.ok()) return s;
  }
  std::string err;
  // `receiver` is still null here for a process-wide operation. `opOut` is set only after a
  // successful call, so callers must check the status before they use it.
  if (!op->invoke(receiver, values, result, err)) return Status::Bad(op->Signature() + ": " + err);
  opOut = op;
  return Status::Ok();
}

// The object's own Text wins over one further down, so a script can name a button and have its
// label checked.
engine::Text* TextOf(GameObject* g) {
  if (auto* t = g->GetComponent<engine::Text>()) return t;
  return g->GetComponentInChildren<engine::Text>(true);
}

}  // namespace

Interpreter::Interpreter(const Script& script, Host host) : script_(script), host_(std::move(host)) {}

// The first line that does not end ok stops the run, and its status gives the exit code. Later
// lines build on earlier ones, so going on would only report follow-on errors.
int Interpreter::Run() {
  for (std::size_t i = 0; i < script_.lines.size(); ++i) {
    const Line& l = script_.lines[i];
    Status s = Execute(l);
    if (!s.ok()) {
      *host_.err << script_.file << ":" << l.number << ": " << (s.kind == Status::Kind::Failed ? "failed" : "bad line")
                 << ": " << s.message << " (" << l.text << ")\n";
      return s.exitCode();
    }
    // Checked after each line, because a handler returns ok even when the game quit during it.
    if (quit_) {
      // A `quit` line may have lines after it, and the game may end itself on the last line; both
      // give 0. Ending earlier is a failure, since the rest was not checked: with 10 lines, a quit
      // during the seventh has i = 6 and reports 10 - 6 - 1 = 3 lines left.
      if (l.words[0].text == "quit" || i + 1 == script_.lines.size()) return 0;
      *host_.err << script_.file << ":" << l.number << ": failed: the game quit during this line; "
                 << script_.lines.size() - i - 1 << " later line(s) were not run (" << l.text << ")\n";
      return 1;
    }
  }
  return 0;
}

// Matches the first word against the known commands; a line without words does nothing and
// succeeds.
Status Interpreter::Execute(const Line& l) {
  const auto& w = l.words;
  if (w.empty()) return Status::Ok();
  const std::string& c = w[0].text;
  if (c == "wait") return Wait(l);
  if (c == "frames") {
    std::int64_t n = 0;
    if (w.size() != 2 || !ParseCount(w[1], n)) return Usage("frames N (a whole number, 0 or more)");
    return Frames(static_cast<int>(n));
  }
  if (c == "load") return Load(l);
  if (c == "quit") {
    if (w.size() != 1) return Usage("quit");
    // Only raises the flag; Run sees it once this line has returned and ends the script there.
    quit_ = true;
    return Status::Ok();
  }
  if (c == "tap") return Tap(l);
  if (c == "call") return Call(l, false);
  if (c == "key") return Key(l);
  if (c == "axis") return Axis(l);
  if (c == "pointer") return Pointer(l);
  if (c == "pad") return Pad(l);
  if (c == "pref") return Pref(l);
  if (c == "print") return PrintPref(l);
  if (c == "set") return Set(l);
  if (c == "expect") return Expect(l);
  if (c == "dump") return Dump(l);
  if (c == "screenshot") return Screenshot(l);
  if (c == "ads") return Ads(l);
  if (c == "app") return App(l);
  return Status::Bad("unknown command '" + c + "'");
}

// The one place where a script lets frames run. A quit comes back as ok with quit_ set, so a
// handler with more to do after its frames must test both the status and quit_, as Tap and Pad do.
Status Interpreter::Frames(int n) {
  if (n <= 0) return Status::Ok();
  // Frames go one at a time with the ad service's pending answers delivered before each:
  // its delays are wall-clock, and a script must play the same however fast frames run.
  for (int i = 0; i < n; ++i) {
    engine::AdService::DrainForTests();
    switch (host_.runFrames(1)) {
      case FrameResult::Ran: break;
      case FrameResult::Quit: quit_ = true; return Status::Ok();
      // Reaching the limit fails the line: it asked for more frames than the run may have, and
      // whatever follows would not be tested.
      case FrameResult::Limit: return Status::Fail(host_.frameLimitText.empty() ? "the frame limit was reached" : host_.frameLimitText);
    }
  }
  return Status::Ok();
}

Status Interpreter::Wait(const Line& l) {
  double s = 0;
  if (l.words.size() != 2 || !ParseNumber(l.words[1], s) || s < 0) return Usage("wait SECONDS (0 or more)");
  // Frames of the fixed step, whatever the time scale; the epsilon keeps 5 / (1/60) at 300.
  const double frames = std::ceil(s / host_.dt - 1e-9);
  // Tested while still a double, because casting a value outside the range of int is undefined;
  // 1e9 still fits a 32-bit int. At a step of 1/60, `wait 0.5` gives 30 frames and `wait 0.51`
  // rounds 30.6 up to 31.
  if (frames > 1e9) return Status::Bad("wait " + l.words[1].text + ": too long");
  return Frames(static_cast<int>(frames));
}

Status Interpreter::Load(const Line& l) {
  if (l.words.size() != 2) return Usage("load SCENE");
  const std::string& name = l.words[1].text;
  // Looked up first, so that an unknown name ends as a bad line that lists the scenes and the load
  // is not tried.
  if (!engine::SceneRegistry::Find(name)) {
    std::string names;
    for (const auto& d : engine::SceneRegistry::All()) names += (names.empty() ? "" : ", ") + d.name;
    return Status::Bad("no scene '" + name + "' (scenes: " + names + ")");
  }
  Engine::Current()->LoadSceneNow(name);
  return Status::Ok();
}

// Taps as a player would: finds the centre of the element, makes sure a pointer there would reach
// it, then sends a touch through the input system. Each obstacle gets its own message, so a failed
// tap says whether the element was hidden, off the screen or covered.
Status Interpreter::Tap(const Line& l) {
  if (l.words.size() != 2) return Usage("tap TARGET");
  GameObject* g = nullptr;
  Status s = ResolveTarget(l.words[1].text, g);
  if (!s.ok()) return s;
  if (!g->GetComponent<engine::RectTransform>() && !g->GetComponentInParent<engine::Canvas>(true))
    return Status::Bad(g->Path() + " is a 3D object, not a UI element: taps on 3D objects (picked through a "
                       "camera) are not supported yet");
  if (!g->activeInHierarchy()) return Status::Fail("cannot tap " + g->Path() + ": it is hidden");
  const engine::Rect r = engine::UiFrame::Of(g).WorldRect();
  const engine::Vector2 at = r.center();
  const std::string where = "(" + FormatNumber(at.x) + ", " + FormatNumber(at.y) + ")";
  // The right and top limits are exclusive: on a screen 1280 wide, x may run from 0 to just under
  // 1280.
  if (at.x < 0 || at.y < 0 || at.x >= engine::Screen::width || at.y >= engine::Screen::height)
    return Status::Fail("cannot tap " + g->Path() + ": its centre " + where + " is off the screen");
  engine::EventSystem* es = engine::EventSystem::current();
  std::vector<engine::RaycastResult> hits;
  es->RaycastAll(at, hits);
  // Only the first hit counts, as the one that would receive the touch.
  GameObject* top = hits.empty() ? nullptr : hits[0].gameObject.Get();
  if (!top) return Status::Fail("cannot tap " + g->Path() + ": nothing at " + where + " catches the pointer");
  // A hit on something inside the target is accepted, since a label or picture within a button
  // often catches the pointer in its place.
  if (top != g && !top->transform()->IsChildOf(g->transform()))
    return Status::Fail("cannot tap " + g->Path() + ": it is covered at " + where + " by " + top->Path());
  auto& in = Engine::Current()->System<engine::InputSystem>();
  in.QueueTouch(kTapFinger, engine::TouchPhase::Began, at);
  // The press gets a frame of its own before the release is queued, so the game sees the finger
  // down. If that frame fails or quits the game, no release is sent.
  s = Frames(1);
  if (!s.ok() || quit_) return s;
  in.QueueTouch(kTapFinger, engine::TouchPhase::Ended, at);
  return Frames(1);
}

// Serves both `call` and `expect call`. The second form has one more word in front and the wanted
// value at the end: in `expect call Type.Op 3 7` there are 5 words, so first = 2, end = 4, the
// argument is 3 and the wanted result 7.
Status Interpreter::Call(const Line& l, bool expectResult) {
  const auto& w = l.words;
  std::size_t first = expectResult ? 2 : 1;
  std::size_t end = expectResult ? w.size() - 1 : w.size();
  if (expectResult && w.size() < 4) return Usage("expect call [TARGET] Type.Operation [ARGS...] VALUE");
  Value result;
  const OperationInfo* op = nullptr;
  std::string what;
  Status s = DoCall(w, first, end, result, op, what);
  if (!s.ok() || !expectResult) return s;
  // The operation has already run when this is found out, because the overload, and with it the
  // result type, is known only from DoCall.
  if (op->result.kind == ValueKind::None) return Status::Bad(op->Signature() + " returns nothing to compare");
  Literal want;
  s = ParseLiteral(w.back(), want);
  if (!s.ok()) return s;
  bool match = false;
  s = Matches(result, want, op->result, match);
  if (!s.ok()) return s;
  if (!match) return Status::Fail(what + " returned " + PrintValue(result) + ", expected " + want.source);
  return Status::Ok();
}

// Queues the key change and runs no frame itself, so several keys can change together before the
// next `frames` or `wait`.
Status Interpreter::Key(const Line& l) {
  const auto& w = l.words;
  if (w.size() != 3) return Usage("key NAME press|down|up");
  engine::KeyCode k;
  if (!engine::ParseKeyName(w[1].text, k)) return Status::Bad("unknown key '" + w[1].text + "'");
  auto& in = Engine::Current()->System<engine::InputSystem>();
  const std::string& a = w[2].text;
  if (a == "press") {
    // The input system holds the release back a frame, so the key is down for exactly one.
    in.QueueKey(k, true);
    in.QueueKey(k, false);
  } else if (a == "down" || a == "up") {
    in.QueueKey(k, a == "down");
  } else {
    return Usage("key NAME press|down|up");
  }
  return Status::Ok();
}

Status Interpreter::Axis(const Line& l) {
  double v = 0;
  if (l.words.size() != 3 || !ParseNumber(l.words[2], v)) return Usage("axis NAME VALUE");
  // Queued under the script's own source, apart from the keys and the gamepad. The name goes
  // through as written and is not checked here.
  Engine::Current()->System<engine::InputSystem>().QueueAxisSource(engine::kScriptSource, l.words[1].text,
                                                                   static_cast<float>(v));
  return Status::Ok();
}

Status Interpreter::Pointer(const Line& l) {
  const auto& w = l.words;
  double x = 0, y = 0;
  if (w.size() != 4 || !ParseNumber(w[1], x) || !ParseNumber(w[2], y)) return Usage("pointer X Y down|up|move");
  const std::string& a = w[3].text;
  // The action is checked before anything is queued, so a bad line does not move the pointer.
  if (a != "down" && a != "up" && a != "move") return Usage("pointer X Y down|up|move");
  auto& in = Engine::Current()->System<engine::InputSystem>();
  // The move goes in ahead of the button, so that a press or release belongs to the new position.
  in.QueueMouseMove({static_cast<float>(x), static_cast<float>(y)});
  if (a != "move") in.QueueMouseButton(0, a == "down");
  return Status::Ok();
}

// Plays a gamepad that exists only for the script. pad_ holds it from `pad plug` to `pad unplug`,
// and buttons and axes need it to be there.
Status Interpreter::Pad(const Line& l) {
  const auto& w = l.words;
  constexpr const char* kUsage = "pad plug|unplug | pad BUTTON press|down|up | pad AXIS VALUE";
  auto& in = Engine::Current()->System<engine::InputSystem>();
  if (w.size() == 2 && (w[1].text == "plug" || w[1].text == "unplug")) {
    const bool plug = w[1].text == "plug";
    // Equality means the pad is already in the state asked for: plugging in while pad_ is set, or
    // unplugging while it is empty.
    if (plug == pad_.has_value()) return Status::Fail(std::string("the script's gamepad is ") + (plug ? "already" : "not") + " plugged in");
    if (plug) {
      pad_.emplace("script gamepad");
    } else {
      // Unplug needs the pad object, so it has to come before reset, which destroys it.
      pad_->Unplug(in);
      pad_.reset();
    }
    // Changes the count by one instead of setting it, so gamepads counted from elsewhere stay
    // counted.
    in.SetGamepadCount(in.gamepadCount() + (plug ? 1 : -1));
    return Status::Ok();
  }
  if (w.size() != 3) return Usage(kUsage);
  engine::PadButton button;
  engine::PadAxis axis;
  const bool isButton = engine::ParsePadButton(w[1].text, button);
  // The axis name is tried only when the word is no button. Past this check exactly one of
  // `button` and `axis` has been filled in, and isButton tells which.
  if (!isButton && !engine::ParsePadAxis(w[1].text, axis))
    return Status::Bad("unknown gamepad button or axis '" + w[1].text +
                       "' (A B X Y Back Start LeftStick RightStick LeftShoulder RightShoulder DPadUp DPadDown DPadLeft "
                       "DPadRight; LeftX LeftY RightX RightY LeftTrigger RightTrigger)");
  // Comes after the name check, so a misspelt button is reported as such even with no pad plugged
  // in.
  if (!pad_) return Status::Fail("no gamepad is plugged in (pad plug first)");
  if (isButton) {
    const std::string& a = w[2].text;
    if (a == "press") {
      // A d-pad's axis has no held-back release as keys do: the line runs the frame it is
      // down in.
      pad_->Button(in, button, true);
      // When the frame fails or the game quits in it, the line ends here and the release is not
      // sent.
      if (Status s = Frames(1); !s.ok() || quit_) return s;
      pad_->Button(in, button, false);
    } else if (a == "down" || a == "up") {
      pad_->Button(in, button, a == "down");
    } else {
      return Usage(kUsage);
    }
    return Status::Ok();
  }
  double v = 0;
  if (!ParseNumber(w[2], v)) return Usage(kUsage);
  pad_->Axis(in, axis, static_cast<float>(v));
  return Status::Ok();
}

Status Interpreter::Pref(const Line& l) {
  const auto& w = l.words;
  std::int64_t v = 0;
  Literal lit;
  if (w.size() != 4 || !ParseLiteral(w[3], lit).ok() || lit.kind != Literal::Kind::Int)
    return Usage("pref set KEY VALUE (a whole number)");
  v = lit.i;
  // Literals hold 64 bits but the store is given an int. 2147483647 is accepted; 2147483648 is
  // refused here, where the cast below would change its value.
  if (v < INT32_MIN || v > INT32_MAX) return Status::Bad("pref set: " + w[3].text + " does not fit an int");
  engine::PlayerPrefs::SetInt(w[2].text, static_cast<int>(v));
  return Status::Ok();
}

Status Interpreter::PrintPref(const Line& l) {
  if (l.words.size() != 3) return Usage("print pref KEY");
  const std::string& key = l.words[2].text;
  // HasKey is asked first because GetInt's default of 0 could not be told from a stored 0.
  if (engine::PlayerPrefs::HasKey(key)) *host_.out << key << "=" << engine::PlayerPrefs::GetInt(key, 0) << "\n";
  else *host_.out << key << " absent\n";
  // Flushed at once, so a program reading the output sees the line while the script is still
  // running.
  host_.out->flush();
  return Status::Ok();
}

Status Interpreter::Set(const Line& l) {
  const auto& w = l.words;
  if (w.size() != 3 && w.size() != 4) return Usage("set [TARGET] Type.field VALUE");
  // The field and the value are counted from the end of the line, so only the target depends on
  // which form was written.
  const Token* target = w.size() == 4 ? &w[1] : nullptr;
  FieldRef f;
  Status s = ParseFieldRef(w[w.size() - 2], f);
  if (!s.ok()) return s;
  // What the field itself rules out is settled before the target is looked up, so these errors do
  // not depend on the state of the scene.
  if (!f.field->set) return Status::Bad(f.type->name + "." + f.field->name + " is read-only");
  if (f.field->type.kind == ValueKind::Template) return Status::Bad("a template field cannot be set by a script");
  Object* holder = nullptr;
  s = FieldHolder(target, f, holder);
  if (!s.ok()) return s;
  Literal lit;
  s = ParseLiteral(w.back(), lit);
  if (!s.ok()) return s;
  Value v;
  s = ToValue(lit, FieldType(f), v);
  if (!s.ok()) return s;
  // The setter takes the whole field, so one entry is changed by reading the list, replacing the
  // entry and writing all of it back. Setting [1] to 9 in a list of 4, 5, 6 hands the setter 4, 9,
  // 6.
  if (f.index >= 0) {
    Value whole = f.field->get(holder);
    if (f.index >= static_cast<int>(whole.list.size()))
      return Status::Fail(f.text + ": the list has " + std::to_string(whole.list.size()) + " entries, no [" +
                          std::to_string(f.index) + "]");
    whole.list[static_cast<std::size_t>(f.index)] = v;
    v = whole;
  }
  std::string err;
  // The setter can refuse a value of the right type; its reason then goes into the message.
  if (!f.field->set(holder, v, err)) return Status::Bad(f.type->name + "." + f.field->name + ": " + err);
  return Status::Ok();
}

// Reads its words from the end of the line as Set does, with one more in front for `field`. The
// literal is compared by the type of the list entry when an index is given.
Status Interpreter::ExpectField(const Line& l) {
  const auto& w = l.words;
  if (w.size() != 4 && w.size() != 5) return Usage("expect field [TARGET] Type.field VALUE");
  const Token* target = w.size() == 5 ? &w[2] : nullptr;
  FieldRef f;
  Status s = ParseFieldRef(w[w.size() - 2], f);
  if (!s.ok()) return s;
  if (f.field->type.kind == ValueKind::Template) return Status::Bad("a template field cannot be compared by a script");
  Object* holder = nullptr;
  s = FieldHolder(target, f, holder);
  if (!s.ok()) return s;
  Value found;
  s = ReadField(f, holder, found);
  if (!s.ok()) return s;
  Literal want;
  s = ParseLiteral(w.back(), want);
  if (!s.ok()) return s;
  bool match = false;
  s = Matches(found, want, FieldType(f), match);
  if (!s.ok()) return s;
  if (!match) return Status::Fail(f.text + ": expected " + want.source + ", found " + PrintValue(found));
  return Status::Ok();
}

Status Interpreter::Expect(const Line& l) {
  const auto& w = l.words;
  const std::string& what = w[1].text;
  if (what == "scene") {
    if (w.size() != 3) return Usage("expect scene NAME");
    const std::string& found = Engine::Current()->activeScene().name();
    if (found != w[2].text) return Status::Fail("expected scene " + w[2].text + ", found " + found);
    return Status::Ok();
  }
  if (what == "pref") {
    if (w.size() != 4) return Usage("expect pref KEY VALUE|absent");
    const std::string& key = w[2].text;
    const bool has = engine::PlayerPrefs::HasKey(key);
    const std::string found = has ? std::to_string(engine::PlayerPrefs::GetInt(key, 0)) : "absent";
    // Only the bare word means that the key must not exist; in quotes it falls through to the
    // number check and is refused.
    if (!w[3].quoted && w[3].text == "absent") {
      if (has) return Status::Fail(key + ": expected absent, found " + found);
      return Status::Ok();
    }
    Literal lit;
    if (!ParseLiteral(w[3], lit).ok() || lit.kind != Literal::Kind::Int) return Usage("expect pref KEY VALUE|absent");
    // The stored int is widened to 64 bits for the comparison, so a literal too large for an int
    // simply does not match instead of wrapping round to one that does.
    if (!has || engine::PlayerPrefs::GetInt(key, 0) != lit.i)
      return Status::Fail(key + ": expected " + w[3].text + ", found " + found);
    return Status::Ok();
  }
  if (what == "text") {
    if (w.size() != 4) return Usage("expect text TARGET \"TEXT\"");
    GameObject* g = nullptr;
    Status s = ResolveTarget(w[2].text, g);
    if (!s.ok()) return s;
    engine::Text* t = TextOf(g);
    if (!t) return Status::Fail(g->Path() + " has no Text");
    // The whole text has to be equal, including case and spaces.
    if (t->text != w[3].text) return Status::Fail(g->Path() + ": expected text " + Quote(w[3].text) + ", found " + Quote(t->text));
    return Status::Ok();
  }
  if (what == "shown") {
    bool want = false;
    if (w.size() != 4 || !ParseBoolWord(w[3], want)) return Usage("expect shown TARGET true|false");
    GameObject* g = nullptr;
    Status s = ResolveTarget(w[2].text, g);
    if (!s.ok()) return s;
    // Compares the active state only. An element that is covered or off the screen can still count
    // as shown; Tap tests for those.
    if (g->activeInHierarchy() != want)
      return Status::Fail(g->Path() + ": expected shown " + Shown(want) + ", found " + Shown(g->activeInHierarchy()));
    return Status::Ok();
  }
  if (what == "enabled") {
    bool want = false;
    if (w.size() != 5 || !ParseBoolWord(w[4], want)) return Usage("expect enabled TARGET Type true|false");
    const TypeInfo* type = engine::TypeRegistry::Find(w[3].text);
    if (!type) return Status::Bad("unknown type '" + w[3].text + "'");
    // Found by name like any registered field, so the check works for each type that registers one
    // called enabled.
    const FieldInfo* f = type->FindField("enabled");
    if (!f) return Status::Bad(type->name + " has no enabled state");
    GameObject* g = nullptr;
    Status s = ResolveTarget(w[2].text, g);
    if (!s.ok()) return s;
    Object* c = nullptr;
    s = Receiver(g, *type, c);
    if (!s.ok()) return s;
    Value v = f->get(c);
    if (v.b != want)
      return Status::Fail(g->Path() + " " + type->name + ": expected enabled " + Shown(want) + ", found " + Shown(v.b));
    return Status::Ok();
  }
  if (what == "field") return ExpectField(l);
  if (what == "log") {
    if (w.size() != 3) return Usage("expect log \"TEXT\"");
    if (!host_.log) return Status::Bad("this run keeps no log to check");
    const auto& lines = host_.log->lines();
    // A match moves the cursor past itself, which also uses up the lines before it. With A, B, C
    // in the log, expecting B puts the cursor at 2; C can still be found after that, A cannot. A
    // failed search leaves the cursor where it was.
    for (std::size_t i = logCursor_; i < lines.size(); ++i) {
      if (lines[i] == w[2].text) {
        logCursor_ = i + 1;
        return Status::Ok();
      }
    }
    // When the cursor is at the end, the last line was used up by an earlier check, so the message
    // says none instead of showing it.
    std::string last = lines.size() > logCursor_ ? Quote(lines.back()) : std::string("none");
    return Status::Fail("expected the log line " + Quote(w[2].text) + ", found none among " +
                        std::to_string(lines.size() - logCursor_) + " new line(s) (the last: " + last + ")");
  }
  if (what == "timescale") {
    double v = 0;
    if (w.size() != 3 || !ParseNumber(w[2], v)) return Usage("expect timescale VALUE");
    if (!NumbersMatch(engine::Time::timeScale, v))
      return Status::Fail("expected time scale " + w[2].text + ", found " + FormatNumber(engine::Time::timeScale));
    return Status::Ok();
  }
  if (what == "opened") {
    if (w.size() != 3) return Usage("expect opened \"ADDRESS\"");
    // There is no cursor here: any address in the list counts, and the same one can be expected
    // again.
    for (const auto& a : engine::Application::openedURLs())
      if (a == w[2].text) return Status::Ok();
    std::string all;
    for (const auto& a : engine::Application::openedURLs()) all += (all.empty() ? "" : ", ") + Quote(a);
    return Status::Fail("expected " + Quote(w[2].text) + " to have been opened; opened: " + (all.empty() ? "none" : all));
  }
  if (what == "call") return Call(l, true);
  if (what == "report") return ExpectReport(l);
  return Status::Bad("unknown check 'expect " + what + "'");
}

Status Interpreter::Dump(const Line& l) {
  if (l.words.size() > 2) return Usage("dump [TARGET]");
  // Stays null when no target is given, which makes DumpJson write every loaded tree.
  GameObject* g = nullptr;
  if (l.words.size() == 2) {
    Status s = ResolveTarget(l.words[1].text, g);
    if (!s.ok()) return s;
  }
  *host_.out << DumpJson(g) << "\n";
  host_.out->flush();
  return Status::Ok();
}

Status Interpreter::Screenshot(const Line& l) {
  if (l.words.size() != 2 || l.words[1].text.empty()) return Usage("screenshot FILE");
  // Counts as success, so one script can run with and without a window; the log notes that no
  // picture was made.
  if (engine::Application::isHeadless) {
    engine::Debug::Log("screenshot " + l.words[1].text + ": not taken, nothing is drawn in a headless run");
    return Status::Ok();
  }
  if (!engine::render::SaveScreenshot(l.words[1].text))
    return Status::Fail("screenshot " + l.words[1].text + " was not saved (the log says why)");
  return Status::Ok();
}

Status Interpreter::Ads(const Line& l) {
  const auto& w = l.words;
  const std::string& what = w[1].text;
  engine::AdServiceConfig& config = engine::AdService::Config();
  if (what == "earn" || what == "close") {
    if (w.size() != 2) return Usage("ads earn|close");
    // These two act on an ad that is on show now and fail if there is none, while the other forms
    // only change how the service will answer.
    if (what == "earn") {
      if (!engine::AdService::EarnReward()) return Status::Fail("no rewarded ad is playing to earn its reward");
    } else if (!engine::AdService::Close()) {
      return Status::Fail("no full-screen ad covers the game to close");
    }
    return Status::Ok();
  }
  if (what == "consent") {
    const char* usage = "ads consent required|notrequired|error";
    if (w.size() != 3 || w[2].quoted) return Usage(usage);
    const std::string& v = w[2].text;
    if (v == "error") {
      // Leaves the required setting as it was; only the error is added.
      config.SetConsentUpdateError("Consent information could not be updated.");
    } else if (v == "required" || v == "notrequired") {
      // Clears an error set by an earlier line, which would otherwise stay in force beside the new
      // answer.
      config.SetConsentUpdateError("");
      config.SetConsentRequired(v == "required");
    } else {
      return Usage(usage);
    }
    return Status::Ok();
  }
  const char* usage = "ads banner|interstitial|rewarded|appopen fill|nofill";
  // The last word is checked before the kind of ad, so the comparison with `fill` further down
  // leaves `nofill` as the only other case.
  if (w.size() != 3 || w[2].quoted || (w[2].text != "fill" && w[2].text != "nofill")) return Usage(usage);
  engine::AdKind kind = engine::AdKind::Banner;
  if (what == "banner") kind = engine::AdKind::Banner;
  else if (what == "interstitial") kind = engine::AdKind::Interstitial;
  else if (what == "rewarded") kind = engine::AdKind::Rewarded;
  else if (what == "appopen") kind = engine::AdKind::AppOpen;
  else return Usage(usage);
  config.SetFill(kind, w[2].text == "fill");
  return Status::Ok();
}

Status Interpreter::App(const Line& l) {
  if (l.words.size() != 2) return Usage("app pause|resume");
  engine::Application::SetPaused(l.words[1].text == "pause");
  return Status::Ok();
}

Status Interpreter::ExpectReport(const Line& l) {
  const auto& w = l.words;
  engine::AnalyticsService service = engine::AnalyticsService::Event;
  // Stays empty for an event, and the search then skips the status comparison.
  std::optional<engine::ProgressionStatus> status;
  std::string text;
  if (w.size() == 5 && !w[2].quoted && w[2].text == "progression") {
    service = engine::AnalyticsService::Progression;
    status = engine::ParseProgressionStatus(w[3].text);
    if (!status || w[3].quoted) return Status::Bad("unknown progression status '" + w[3].text + "' (start, complete, fail)");
    text = w[4].text;
  } else if (w.size() == 4 && !w[2].quoted && w[2].text == "event") {
    text = w[3].text;
  } else {
    return Usage("expect report progression STATUS \"TEXT\" | expect report event \"TEXT\"");
  }
  // Holds only the reports after the cursor, so index 0 is the first one not yet used up.
  const auto reports = engine::AnalyticsReports::ReportsSince(reportCursor_);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const auto& r = reports[i];
    if (r.service != service || r.name != text) continue;
    if (status && r.status != *status) continue;
    // The index counts from the cursor, so it is added and not assigned: with the cursor at 4, a
    // match at i = 2 moves it to 7. As with the log, the reports passed over are used up too, and
    // a failed search moves nothing.
    reportCursor_ += i + 1;
    return Status::Ok();
  }
  std::string last = reports.empty() ? std::string("none") : Quote(reports.back().name);
  return Status::Fail("expected the report " + w[2].text + (status ? std::string(" ") + w[3].text : "") + " " +
                      Quote(text) + ", found none among " + std::to_string(reports.size()) +
                      " new report(s) (the last: " + last + ")");
}

}  // namespace app::script
