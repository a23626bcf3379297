// The menu scene: a 3D showroom behind the main menu, robot selection, mode and category
// selection with their unlock offers, the level list, daily rewards, the video offers, the
// rate / more games / privacy / exit dialog and the loading screen.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/art/mesh_builder.h"
#include "content/art/showroom_art.h"
#include "content/audio/sound_bank.h"
#include "content/robots/robot_kit.h"
#include "content/scenes/frontend_scenes.h"
#include "content/scenes/settings_scene.h"
#include "content/scenes/ui_builders.h"
#include "frontend/daily_reward_payout.h"
#include "frontend/main_menu_manager.h"
#include "frontend/player_selection.h"
#include "frontend/pop_up_manager.h"
#include "frontend/presentation/on_object_click.h"
#include "frontend/presentation/single_characotr_display.h"
#include "frontend/presentation/small_components.h"
#include "frontend/presentation/spinners.h"
#include "frontend/screen_resolution_handler.h"
#include "kits/dailyreward/daily_reward.h"
#include "kits/uianim/ui_animation.h"
#include "level/progress/progress.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scenes/scene.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/reward_manager.h"

namespace content {

// The operation names here are the ones the buttons are bound to further down, as in
// "SurvivalMenu.OpenSurvival". Renaming one means changing those strings too, which the compiler
// does not check.
FS_REGISTER(SurvivalMenu) {
  t.Field("menu", &SurvivalMenu::menu);
  t.Op("OpenSurvival", &SurvivalMenu::OpenSurvival);
  t.Op("PickCategory", &SurvivalMenu::PickCategory);
}

// Unlocked means a saved value of exactly 1; a value never saved reads as 0 and so as locked. When
// open, the mode buttons give way to the category buttons on the same screen, and no mode is
// started until a category is picked.
void SurvivalMenu::OpenSurvival() {
  MainMenuManager* m = menu.Get();
  if (!m) return;
  if (ProgressStore::Get(ProgressStore::UnlockSurvivalMode, 0) == 1) {
    if (m->ModeBtns) m->ModeBtns->SetActive(false);
    if (m->CategoryBtns) m->CategoryBtns->SetActive(true);
  } else {
    m->onSelectMode(2);  // locked: shows the unlock offer
  }
}

// Takes the zero-based category, 0 to 3, and ignores other values. Categories 0 and 1 are open
// from the start; 2 depends on UnlockAdvanceMode1 and 3 on UnlockAdvanceMode2. The category is
// selected first even when it is locked, but survival starts just for an open one: index 2 with a
// saved 0 stops after selectCategory.
void SurvivalMenu::PickCategory(int index) {
  MainMenuManager* m = menu.Get();
  if (!m || index < 0 || index > 3) return;
  m->selectCategory(index);
  const bool open = index < 2 || ProgressStore::Get(index == 2 ? ProgressStore::UnlockAdvanceMode1
                                                               : ProgressStore::UnlockAdvanceMode2,
                                                    0) == 1;
  if (open) m->onSelectMode(2);
}

FS_REGISTER(LockedLook) {
  t.Field("unlockKey", &LockedLook::unlockKey);
  t.Field("lockMark", &LockedLook::lockMark);
  t.Field("face", &LockedLook::face);
  t.Field("openColor", &LockedLook::openColor);
  t.Field("lockedColor", &LockedLook::lockedColor);
  t.Op("IsLocked", &LockedLook::IsLocked);
}

// Everything but a saved 1 counts as locked, including a key that was never saved.
bool LockedLook::IsLocked() const { return ProgressStore::Get(unlockKey, 0) != 1; }

void LockedLook::OnEnable() { Refresh(); }
// Late, so that an unlock bought by a tap this frame is drawn unlocked this frame.
void LockedLook::LateUpdate() { Refresh(); }

// Runs on enable and every frame, but touches the face and the lock mark just when the state
// changes. A colour set on the face from elsewhere therefore stays until the next lock or unlock.
void LockedLook::Refresh() {
  const bool locked = IsLocked();
  // shownLocked_ starts empty, and an empty optional equals neither true nor false, so the first
  // call always goes on to apply the look.
  if (locked == shownLocked_) return;
  shownLocked_ = locked;
  if (engine::Image* f = face.Get()) f->color = locked ? lockedColor : openColor;
  if (engine::GameObject* m = lockMark.Get()) m->SetActive(locked);
}

FS_REGISTER(PointerNudge) {
  t.Field("distance", &PointerNudge::distance);
  t.Field("period", &PointerNudge::period);
}

// The resting x is read on the first enable alone. The element may be hidden in the middle of a
// swing, and reading it again would make that point the new home and let the pointer wander.
// Resetting the time starts each showing from home.
void PointerNudge::OnEnable() {
  auto* rt = engine::RectTransform::Of(gameObject());
  if (!placed_) home_ = rt->anchoredPosition.x;
  placed_ = true;
  time_ = 0;
}

void PointerNudge::Update() {
  time_ += engine::Time::unscaledDeltaTime;
  // One full sine wave per period. With the defaults, 0.225 s gives a phase of 1 and x is home +
  // 14; 0.675 s gives -1 and x is home - 14. The lower limit of 0.05 keeps a zero or negative
  // period from breaking the division.
  const float phase = std::sin(time_ * 6.2831853f / std::max(period, 0.05f));
  // Set from home_ each time and not added to the current x, so errors do not build up. The y
  // position is left alone.
  engine::RectTransform::Of(gameObject())->anchoredPosition.x = home_ + distance * phase;
}

FS_REGISTER(RewardOffer) {
  t.Field("WatchVideoPannel", &RewardOffer::WatchVideoPannel);
  t.Op("Open", &RewardOffer::Open);
  t.Op("Watch", &RewardOffer::Watch);
  t.Op("Close", &RewardOffer::Close);
}

// Hands over the panel if a reward component exists by now; if none does, Open makes up for it
// later.
void RewardOffer::Start() {
  if (RewardManager* r = RewardManager::instance.Get()) r->WatchVideoPannel = WatchVideoPannel;
}

void RewardOffer::Open() {
  if (RewardManager* r = RewardManager::instance.Get()) {
    // A menu loaded before the reward component came (or after another scene took the
    // panel) hands its own panel over now.
    if (!r->WatchVideoPannel) r->WatchVideoPannel = WatchVideoPannel;
    r->WatchvideoYes();
  }
}
void RewardOffer::Watch() {
  if (RewardManager* r = RewardManager::instance.Get()) r->playVideo();
}
void RewardOffer::Close() {
  if (RewardManager* r = RewardManager::instance.Get()) r->WatchvideoNo();
}

namespace {

using namespace build;
using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Value;
using engine::Vector2;
using engine::Vector3;

// ---- settings of this build ----------------------------------------------------------
constexpr int kStartingCoins = 500;
// The prices are used in three places: the tile's price tag, the text of the unlock offer and the
// amount given to the manager. Taking all three from these constants keeps what is shown equal to
// what is charged.
constexpr int kSurvivalModePrice = 5000;  // coins
// Categories are counted from zero in these notes. The player sees category 2 as CATEGORY 3 and
// category 3 as CATEGORY 4, while the price and panel names count the paid ones as 1 and 2.
constexpr int kCategory1Price = 100;      // diamonds, category 2
constexpr int kCategory2Price = 200;      // diamonds, category 3
// Robot 4 is sold for diamonds, the others for coins; robot 0 is free.
constexpr std::array<int, 6> kRobotPrices = {0, 2000, 5000, 10000, 150, 20000};
constexpr const char* kMoreGamesLink = "https://example.org/formshift/more-games";
// The store's details page of an app; rating appends this app's identifier. A web page, so
// that a desktop's browser can open it.
constexpr const char* kStoreDetailsLink = "https://example.org/formshift/store/details?id=";
// What the daily rewards kit lists per day: the tiles show it, the double reward pays it.
constexpr std::array<int, 7> kDailyAmounts = {1000, 50, 2000, 100, 2000, 50000, 50000};
// The page count comes from a whole-number division, so this must be a multiple of kLevelsPerPage;
// levels left over would get no page and no button.
constexpr int kLevels = 80;
constexpr int kPages = kLevels / MainMenuManager::kLevelsPerPage;

// The position in this list is the mode number passed to onSelectMode, so the order must not
// change on its own. Mode 2, survival, is also treated specially in BuildModeSelection. These are
// the object names; kModeLabels has the visible text in the same order.
const std::array<const char*, 5> kModeNames = {"CAREER", "ROCKET LAUNCHER", "SURVIVAL", "SHOOTER", "ARMED CAR"};
// What the mode buttons say, on the lines each is meant to have.
const std::array<const char*, 5> kModeLabels = {"CAREER", "ROCKET\nLAUNCHER", "SURVIVAL", "SHOOTER", "ARMED CAR"};

// Wraps an object as an argument for Bind, mostly to tell UnlockModeNo which panel to close.
Value Obj(engine::Object* o) { return Value::ObjectRef(o); }

// Darker or lighter, still opaque.
Color Shade(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// A robot's paint in the showroom: its launcher body's colour, a little brighter, so all its
// forms match.
Color RobotPaint(int robot) { return art::Shade(robots::Design(robot).paint, 1.25f); }

// ---- the 3D showroom -----------------------------------------------------------------

GameObject* MakeShape(const std::string& name, GameObject* parent, std::shared_ptr<engine::Mesh> mesh, Vector3 pos,
                      Color colour) {
  // With a null parent the shape is a scene root. The material carries the shape's name, and
  // meshes that bring their own vertex colours are given white so that those show unchanged.
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->transform()->SetLocalPosition(pos);
  g->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create(name, colour));
  return g;
}

GameObject* MakeBox(const std::string& name, GameObject* parent, Vector3 pos, Vector3 size, Color colour) {
  return MakeShape(name, parent, engine::Mesh::Box(size), pos, colour);
}

// A glowing effect or light, hidden until a tap shows it.
GameObject* MakeGlow(const std::string& name, GameObject* parent, Vector3 pos, float radius, Color colour) {
  GameObject* g = MakeShape(name, parent, engine::Mesh::Sphere(radius), pos, colour);
  // MakeShape has just given this shape its own named material, which is changed here to be unlit
  // and to add its colour to what lies behind, so the glow looks the same from any side of the
  // sun.
  auto* m = g->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  m->lit = false;
  m->blend = engine::Material::Blend::Additive;
  g->SetActive(false);
  return g;
}

// A tappable shape: the box collider catches the tap, and `reaction` tells OnObjectClick how to
// answer it. Pass the size the mesh was built with, or the area that can be tapped will not match
// what is seen. The audio source stays silent until it is told to play.
OnObjectClick* MakeExhibit(const std::string& name, GameObject* parent, Vector3 pos, Vector3 size,
                           std::shared_ptr<engine::Mesh> mesh, int reaction, std::shared_ptr<engine::AudioClip> clip) {
  GameObject* g = MakeShape(name, parent, std::move(mesh), pos, Color::white);  // colours in the vertices
  g->AddComponent<engine::BoxCollider>()->SetSize(size);
  auto* audio = g->AddComponent<engine::AudioSource>();
  audio->playOnAwake = false;
  auto* click = g->AddComponent<OnObjectClick>();
  click->CurrentPlayer = reaction;
  click->audioClip = std::move(clip);
  return click;
}

// What an exhibit's "animate" trigger plays: a squash and a stretch, whatever its size.
std::shared_ptr<const engine::AnimatorController> ReactionController() {
  // Built on the first call and then shared by the mech, the drone and the robot, so a change to
  // it affects all three.
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "ShowroomReaction";
    c->AddParameter("animate", engine::AnimatorParameterType::Trigger);
    auto clip = std::make_shared<engine::AnimationClip>("Bounce", 0.5f, false);
    // The empty path means the animated object itself. The keys are absolute scales around one,
    // which suits exhibits because their size is built into the mesh and their own scale stays at
    // one.
    clip->AddTrack("", engine::TrackProperty::LocalScale,
                   {{0.0f, Vector3::one},
                    {0.15f, Vector3(1.12f, 0.85f, 1.12f)},
                    {0.32f, Vector3(0.92f, 1.18f, 0.92f)},
                    {0.5f, Vector3::one}});
    // At rest the exhibit keeps its own size, also when the bounce is left between keys.
    auto rest = std::make_shared<engine::AnimationClip>("Rest", 1, true);
    rest->AddTrack("", engine::TrackProperty::LocalScale, {{0.0f, Vector3::one}, {1.0f, Vector3::one}});
    c->baseLayer().AddState("Idle", rest);
    // An exit time of 1 lets the whole 0.5 s clip play before the state returns to Idle.
    c->baseLayer().AddState("Bounce", clip).AddTransition("Idle").ExitTime(1);
    c->baseLayer().AddAnyStateTransition("Bounce").If("animate");
    return c;
  }();
  return controller;
}

// Put this only on objects whose scale is one, since both clips write the scale. The crane and the
// truck go without it: they answer with sparks and lights alone.
void Animate(OnObjectClick* exhibit) { exhibit->gameObject()->AddComponent<engine::Animator>()->SetController(ReactionController()); }

// What the rest of the menu needs from the showroom: the root for the manager, and for robot
// selection the three renderers it repaints and the launcher bodies, where entry i belongs to
// robot i.
struct Showroom {
  GameObject* root = nullptr;
  engine::Renderer* robot = nullptr;
  engine::Renderer* car = nullptr;
  engine::Renderer* jet = nullptr;
  std::vector<engine::Ref<GameObject>> launchers;
};

Showroom BuildShowroom() {
  Showroom s;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>()->backgroundColor = Color(0.35f, 0.50f, 0.70f, 1);
  // The position has to be set before LookAt, which works out the direction from it. From a height
  // of 3 and 10 back, looking at a height of 1.2 tilts the camera about 10 degrees down.
  cam->transform()->SetPosition({0, 3, -10});
  cam->transform()->LookAt(Vector3(0, 1.2f, 0));

  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<engine::Light>();
  sun->transform()->SetEulerAngles({50, -30, 0});

  // The exhibits and the hall hang under this root, so they can be switched together. The camera
  // and the sun stand outside it and are not affected.
  s.root = GameObject::Create("CityScene");
  MakeShape("Hall", s.root, art::ShowroomHallMesh(), {0, 0, 0}, Color::white);

  // The crane lights its sparks for 1.5 s; the truck blinks its lights; the mech and the
  // drone play their reaction with a puff.
  const Vector3 craneSize{1, 5, 1};
  // The y position is half the height, so the crane's box reaches from the floor at 0 up to 5. The
  // truck and the mech are placed by the same rule; a new size needs a new y.
  OnObjectClick* crane = MakeExhibit("Crane", s.root, {-6, 2.5f, 3}, craneSize, art::CraneMesh(craneSize), 1,
                                     content::audio::Clip("CraneWinch"));
  // Parented to the exhibit, so the offset is measured from the crane's centre and not from the
  // room's.
  crane->Particels = MakeGlow("Sparks", crane->gameObject(), {-2.4f, 1.0f, 0}, 0.5f, Color(1, 0.6f, 0.1f, 1));

  const Vector3 truckSize{2.4f, 1.6f, 1.4f};
  OnObjectClick* truck = MakeExhibit("Truck", s.root, {-3.4f, 0.8f, 2.4f}, truckSize, art::TruckMesh(truckSize), 2,
                                     content::audio::Clip("TruckHorn"));
  // The truck fills the `lights` list where the other exhibits set a single `Particels` object.
  truck->lights = {MakeGlow("LightL", truck->gameObject(), {-0.85f, 0.1f, -0.72f}, 0.16f, Color(1, 1, 0.7f, 1)),
                   MakeGlow("LightR", truck->gameObject(), {-0.55f, 0.75f, -0.3f}, 0.16f, Color(1, 0.8f, 0.2f, 1))};

  const Vector3 mechSize{1.4f, 2.8f, 1};
  OnObjectClick* mech = MakeExhibit("Mech", s.root, {3.6f, 1.4f, 2.4f}, mechSize, art::MechMesh(mechSize), 0,
                                    content::audio::Clip("MechStomp"));
  mech->Particels = MakeGlow("Steam", mech->gameObject(), {0, 1.6f, -0.3f}, 0.6f, Color(0.8f, 0.8f, 0.9f, 1));
  mech->transform()->SetLocalEulerAngles({0, 200, 0});
  Animate(mech);

  const Vector3 droneSize{1.6f, 0.4f, 1.6f};
  OnObjectClick* drone = MakeExhibit("Drone", s.root, {6, 3, 3}, droneSize, art::DroneMesh(droneSize), 3,
                                     content::audio::Clip("DroneBeep"));
  drone->Particels = MakeGlow("Flash", drone->gameObject(), {0, -0.4f, 0}, 0.4f, Color(0.3f, 0.8f, 1, 1));
  Animate(drone);
  // A child of the drone, so it is squashed and stretched along with it when the drone bounces.
  GameObject* rotor = MakeBox("Rotor", drone->gameObject(), {0, 0.3f, 0}, {2.2f, 0.04f, 0.12f}, Color(0.6f, 0.6f, 0.6f, 1));
  rotor->AddComponent<RotatorX>()->rotationVelocityZ = 720;

  GameObject* radar = MakeShape("Radar", s.root, art::RadarMesh({2, 1, 0.2f}), {-8, 6, 8}, Color::white);
  auto* sweep = radar->AddComponent<Rotator>();
  // The curve eases from 0.5 at time 0 to 2 at time 4.
  sweep->curve = engine::AnimationCurve::EaseInOut(0, 0.5f, 4, 2);
  sweep->speed = 1;

  // The robot on its turntable, with the car and the space ship of the same robot beside it
  // and its launcher form behind. A tap makes the robot bounce with the servos of a form
  // change and a spark.
  OnObjectClick* robotClick = MakeExhibit("PreviewRobot", s.root, {0, 1.3f, 0}, {1.2f, 2.4f, 0.7f},
                                          art::ShowroomRobotMesh(), 0, content::audio::Clip("transform"));
  robotClick->Particels = MakeGlow("Spark", robotClick->gameObject(), {0, 1.5f, 0}, 0.35f, Color(0.4f, 0.9f, 1, 1));
  Animate(robotClick);
  GameObject* robot = robotClick->gameObject();
  // This keeps the robot turning. The collider is on the same object and turns with it.
  robot->AddComponent<Rotate>();
  s.robot = robot->GetComponent<engine::MeshRenderer>();
  // Three material slots in a fixed order: paint, trim, glass. The order has to match the parts of
  // the mesh, and the car and the ship use the same one. They all start in robot 0's paint, and
  // BuildRobotSelection prepares the sets for the others.
  s.robot->SetSharedMaterials({engine::Material::Create("PreviewRobot", RobotPaint(0)), art::TrimMaterial(),
                               art::GlassMaterial()});
  s.car = MakeShape("PreviewCar", s.root, art::ShowroomCarMesh(), {-2.1f, 0.45f, -1}, Color::white)
              ->GetComponent<engine::MeshRenderer>();
  s.car->transform()->SetLocalEulerAngles({0, 215, 0});
  s.car->SetSharedMaterials({engine::Material::Create("PreviewCar", RobotPaint(0)), art::TrimMaterial(),
                             art::GlassMaterial()});
  s.jet = MakeShape("PreviewJet", s.root, art::ShowroomShipMesh(), {2.1f, 1.1f, -1}, Color::white)
              ->GetComponent<engine::MeshRenderer>();
  s.jet->transform()->SetLocalEulerAngles({-8, 150, 12});
  s.jet->SetSharedMaterials({engine::Material::Create("PreviewJet", RobotPaint(0)), art::TrimMaterial(),
                             art::GlassMaterial()});
  // One launcher per robot; robot selection shows the selected robot's.
  for (int i = 0; i < 6; ++i) {
    // All six stand in the same spot, so no more than one may be visible at a time. They are built
    // hidden and added in robot order, because the index is how the selected robot's launcher is
    // found.
    GameObject* l = GameObject::Create("Launcher" + std::to_string(i), s.root->transform());
    l->transform()->SetLocalPosition({0.3f, 0.1f, 6.5f});
    l->transform()->SetLocalEulerAngles({0, 230, 0});
    l->transform()->SetLocalScale(Vector3(0.85f, 0.85f, 0.85f));
    // Just the look is built, without weapons, physics or sounds, which a display piece does not
    // need.
    robots::BuildBodyLook(l, i);
    l->SetActive(false);
    s.launchers.emplace_back(l);
  }
  return s;
}

// ---- the screens ---------------------------------------------------------------------

// A dimmed backdrop that catches every tap, and the dialog box on it.
GameObject* MakeDialog(const std::string& name, GameObject* parent, const std::string& heading,
                       const std::string& text, GameObject** boxOut = nullptr) {
  // Builds the panel hidden and hands the inner box out through boxOut, so that the callers can
  // add their own buttons to it.
  GameObject* panel = MakePanel(name, parent, Color(0, 0, 0, 0.65f));
  GameObject* box = MakeElement("Box", panel, {0.5f, 0.5f}, {700, 360});
  box->AddComponent<engine::Image>()->color = kDialog;
  // "Heading" and "Text" are looked up by name in BuildDailyRewards and BuildDialog, which use the
  // result without a null check. Rename them in all places or not at all.
  MakeLabel("Heading", box, {0.5f, 0.84f}, {640, 60}, heading, 36, kGold);
  MakeLabel("Text", box, {0.5f, 0.55f}, {640, 120}, text, 26)->wrap = true;
  panel->SetActive(false);
  if (boxOut) *boxOut = box;
  return panel;
}

// A message with an OK button that closes it.
GameObject* MakeMessage(const std::string& name, GameObject* parent, MainMenuManager* menu, const std::string& heading,
                        const std::string& text) {
  GameObject* box = nullptr;
  GameObject* panel = MakeDialog(name, parent, heading, text, &box);
  // The panel travels as the argument, so one closing operation on the manager serves every
  // dialog.
  Bind(MakeButton("Ok", box, {0.5f, 0.16f}, {220, 64}, "OK", kYes), menu, "MainMenuManager.UnlockModeNo", {Obj(panel)});
  return panel;
}

// A yes / no offer: yes calls `yesOp` on the menu, no closes the offer.
GameObject* MakeOffer(const std::string& name, GameObject* parent, MainMenuManager* menu, const std::string& heading,
                      const std::string& text, const std::string& yesOp, Button** yesOut = nullptr) {
  GameObject* box = nullptr;
  GameObject* panel = MakeDialog(name, parent, heading, text, &box);
  Button* yes = MakeButton("Yes", box, {0.3f, 0.16f}, {220, 64}, "YES", kYes);
  // An empty name leaves YES without a handler. Callers that need a second action get the button
  // through yesOut and bind that one as well.
  if (!yesOp.empty()) Bind(yes, menu, yesOp);
  Bind(MakeButton("No", box, {0.7f, 0.16f}, {220, 64}, "NO", kNo), menu, "MainMenuManager.UnlockModeNo", {Obj(panel)});
  if (yesOut) *yesOut = yes;
  return panel;
}

// A selection mark over a tile: a faint gold wash inside a bright gold border, so the tile's
// own colour and text stay readable under it.
engine::Image* MakeSelectionFrame(const std::string& name, GameObject* parent, Vector2 size) {
  engine::Image* wash = MakeImage(name, parent, {0.5f, 0.5f}, size, Color(kGold.r, kGold.g, kGold.b, 0.16f));
  // The wash and its edges lie over the tile and must let taps through to the button underneath.
  wash->raycastTarget = false;
  constexpr float kEdge = 6;
  // Each edge is centred on the border line, so half of its 6 units lies outside. The extra kEdge
  // in length closes the corners: a 146 by 126 frame gets horizontal edges of 152 by 6 and
  // vertical ones of 6 by 132.
  const struct { Vector2 at, size; } edges[] = {{{0.5f, 1}, {size.x + kEdge, kEdge}},
                                                {{0.5f, 0}, {size.x + kEdge, kEdge}},
                                                {{0, 0.5f}, {kEdge, size.y + kEdge}},
                                                {{1, 0.5f}, {kEdge, size.y + kEdge}}};
  for (const auto& edge : edges) MakeImage("Edge", wash->gameObject(), edge.at, edge.size, kGold)->raycastTarget = false;
  return wash;
}

// An underline shown under the chosen button.
GameObject* MakeHighlight(GameObject* button, float width) {
  // The negative y puts the line below the button by 12% of its height, which is 18 units for a
  // button 150 tall.
  GameObject* h = MakeImage("Highlight", button, {0.5f, -0.12f}, {width, 8}, kGold)->gameObject();
  h->SetActive(false);
  return h;
}

// A locked entry greys out and shows a padlock and its price, until `unlockKey` is 1.
void MakeLockedLook(Button* b, std::string_view unlockKey, int price, bool diamonds) {
  GameObject* g = b->gameObject();
  // The button needs its final size and colour before this call: the size places the padlock and
  // the price, and the present face colour is kept as the unlocked look.
  const Vector2 size = engine::RectTransform::Of(g)->sizeDelta;
  GameObject* mark = MakeFill("LockedMark", g);
  // Turns a distance of 26 units from the top right corner into fractions of the button. On a 210
  // by 150 button that is about 0.876 and 0.827, which leaves 6 units between the 40-unit icon and
  // the edges.
  MakeLockIcon("Padlock", mark, {1 - 26 / size.x, 1 - 26 / size.y}, 40);
  MakePrice("Price", mark, {0.5f, 0.2f}, {size.x - 40, 36}, std::to_string(price), diamonds, 24,
            diamonds ? kDiamond : kGold);
  auto* look = g->AddComponent<LockedLook>();
  look->unlockKey = std::string(unlockKey);
  look->lockMark = mark;
  look->face = g->GetComponent<engine::Image>();
  look->openColor = look->face->color;
  look->lockedColor = Color(0.36f, 0.38f, 0.44f, 1);
}

// The buttons are made with the main menu screen but worked by the dialog, which is built later;
// this carries them across. The exit button also goes to the desktop controls.
struct DialogButtons {
  Button* rate = nullptr;
  Button* more = nullptr;
  Button* privacy = nullptr;
  Button* exit = nullptr;
};

DialogButtons BuildMainMenuScreen(GameObject* canvas, MainMenuManager* menu) {
  GameObject* screen = MakeFill("MainMenu", canvas);  // no backdrop: taps reach the showroom
  MakeLabel("Title", screen, {0.5f, 0.86f}, {900, 110}, "FORMSHIFT", 80, kGold);
  auto* tagline = MakeLabel("Tagline", screen, {0.5f, 0.76f}, {900, 50}, "ONE ROBOT. FOUR FORMS. NO MERCY.", 28);
  tagline->gameObject()->AddComponent<SingleCharacotrDisplay>()->textComponent = tagline;

  Button* play = MakeButton("Play", screen, {0.5f, 0.14f}, {320, 90}, "PLAY", kYes);
  Bind(play, menu, "MainMenuManager.onMainButtonClicked", {Value::String("Play")});
  // The first-run pointer: an arrow at PLAY that hides itself after a while.
  GameObject* pointer = MakeLabel("Pointer", screen, {0.675f, 0.14f}, {70, 80}, "\u25C0", 64, kGold)->gameObject();
  pointer->AddComponent<PointerNudge>();
  pointer->AddComponent<DisablePointer>();
  pointer->SetActive(false);
  // The pointer starts hidden and a hidden object gets no updates of its own, so the component
  // that holds it sits on the screen instead.
  screen->AddComponent<EnableMe>()->game = pointer;

  // The argument 1 opens the daily rewards; the panel's CLOSE button calls the same operation with
  // 0.
  Bind(MakeButton("DailyReward", screen, {0.1f, 0.14f}, {200, 70}, "DAILY"), menu, "MainMenuManager.dailyRewardBtnClick",
       {Value::Int(1)});
  // These get their handlers from the dialog when it first runs.
  DialogButtons d;
  d.rate = MakeButton("Rate", screen, {0.92f, 0.56f}, {170, 56}, "RATE");
  d.more = MakeButton("More", screen, {0.92f, 0.46f}, {170, 56}, "MORE");
  d.privacy = MakeButton("Privacy", screen, {0.92f, 0.36f}, {170, 56}, "PRIVACY");
  d.exit = MakeButton("Exit", screen, {0.92f, 0.26f}, {170, 56}, "EXIT", kNo);
  // BuildFreeVideo adds its button to this screen through the manager, so it has to run after this
  // is set.
  menu->MainMenu = screen;
  return d;
}

// Fills PlayerSelection with lists that are all indexed by robot number: prices, materials,
// attributes and launchers. A new robot needs an entry in each of them, in the same place.
void BuildRobotSelection(GameObject* canvas, MainMenuManager* menu, const Showroom& room) {
  GameObject* screen = MakeFill("PlayerSelectionPanel", canvas);  // the showroom shows the robot
  MakeLabel("Title", screen, {0.5f, 0.9f}, {800, 80}, "SELECT ROBOT", 52, kGold);
  auto* sel = screen->AddComponent<PlayerSelection>();
  sel->Robot = room.robot;
  sel->Car = room.car;
  sel->JetRenderer = room.jet;
  sel->MissileLauncherObjs = room.launchers;
  sel->playerPrice.assign(kRobotPrices.begin(), kRobotPrices.end());
  for (int i = 0; i < 6; ++i) {
    // Robot, car and ship share one paint with small differences: the car is 5% darker and the
    // ship 5% lighter than the robot.
    Players_Material m;
    const Color c = RobotPaint(i);
    m.RobotMaterial = engine::Material::Create("Robot" + std::to_string(i), c);
    // The trim and glass slots stay the same for every robot.
    m.CarMaterials = {engine::Material::Create("Car" + std::to_string(i), Shade(c, 0.95f)), art::TrimMaterial(),
                      art::GlassMaterial()};
    m.JetMaterials = {engine::Material::Create("Jet" + std::to_string(i), Shade(c, 1.05f)), art::TrimMaterial(),
                      art::GlassMaterial()};
    sel->Materials.push_back(std::move(m));
    // Each value rises in even steps with the robot number. Robot 0 gets 50, 40, 60 and 45; robot
    // 5 gets 100, 100, 85 and 100. A robot beyond these six would pass 100.
    sel->playerAtributes.emplace_back(50.0f + 10.0f * i, 40.0f + 12.0f * i, 60.0f + 5.0f * i, 45.0f + 11.0f * i);
  }

  Bind(MakeButton("Left", screen, {0.2f, 0.5f}, {110, 110}, "<"), sel, "PlayerSelection.Left");
  Bind(MakeButton("Right", screen, {0.8f, 0.5f}, {110, 110}, ">"), sel, "PlayerSelection.Right");

  const Color ink(0.1f, 0.1f, 0.1f, 1);
  // BUY, the diamond version and SELECT occupy the same place, so just one of them should be
  // visible at a time. PlayerSelection receives all three for that.
  Button* buy = MakeButton("Buy", screen, {0.5f, 0.12f}, {300, 90}, "", kGold);
  GameObject* priceBox = MakeFill("PriceBox", buy->gameObject());
  MakePrice("Label", priceBox, {0.5f, 0.5f}, {260, 80}, "", false, 34, ink);
  Bind(buy, sel, "PlayerSelection.Buy");
  sel->buyButton = buy->gameObject();
  // The box around the price is handed over, not the label, so the number and its icon can be
  // reached as one object. Its text is empty until a price is filled in.
  sel->priceText = priceBox;

  Button* diamonds = MakeButton("BuyWithDiamonds", screen, {0.5f, 0.12f}, {300, 90}, "", kDiamond);
  MakePrice("Label", diamonds->gameObject(), {0.5f, 0.5f}, {260, 80}, "", true, 34, ink);
  Bind(diamonds, sel, "PlayerSelection.Buy");
  sel->diamondBtn = diamonds->gameObject();

  // Choosing leads on to the mode selection.
  Button* select = MakeButton("Select", screen, {0.5f, 0.12f}, {300, 90}, "SELECT", kYes);
  // SELECT has two handlers. The robot choice is bound ahead of the step to the next screen, so
  // keep them in this order.
  Bind(select, sel, "PlayerSelection.SelectPlayer");
  Bind(select, menu, "MainMenuManager.Play");
  sel->selectBtn = select->gameObject();

  Bind(MakeButton("Back", screen, {0.08f, 0.9f}, {140, 64}, "BACK", kNo), sel, "PlayerSelection.BackToMainMenu");
  sel->playerCoins = MakePrice("Coins", screen, {0.5f, 0.24f}, {400, 50}, "", false, 30, kGold);
  // The same label is known to the manager as well, so its list of cash texts covers this screen
  // and not just the top bar.
  menu->cashText.emplace_back(sel->playerCoins);

  screen->SetActive(false);
  menu->PlayerSelectionPanel = screen;
}

void BuildModeSelection(GameObject* canvas, MainMenuManager* menu, SurvivalMenu* survival) {
  // Opaque: robot selection stays shown beneath it.
  GameObject* screen = MakePanel("ModeSelection", canvas, Color(kPanel.r, kPanel.g, kPanel.b, 1));
  MakeLabel("Title", screen, {0.5f, 0.88f}, {800, 80}, "SELECT MODE", 52, kGold);

  // Modes and categories are separate groups on one screen, so one can replace the other while the
  // title and BACK stay.
  GameObject* modes = MakeFill("ModeBtns", screen);
  for (int i = 0; i < 5; ++i) {
    // Five buttons at steps of 0.18 run from 0.14 to 0.86, which keeps the row centred on 0.5.
    Button* b = MakeButton(kModeNames[i], modes, {0.14f + 0.18f * i, 0.5f}, {210, 150}, kModeLabels[i]);
    if (i == 2) {
      // Survival goes through SurvivalMenu, which checks the lock and shows the categories. The
      // other modes call the manager directly with their number.
      Bind(b, survival, "SurvivalMenu.OpenSurvival");
      MakeLockedLook(b, ProgressStore::UnlockSurvivalMode, kSurvivalModePrice, false);
    } else
      Bind(b, menu, "MainMenuManager.onSelectMode", {Value::Int(i)});
    // Added in mode order, so the position in the list is the mode number. The category highlights
    // below follow the same rule.
    menu->modeHighligters.emplace_back(MakeHighlight(b->gameObject(), 210));
  }

  GameObject* categories = MakeFill("CategoryBtns", screen);
  for (int i = 0; i < 4; ++i) {
    const std::string label = "CATEGORY " + std::to_string(i + 1);
    Button* b = MakeButton("Category" + std::to_string(i), categories, {0.2f + 0.2f * i, 0.5f}, {220, 150}, label);
    Bind(b, survival, "SurvivalMenu.PickCategory", {Value::Int(i)});
    // The key for each locked category must be the one PickCategory checks for that index;
    // otherwise a tile could look open and still not start.
    if (i == 2) MakeLockedLook(b, ProgressStore::UnlockAdvanceMode1, kCategory1Price, true);
    if (i == 3) MakeLockedLook(b, ProgressStore::UnlockAdvanceMode2, kCategory2Price, true);
    menu->AdvancemodeHighligters.emplace_back(MakeHighlight(b->gameObject(), 220));
  }
  // Hidden until OpenSurvival swaps the two groups.
  categories->SetActive(false);

  Bind(MakeButton("Back", screen, {0.08f, 0.9f}, {140, 64}, "BACK", kNo), menu, "MainMenuManager.ModeBack");
  screen->SetActive(false);
  menu->ModeSelection = screen;
  menu->ModeBtns = modes;
  menu->CategoryBtns = categories;
}

void BuildLevelList(GameObject* canvas, MainMenuManager* menu) {
  // Opaque: it opens over the mode selection, which stays shown beneath it.
  GameObject* screen = MakePanel("LevelPanel", canvas, Color(kPanel.r, kPanel.g, kPanel.b, 1));
  MakeLabel("Title", screen, {0.5f, 0.9f}, {800, 80}, "SELECT LEVEL", 52, kGold);
  engine::Text* coins = MakePrice("Coins", screen, {0.25f, 0.8f}, {300, 44}, "", false, 28, kGold);
  coins->alignment = engine::TextAnchor::MiddleLeft;
  screen->AddComponent<topBAr>()->totalCash = coins;

  // Holds the pages and turns them with the arrow buttons; the pages are added in level order.
  auto* pages = screen->AddComponent<ContentHandler>();
  for (int p = 0; p < kPages; ++p) {
    GameObject* page = MakeElement("Page" + std::to_string(p + 1), screen, {0.5f, 0.47f}, {900, 340});
    for (int k = 0; k < MainMenuManager::kLevelsPerPage; ++k) {
      // Levels are counted from zero inside the program and from one on the button, so level 0
      // reads "1".
      const int level = p * MainMenuManager::kLevelsPerPage + k;
      // Two rows of five. For k = 7 the column is 2, so x is 0.5, and the row is the lower one at
      // 0.25. A k of 10 or more would land on top of the lower row again, so the page size must
      // not go past ten without a new layout.
      const Vector2 centre{0.1f + 0.2f * static_cast<float>(k % 5), k < 5 ? 0.75f : 0.25f};
      Button* b = MakeButtonFace("Level" + std::to_string(level + 1), page, centre, {140, 120});
      GameObject* g = b->gameObject();
      // The four parts, in this order: highlight, number, lock, video badge; the edges after.
      GameObject* highlight = MakeSelectionFrame("Highlight", g, {146, 126})->gameObject();
      highlight->SetActive(false);
      // Above the middle, clear of the badge in the lower corner.
      MakeLabel("Number", g, {0.5f, 0.58f}, {140, 80}, std::to_string(level + 1), 44);
      engine::Image* lock = MakeImage("Lock", g, {0.5f, 0.5f}, {140, 120}, Color(0, 0, 0, 0.6f));
      lock->sprite = "rounded";
      MakeLockIcon("Padlock", lock->gameObject(), {0.15f, 0.84f}, 30);
      // The badge is a button of its own lying on the tile. Its operation is bound without a level
      // number, unlike the tile's.
      Button* badge = MakeButton("VideoBadge", g, {0.74f, 0.17f}, {64, 36}, "AD", kGold);
      Bind(badge, menu, "MainMenuManager.UnlockLevelOnAd");
      badge->gameObject()->SetActive(false);
      AddButtonEdges(b);
      Bind(b, menu, "MainMenuManager.LevelSelectionFunction", {Value::Int(level)});
      // Pages and tiles are built in ascending order, so the index in this list equals the level
      // number given to the handler above.
      menu->levelButtons.emplace_back(b);
    }
    page->SetActive(false);
    pages->contents.emplace_back(page);
  }
  Bind(MakeButton("Prev", screen, {0.05f, 0.47f}, {80, 120}, "<"), pages, "ContentHandler.prevContent");
  Bind(MakeButton("Next", screen, {0.95f, 0.47f}, {80, 120}, ">"), pages, "ContentHandler.nextContent");
  Bind(MakeButton("Back", screen, {0.08f, 0.9f}, {140, 64}, "BACK", kNo), menu, "MainMenuManager.LevelBack");
  Button* go = MakeButton("PlayLevel", screen, {0.5f, 0.09f}, {300, 84}, "PLAY", kYes);
  Bind(go, menu, "MainMenuManager.SelectButtonLevel");
  // Hidden at first because no level has been chosen yet; the manager gets it as selectBtnLevel.
  go->gameObject()->SetActive(false);
  menu->selectBtnLevel = go->gameObject();

  screen->SetActive(false);
  menu->levelPanel = screen;
}

// Right of the screens' titles, which are centred beneath it; laid out from the right edge
// so that it keeps to the corner at any width. A balance too long for its field shrinks.
void BuildTopBar(GameObject* canvas, MainMenuManager* menu) {
  GameObject* bar = MakeFill("TopBar", canvas);
  // The field holds seven digits at full size (and the icon); more digits shrink.
  constexpr float kY = 0.95f, kPlus = 44, kField = 170, kMargin = 16, kGroupGap = 24;
  // Places an element by the distance of its right edge from the right side of the bar. The
  // position refers to the element's centre, hence the extra half width: a 44-wide button 16 from
  // the edge gets x = -38.
  auto at = [](GameObject* g, float right, float width) {
    auto* rt = engine::RectTransform::Of(g);
    rt->SetAnchors({1, kY}, {1, kY});
    rt->anchoredPosition.x = -(right + width * 0.5f);
  };
  // Lays out one balance from right to left, first the "+" button and then the number, and returns
  // how far it reached, so that the next group can start there.
  auto group = [&](float right, const char* name, bool diamonds, int video) {
    Button* plus = MakeButton(std::string("More") + name, bar, {1, kY}, {kPlus, kPlus}, "+", kYes);
    at(plus->gameObject(), right, kPlus);
    // The number picks the video offer: 1 for diamonds, 0 for coins.
    Bind(plus, menu, "MainMenuManager.watchVideoBtn", {Value::Int(video)});
    right += kPlus + 8;
    // Right-aligned against its "+", the icon just left of the number.
    engine::Text* t = MakePrice(name, bar, {1, kY}, {kField, kPlus}, "", diamonds, 28, diamonds ? kDiamond : kGold);
    t->alignment = engine::TextAnchor::MiddleRight;
    at(t->gameObject(), right, kField);
    (diamonds ? menu->diamondsText : menu->cashText).emplace_back(t);
    return right + kField;
  };
  // The inner call runs first and puts the diamonds at the edge. It starts at 16 and returns 16 +
  // 44 + 8 + 170 = 238; with the gap of 24 the coins start at 262 and end 484 from the edge.
  group(group(kMargin, "Diamonds", true, 1) + kGroupGap, "Coins", false, 0);
}

void BuildOffers(GameObject* canvas, MainMenuManager* menu) {
  // The manager is given the same amounts that the offers below print, so the question asked and
  // the price taken agree.
  menu->survivalModePrice = kSurvivalModePrice;
  menu->category1Price = kCategory1Price;
  menu->category2Price = kCategory2Price;
  menu->unlockModePanel = MakeOffer("UnlockSurvival", canvas, menu, "SURVIVAL MODE",
                                    "UNLOCK SURVIVAL MODE FOR " + std::to_string(kSurvivalModePrice) + " COINS?",
                                    "MainMenuManager.UnlockModeYes");
  // Panel 1 and the operation ending in Catogery1 belong to what the player sees as CATEGORY 3,
  // and panel 2 to CATEGORY 4. Keep text, price and operation paired this way.
  menu->unlockModeAdvancePanel1 = MakeOffer("UnlockCategory3", canvas, menu, "CATEGORY 3",
                                            "UNLOCK CATEGORY 3 FOR " + std::to_string(kCategory1Price) + " GEMS?",
                                            "MainMenuManager.UnlockModeYesCatogery1");
  menu->unlockModeAdvancePanel2 = MakeOffer("UnlockCategory4", canvas, menu, "CATEGORY 4",
                                            "UNLOCK CATEGORY 4 FOR " + std::to_string(kCategory2Price) + " GEMS?",
                                            "MainMenuManager.UnlockModeYesCatogery2");
  menu->insufficientCash = MakeMessage("InsufficientCash", canvas, menu, "NOT ENOUGH", "YOU DO NOT HAVE ENOUGH TO BUY THIS.");
  menu->purchasedSuccessfully = MakeMessage("PurchasedSuccessfully", canvas, menu, "UNLOCKED", "PURCHASED SUCCESSFULLY!");

  // Watching closes the offer; the reward pop-up follows if the video is watched to its end.
  Button* yes = nullptr;
  GameObject* coins = MakeOffer("WatchVideoForCoins", canvas, menu, "FREE COINS",
                                "WATCH A VIDEO FOR " + std::to_string(RewardManager::kCoinsPerVideo) + " COINS?",
                                "MainMenuManager.ShowRewardedForCoins", &yes);
  // A second handler on YES, which closes the offer after the video is asked for. It has to be
  // bound before the next MakeOffer call, because that call overwrites `yes` with the gems button.
  Bind(yes, menu, "MainMenuManager.UnlockModeNo", {Obj(coins)});
  GameObject* gems = MakeOffer("WatchVideoForGems", canvas, menu, "FREE GEMS",
                               "WATCH A VIDEO FOR " + std::to_string(RewardManager::kDiamondsPerVideo) + " GEMS?",
                               "MainMenuManager.ShowRewardedForDaimonds", &yes);
  Bind(yes, menu, "MainMenuManager.UnlockModeNo", {Obj(gems)});
  menu->WatchVideoPannel4Coins = coins;
  menu->WatchVideoPannel4Gems = gems;
  menu->VideoUnavaliablePannel = MakeDialog("VideoUnavailable", canvas, "SORRY", "NO VIDEO IS AVAILABLE RIGHT NOW.");
  menu->VideoUnavaliablePannel->AddComponent<kits::uianim::UIAnimation>();
}

// The kit's panel with a tile per day, and the pop-up that says what a claim paid.
void BuildDailyRewards(GameObject* canvas, MainMenuManager* menu) {
  GameObject* panel = MakePanel("DailyRewardPanel", canvas, Color(0, 0, 0, 0.65f));
  GameObject* box = MakeElement("Box", panel, {0.5f, 0.5f}, {1040, 460});
  box->AddComponent<engine::Image>()->color = kDialog;
  MakeLabel("Heading", box, {0.5f, 0.9f}, {900, 60}, "DAILY REWARDS", 40, kGold);
  for (int d = 1; d <= 7; ++d) {
    // Day 4 sits in the middle and each step is 0.135 of the 1040-wide box, about 140 units, so
    // 128-wide tiles keep a gap of about 12. Day 1 lands at 0.095 and day 7 at 0.905. Days 6 and 7
    // get a different colour.
    Button* b = MakeButtonFace("Day" + std::to_string(d), box, {0.5f + 0.135f * static_cast<float>(d - 4), 0.55f},
                               {128, 170}, d >= 6 ? Shade(kDiamond, 0.6f) : kButton);
    GameObject* g = b->gameObject();
    auto* tile = g->AddComponent<kits::dailyreward::DailyRewardTile>();
    tile->day = d;
    // The first part goes when the day is claimed.
    engine::Image* glow = MakeSelectionFrame("Glow", g, {134, 176});
    tile->claimableMark = glow->gameObject();
    MakeLabel("DayLabel", g, {0.5f, 0.82f}, {120, 36}, "DAY " + std::to_string(d), 22);
    // What the kit lists for the day, with the icon of what the day pays; a day that pays
    // diamonds besides its coins shows them under it.
    const DailyRewardPayout::Pay& pay = DailyRewardPayout::kTable[d - 1];
    // A day without coins shows the diamond icon here. The extra line below appears just for a day
    // that pays both, so a day of diamonds alone does not show them twice.
    tile->amountText = MakePrice("Amount", g, {0.5f, 0.47f}, {116, 40}, "", pay.coins == 0, 24, kGold);
    if (pay.coins > 0 && pay.diamonds > 0)
      MakePrice("Bonus", g, {0.5f, 0.25f}, {116, 36}, "+" + std::to_string(pay.diamonds), true, 22, kDiamond);
    // The claimed and locked covers lie over the whole tile without catching taps, so the button
    // beneath still receives them.
    engine::Image* done = MakeImage("Claimed", g, {0.5f, 0.5f}, {128, 170}, Color(0.1f, 0.5f, 0.2f, 0.6f));
    done->raycastTarget = false;
    done->sprite = "rounded";
    tile->claimedMark = done->gameObject();
    engine::Image* locked = MakeImage("Locked", g, {0.5f, 0.5f}, {128, 170}, Color(0, 0, 0, 0.45f));
    locked->raycastTarget = false;
    locked->sprite = "rounded";
    tile->lockedMark = locked->gameObject();
    AddButtonEdges(b);
  }
  engine::Text* timer = MakeLabel("Timer", box, {0.5f, 0.24f}, {400, 40}, "", 26);
  Bind(MakeButton("Close", box, {0.5f, 0.1f}, {220, 60}, "CLOSE", kNo), menu, "MainMenuManager.dailyRewardBtnClick",
       {Value::Int(0)});
  auto* anim = panel->AddComponent<kits::uianim::UIAnimation>();
  anim->entry.slide = kits::uianim::SlideEdge::Top;
  anim->exit.slide = kits::uianim::SlideEdge::Top;
  panel->SetActive(false);
  menu->DailyRewardPanel = panel;

  GameObject* popBox = nullptr;
  GameObject* popUp = MakeDialog("DailyRewardPopUp", canvas, "DAILY REWARD", "", &popBox);

  // Shown from the start, so that it opens the panel when a reward is due.
  GameObject* host = GameObject::Create("DailyReward");
  auto* kit = host->AddComponent<kits::dailyreward::DailyReward>();
  kit->rewardAmounts.assign(kDailyAmounts.begin(), kDailyAmounts.end());
  // The kit sits on an object of its own and not on the panel, which is hidden and would not run
  // it.
  kit->panel = panel;
  kit->timerText = timer;
  auto* payout = host->AddComponent<DailyRewardPayout>();
  payout->dailyReward = kit;
  payout->rewardPopUp = popUp;
  // Takes the text that MakeDialog created inside the box. It was left empty there because the
  // payout writes what was paid.
  payout->rewardText = popBox->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
  Button* twice = MakeButton("Double", popBox, {0.3f, 0.16f}, {240, 64}, "DOUBLE IT", kGold);
  // DOUBLE IT has two handlers: this one asks for the double reward and the next one closes the
  // pop-up.
  Bind(twice, payout, "DailyRewardPayout.DoubleReward");
  Bind(twice, menu, "MainMenuManager.UnlockModeNo", {Obj(popUp)});
  payout->doubleRewardBtn = twice->gameObject();
  Bind(MakeButton("Ok", popBox, {0.7f, 0.16f}, {220, 64}, "OK", kYes), menu, "MainMenuManager.UnlockModeNo",
       {Obj(popUp)});
}

// The dialog is the first child of the object carrying its manager.
void BuildDialog(GameObject* canvas, const DialogButtons& openers) {
  // The manager's object stays active while the dialog under it is hidden, so the manager can run
  // and prepare the buttons. It has no backdrop of its own and so does not block taps.
  auto* popUp = MakeFill("PopUp", canvas)->AddComponent<PopUpManager>();
  popUp->rateButton = openers.rate;
  popUp->moreButton = openers.more;
  popUp->privacyButton = openers.privacy;
  popUp->exitButton = openers.exit;
  GameObject* box = nullptr;
  // Heading and text are empty because one dialog serves four questions, and the manager fills
  // them in.
  MakeDialog("Dialog", popUp->gameObject(), "", "", &box);
  popUp->heading = box->transform()->Find("Heading")->gameObject()->GetComponent<engine::Text>();
  popUp->description = box->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
  // YES and NO are left without a handler here, since their meaning depends on which of the four
  // buttons opened the dialog.
  popUp->yes = MakeButton("Yes", box, {0.3f, 0.16f}, {220, 64}, "YES", kYes);
  popUp->no = MakeButton("No", box, {0.7f, 0.16f}, {220, 64}, "NO", kNo);
  popUp->moreGamesLink = kMoreGamesLink;
  popUp->privacyPolicyLink = kPrivacyPolicyLink;
  popUp->storeDetailsLink = kStoreDetailsLink;
}

// The free video of the reward component: gems first, then coins, turn about.
void BuildFreeVideo(GameObject* canvas, MainMenuManager* menu) {
  // Placed on the manager's object, which stays active, so the offer can open its panel while that
  // panel is hidden.
  auto* offer = menu->gameObject()->AddComponent<RewardOffer>();
  GameObject* box = nullptr;
  GameObject* panel = MakeDialog("WatchVideoPannel", canvas, "FREE REWARD",
                                 "WATCH A VIDEO FOR " + std::to_string(RewardManager::kDiamondsPerVideo) + " GEMS OR " +
                                     std::to_string(RewardManager::kCoinsPerVideo) + " COINS?",
                                 &box);
  Bind(MakeButton("Watch", box, {0.3f, 0.16f}, {220, 64}, "WATCH", kYes), offer, "RewardOffer.Watch");
  Bind(MakeButton("No", box, {0.7f, 0.16f}, {220, 64}, "NO", kNo), offer, "RewardOffer.Close");
  offer->WatchVideoPannel = panel;
  // Reads the main menu screen back from the manager, so BuildMainMenuScreen must have run before.
  GameObject* screen = menu->MainMenu.Get();
  Bind(MakeButton("FreeVideo", screen, {0.1f, 0.26f}, {200, 70}, "FREE", kGold), offer, "RewardOffer.Open");
}

void BuildLoading(GameObject* canvas, MainMenuManager* menu) {
  GameObject* screen = MakePanel("LoadingDailog", canvas, Color(0.04f, 0.05f, 0.08f, 1));
  MakeLabel("Title", screen, {0.5f, 0.6f}, {800, 80}, "LOADING", 56, kGold);
  MakeImage("BarBack", screen, {0.5f, 0.42f}, {820, 36}, Color(0.2f, 0.2f, 0.25f, 1));
  // Same place and size as the back bar, so the filled part grows over it from nothing to the full
  // width. The fill starts at 0 to agree with the "0%" below.
  engine::Image* bar = MakeImage("Bar", screen, {0.5f, 0.42f}, {820, 36}, kYes);
  bar->type = engine::ImageType::Filled;
  bar->SetFillMethod(engine::FillMethod::Horizontal);
  bar->SetFillAmount(0);
  menu->loadingBar = bar;
  menu->LoadingStatus = MakeLabel("Status", screen, {0.5f, 0.32f}, {300, 50}, "0%", 32);
  screen->SetActive(false);
  menu->LoadingDailog = screen;
}

// The reward component and its pop-ups, for a run that has no run-wide one yet; where one
// lives already (the game's services), this copy removes itself and goes with the scene.
void BuildRewards() {
  // A canvas of its own, apart from the menu's, because the pop-ups belong to the reward component
  // and hang under its object.
  GameObject* root = MakeCanvas("RewardManager", 20);
  auto* rewards = root->AddComponent<RewardManager>();
  // Makes a small box with one line of text, hidden and without a backdrop or a button.
  auto popUp = [root](const std::string& name, const std::string& text) {
    GameObject* p = MakeElement(name, root, {0.5f, 0.5f}, {600, 160});
    p->AddComponent<engine::Image>()->color = kDialog;
    MakeLabel("Text", p, {0.5f, 0.5f}, {560, 120}, text, 32, kGold);
    p->SetActive(false);
    return p;
  };
  // The amounts come from the reward component's own constants, so the message cannot differ from
  // them.
  rewards->successCoins = popUp("SuccessCoins", "+" + std::to_string(RewardManager::kCoinsPerVideo) + " COINS");
  rewards->successDiamonds = popUp("SuccessDiamonds", "+" + std::to_string(RewardManager::kDiamondsPerVideo) + " GEMS");
  rewards->successDoubleReward = popUp("SuccessDoubleReward", "REWARD DOUBLED!");
  rewards->successHealthReward = popUp("SuccessHealthReward", "HEALTH RESTORED!");
  rewards->videoUnavailable = popUp("VideoUnavailable", "NO VIDEO IS AVAILABLE RIGHT NOW");
  rewards->videoUnavailable->AddComponent<kits::uianim::UIAnimation>();

}

}  // namespace

// Puts the scene together in an order that matters. The showroom and the manager come first
// because the screens refer to them. On the canvas a later child is drawn over an earlier one: the
// top bar lies above the screens, the offers and dialogs above the top bar, and the loading screen
// above those.
void BuildMainMenu(engine::Scene&) {
  Showroom room = BuildShowroom();

  auto* menu = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
  menu->StartingCoins = kStartingCoins;
  menu->cityScene = room.root;
  auto* survival = menu->gameObject()->AddComponent<SurvivalMenu>();
  survival->menu = menu;

  GameObject* canvas = MakeCanvas("Canvas");
  // The four buttons are kept because BuildDialog and the desktop controls need them further down.
  const DialogButtons openers = BuildMainMenuScreen(canvas, menu);
  BuildRobotSelection(canvas, menu, room);
  BuildModeSelection(canvas, menu, survival);
  BuildLevelList(canvas, menu);
  BuildTopBar(canvas, menu);
  BuildOffers(canvas, menu);
  BuildDailyRewards(canvas, menu);
  BuildDialog(canvas, openers);
  BuildLoading(canvas, menu);
  AddMenuDesktopControls(canvas, openers.exit);

  // Comes before the free video offer, so that a reward component exists by the time the offer
  // looks for one.
  BuildRewards();
  BuildFreeVideo(canvas, menu);
  GameObject::Create("ScreenResolution")->AddComponent<ScreenResolutionHandler>();

  // The menu's own loop, on the music channel so the music volume setting governs it.
  auto* music = GameObject::Create("MenuMusic")->AddComponent<engine::AudioSource>();
  music->clip = content::audio::Clip("menu");
  music->loop = true;
  music->volume = 0.7f;
  music->channel = engine::AudioChannel::Music;
}

}  // namespace content
