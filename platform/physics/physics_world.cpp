#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/internal.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"

namespace engine {

// ---- index ----------------------------------------------------------------------
// [system] [poses] [filter] [world] [colliders] [bodies] [joints] [sync] [write-back]

// [system] -------------------------------------------------------------------------

namespace {
// One engine runs at a time, so one world: queries find it without the engine's table.
PhysicsWorld* g_current = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<physics_internal::World>()) { g_current = this; }
PhysicsWorld::~PhysicsWorld() {
  world_.reset();
  if (g_current == this) g_current = nullptr;
}

void PhysicsWorld::FixedStep(float dt) { world_->Step(dt); }
void PhysicsWorld::SyncTransforms() { world_->Sync(); }
int PhysicsWorld::bodyCount() const { return world_->bodyCount(); }
int PhysicsWorld::colliderCount() const { return world_->colliderCount(); }
std::uint32_t PhysicsWorld::staticSolidVersion() const { return world_->staticSolidVersion(); }
int PhysicsWorld::touchingPairCount() const { return world_->pairCount(); }
std::int64_t PhysicsWorld::stepCount() const { return world_->steps(); }
PhysicsWorld::ContactPools PhysicsWorld::contactPools() const {
  const physics_internal::PoolingDispatcher& d = world_->dispatcher();
  return {d.algorithmCapacity(), d.manifoldCapacity(), d.addedBytes()};
}

PhysicsWorld* PhysicsWorld::Find() { return g_current; }

PhysicsWorld& PhysicsWorld::Get() {
  Engine* e = Engine::Current();
  assert(e && "physics needs a running engine");
  return e->System<PhysicsWorld>();
}

namespace physics_internal {

namespace {

// Touching pairs combine their materials by the average, as game content expects.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Per-step velocity factor 1 / (1 + drag·dt) as Bullet's (1 - damping)^dt.
btScalar DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const double factor = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(factor, 1.0 / dt), 0.0, 1.0));
}

bool NearlySame(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-10)) return false;
  return std::fabs(a.getRotation().dot(b.getRotation())) > btScalar(1 - 1e-7);
}

bool SameScale(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

}  // namespace

// [poses] --------------------------------------------------------------------------

btTransform TransformPose(const Transform* tf) {
  return btTransform(ToBt(tf->rotation()), ToBt(tf->position()));
}

btTransform ColliderPose(const ColliderRec* c) {
  const Transform* tf = c->tf;
  return btTransform(ToBt(tf->rotation()), ToBt(tf->TransformPoint(c->center)));
}

btTransform ColliderWorldPose(const ColliderRec* c) {
  if (c->object) return c->object->getWorldTransform();
  const BodyRec* b = c->body;
  if (!b) return ColliderPose(c);
  const btTransform& wt = b->body->getWorldTransform();
  if (b->compound) return wt * b->compound->getChildTransform(c->child);
  return wt;  // a lone solid is the body's shape, centred on the centre of mass
}

// [filter] -------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const int g0 = p0->m_collisionFilterGroup;
  const int g1 = p1->m_collisionFilterGroup;
  if ((g0 | g1) & (kGroupNoContacts | kGroupEmpty)) return false;
  if (g0 & g1 & kGroupStatic) return false;   // static colliders never meet
  if (g0 & g1 & kGroupTrigger) return false;  // nor do two triggers
  const int owner0 = p0->m_collisionFilterMask;
  if (owner0 != 0 && owner0 == p1->m_collisionFilterMask) return false;  // parts of one body
  const int l0 = (g0 >> kLayerShift) & 31;
  const int l1 = (g1 >> kLayerShift) & 31;
  if ((g0 | g1) & kGroupStatic) {
    // A sensing layer's moving triggers skip the scenery: no broadphase pair, no near phase.
    const std::uint32_t sensing = Physics::triggerLayersIgnoringStatic();
    if ((g0 & kGroupTrigger) && (g1 & kGroupStatic) && ((sensing >> l0) & 1u)) return false;
    if ((g1 & kGroupTrigger) && (g0 & kGroupStatic) && ((sensing >> l1) & 1u)) return false;
  }
  return (Physics::collisionMatrix()[l0] >> l1) & 1u;
}

// [world] --------------------------------------------------------------------------

void ReservingSolver::Reserve(int bodies) {
  if (bodies <= reservedBodies_) return;
  // With room to grow, and a budget of contact points per body that a busy pile reaches
  // (a body on the ground and against two others holds about six).
  const int n = bodies + bodies / 2 + 64;
  const int contacts = 8 * n;
  m_tmpSolverBodyPool.reserve(n + 1);
  m_kinematicBodyUniqueIdToSolverBodyTable.reserve(n + 1);
  m_tmpSolverContactConstraintPool.reserve(contacts);
  m_orderTmpConstraintPool.reserve(contacts);
  m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
  m_orderFrictionConstraintPool.reserve(2 * contacts);
  reservedBodies_ = n;
}

World::World()
    : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  // Only moving objects need their boxes refreshed; static ones are refreshed when moved.
  world_.setForceUpdateAllAabbs(false);
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  gravity_ = Physics::gravity;
  dt_ = Time::fixedDeltaTime;
  matrixVersion_ = Physics::collisionMatrixVersion();
  pairs_.reserve(256);
  raw_.reserve(1024);
  pool_.reserve(1024);
  queryHits_.reserve(256);
}

World::~World() {
  // Components unregister before the engine drops its systems; whatever is left (a
  // component that outlived its scene) is detached here so it never reaches a freed world.
  for (JointRec* r : joints_) {
    DisconnectJoint(r);
    r->joint->rec_ = nullptr;
    delete r;
  }
  joints_.clear();
  std::vector<ColliderRec*> all(statics_.begin(), statics_.end());
  for (BodyRec* b : bodies_) {
    all.insert(all.end(), b->solids.begin(), b->solids.end());
    all.insert(all.end(), b->triggers.begin(), b->triggers.end());
    if (b->inWorld) world_.removeRigidBody(b->body.get());
  }
  for (ColliderRec* c : all) {
    DestroyOwnObject(c);
    c->collider->rec_ = nullptr;
    delete c;
  }
  for (BodyRec* b : bodies_) {
    b->rb->rec_ = nullptr;
    delete b;
  }
}

int World::BodyGroup(const BodyRec* b) const {
  int g = b->rb->isKinematic() ? kGroupKinematic : kGroupDynamic;
  if (!b->rb->detectCollisions()) g |= kGroupNoContacts;
  if (b->parts.empty()) g |= kGroupEmpty;
  return g | (b->layer << kLayerShift);
}

int World::ColliderGroup(const ColliderRec* c) const {
  int g = kGroupStatic;
  if (const BodyRec* b = c->body) {
    g = b->rb->isKinematic() ? kGroupKinematic : kGroupDynamic;
    if (!b->rb->detectCollisions()) g |= kGroupNoContacts;
  }
  if (c->trigger) g |= kGroupTrigger;
  return g | (c->layer << kLayerShift);
}

void World::SetProxyGroup(btCollisionObject* o, int group) {
  btBroadphaseProxy* p = o->getBroadphaseHandle();
  if (!p || p->m_collisionFilterGroup == group) return;
  p->m_collisionFilterGroup = group;
  // A new proxy drops the pairs made under the old group and finds the allowed ones at
  // once (the broadphase looks for pairs only when a box moves).
  world_.refreshBroadphaseProxy(o);
}

void World::RefilterAll() {
  // The matrix changed: every proxy is made again under it.
  btCollisionObjectArray& objects = world_.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) world_.refreshBroadphaseProxy(objects[i]);
}

// [colliders] ----------------------------------------------------------------------

BodyRec* World::FindBody(const Collider* c) const {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->rec_) return rb->rec_;
  }
  return nullptr;
}

bool World::BuildLeaf(ColliderRec* c) {
  const bool convexOnly = c->trigger || (c->body && !c->body->rb->isKinematic());
  c->scale = c->tf->lossyScale();
  c->center = c->collider->center_;
  LeafShape fresh;
  const bool ok = c->collider->BuildShape(fresh, c->scale, convexOnly);
  // Moving keeps the mesh arrays where the mesh view points.
  if (c->leaf.shape) retired_.push_back(std::move(c->leaf));
  c->leaf = ok ? std::move(fresh) : LeafShape{};
  return ok;
}

void World::AddCollider(Collider* col) {
  if (col->rec_) return;
  auto* c = new ColliderRec;
  c->collider = col;
  c->go = col->gameObject();
  c->tf = col->transform();
  c->trigger = col->isTrigger();
  c->layer = std::clamp(c->go->layer, 0, 31);
  if (!freeIds_.empty()) {
    c->id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    c->id = nextId_++;
  }
  col->rec_ = c;
  ++colliderCount_;
  Attach(c, FindBody(col));
  FlushRebuilds();
}

void World::RemoveCollider(Collider* col, bool notify) {
  ColliderRec* c = col->rec_;
  if (!c) return;
  Scratch& s = PushScratch();
  DropPairsOf(c, notify ? &s.events : nullptr);
  Detach(c);
  FlushRebuilds();
  freeIds_.push_back(c->id);
  col->rec_ = nullptr;
  --colliderCount_;
  delete c;
  Deliver(s);
  PopScratch();
}

void World::Attach(ColliderRec* c, BodyRec* b) {
  c->body = b;
  c->version = c->tf->version();
  BuildLeaf(c);
  if (b) c->local = TransformPose(b->tf).inverse() * ColliderPose(c);
  if (!b) {
    if (!c->trigger) ++staticSolidVersion_;
    c->slot = static_cast<int>(statics_.size());
    statics_.push_back(c);
    CreateOwnObject(c);
  } else if (c->trigger) {
    c->slot = static_cast<int>(b->triggers.size());
    b->triggers.push_back(c);
    CreateOwnObject(c);
  } else {
    c->slot = static_cast<int>(b->solids.size());
    b->solids.push_back(c);
    QueueRebuild(b);
  }
}

void World::Detach(ColliderRec* c) {
  auto unlist = [c](std::vector<ColliderRec*>& v) {
    const int i = c->slot;
    assert(i >= 0 && i < static_cast<int>(v.size()) && v[i] == c);
    v[i] = v.back();
    v[i]->slot = i;
    v.pop_back();
  };
  DestroyOwnObject(c);
  if (BodyRec* b = c->body) {
    if (c->trigger) {
      unlist(b->triggers);
    } else {
      unlist(b->solids);
      QueueRebuild(b);
    }
  } else {
    if (!c->trigger) ++staticSolidVersion_;
    unlist(statics_);
  }
  c->body = nullptr;
  c->slot = -1;
}

void World::Reattach(ColliderRec* c, BodyRec* b) {
  Detach(c);
  Attach(c, b);
}

void World::CreateOwnObject(ColliderRec* c) {
  if (!c->leaf.shape) return;  // nothing to collide with until the shape is valid
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c->leaf.shape.get());
  o->setUserPointer(static_cast<Tag*>(c));
  int flags = 0;
  if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (!c->body) flags |= btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  o->setFriction(c->collider->friction());
  o->setRestitution(c->collider->bounciness());
  const btTransform pose = c->body ? TransformPose(c->body->tf) * c->local : ColliderPose(c);
  o->setWorldTransform(pose);
  o->setInterpolationWorldTransform(pose);
  // Triggers stay awake so that they notice bodies that sleep inside them; static solids
  // sleep, as Bullet keeps its own static bodies.
  o->forceActivationState(c->trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world_.addCollisionObject(o.get(), ColliderGroup(c), c->body ? c->body->id : 0);
  c->object = std::move(o);
}

void World::DestroyOwnObject(ColliderRec* c) {
  if (!c->object) return;
  world_.removeCollisionObject(c->object.get());
  c->object.reset();
}

void World::ColliderShapeChanged(Collider* col) {
  ColliderRec* c = col->rec_;
  if (!c) return;
  DestroyOwnObject(c);
  BuildLeaf(c);  // the centre may have moved too
  if (c->body) c->local = TransformPose(c->body->tf).inverse() * ColliderPose(c);
  if (c->body && !c->trigger) QueueRebuild(c->body);
  else CreateOwnObject(c);
  FlushRebuilds();
}

void World::ColliderTriggerChanged(Collider* col) {
  if (!col->rec_) return;
  // A trigger is another kind of object: leave (with exits) and come back.
  RemoveCollider(col, true);
  if (col->isActiveAndEnabled()) AddCollider(col);
}

void World::ColliderMaterialChanged(Collider* col) {
  ColliderRec* c = col->rec_;
  if (!c) return;
  if (c->object) {
    c->object->setFriction(col->friction());
    c->object->setRestitution(col->bounciness());
  } else if (c->body) {
    ApplyMaterial(c->body);
  }
}

Bounds World::ColliderBounds(const Collider* col) const {
  const ColliderRec* c = col->rec_;
  if (!c || !c->leaf.shape) return Bounds{col->transform()->position(), Vector3::zero};
  btVector3 mn, mx;
  c->leaf.shape->getAabb(ColliderPose(c), mn, mx);
  if (c->leaf.kind == LeafShape::kHull) {
    // The hull's margin is not part of the mesh.
    const btVector3 m(kHullMargin, kHullMargin, kHullMargin);
    mn += m;
    mx -= m;
  }
  return Bounds::FromMinMax(FromBt(mn), FromBt(mx));
}

// [bodies] -------------------------------------------------------------------------

void World::AddBody(Rigidbody* rb) {
  if (rb->rec_) return;
  auto* b = new BodyRec;
  b->rb = rb;
  b->go = rb->gameObject();
  b->tf = rb->transform();
  b->layer = std::clamp(b->go->layer, 0, 31);
  b->id = nextBodyId_++;
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, &emptyShape_, btVector3(0, 0, 0));
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(static_cast<Tag*>(b));
  // Gravity is ours to set per body (useGravity); the world's must not override it.
  b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->body->setSleepingThresholds(btScalar(0.1), btScalar(0.1));
  b->body->setLinearVelocity(ToBt(rb->velocity_));
  b->body->setAngularVelocity(ToBt(rb->angularVelocity_));
  b->slot = static_cast<int>(bodies_.size());
  bodies_.push_back(b);
  rb->rec_ = b;

  // Colliders below that now move with this body instead of a body above or none.
  std::vector<Collider*> cols;
  b->go->GetComponentsInChildren(cols, true);
  for (Collider* col : cols)
    if (ColliderRec* c = col->rec_; c && c->body != b && FindBody(col) == b) Reattach(c, b);
  QueueRebuild(b);
  FlushRebuilds();
  ConnectJointsOf(b, true);
}

void World::RemoveBody(Rigidbody* rb, bool notify) {
  BodyRec* b = rb->rec_;
  if (!b) return;
  rb->velocity_ = FromBt(b->body->getLinearVelocity());
  rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
  DisconnectJointsOf(b);
  rb->rec_ = nullptr;  // FindBody looks past it from here on

  // Out of the world first: its shape points at the colliders' shapes.
  if (b->inWorld) {
    world_.removeRigidBody(b->body.get());
    b->inWorld = false;
  }

  Scratch& s = PushScratch();
  std::vector<ColliderRec*> mine(b->solids.begin(), b->solids.end());
  mine.insert(mine.end(), b->triggers.begin(), b->triggers.end());
  // Hidden or destroyed: every collider below goes too (their own OnDisable follows).
  // Otherwise they stay, on the next body up or static.
  const bool goingAway = !b->go->activeInHierarchy() || b->go->IsBeingDestroyed();
  for (ColliderRec* c : mine) {
    if (goingAway) {
      DropPairsOf(c, notify ? &s.events : nullptr);
      Detach(c);
      freeIds_.push_back(c->id);
      c->collider->rec_ = nullptr;
      --colliderCount_;
      delete c;
    } else {
      Reattach(c, FindBody(c->collider));
    }
  }
  std::erase(rebuilds_, b);
  const int i = b->slot;
  bodies_[i] = bodies_.back();
  bodies_[i]->slot = i;
  bodies_.pop_back();
  delete b;
  FlushRebuilds();
  Deliver(s);
  PopScratch();
}

void World::QueueRebuild(BodyRec* b) {
  if (b->rebuildQueued) return;
  b->rebuildQueued = true;
  rebuilds_.push_back(b);
}

void World::FlushRebuilds() {
  for (std::size_t i = 0; i < rebuilds_.size(); ++i) {
    BodyRec* b = rebuilds_[i];
    b->rebuildQueued = false;
    RebuildBody(b);
  }
  rebuilds_.clear();
  retired_.clear();
}

void World::RebuildBody(BodyRec* b) {
  btRigidBody* body = b->body.get();
  DisconnectJointsOf(b);
  if (b->inWorld) {
    world_.removeRigidBody(body);
    b->inWorld = false;
  }
  const bool kinematic = b->rb->isKinematic();
  const btScalar mass = kinematic ? btScalar(0) : btScalar(b->rb->mass());
  b->parts.clear();
  for (ColliderRec* c : b->solids) {
    c->child = -1;
    if (!c->leaf.shape) continue;
    c->child = static_cast<int>(b->parts.size());
    b->parts.push_back(c);
  }
  btVector3 inertia(0, 0, 0);
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = &emptyShape_;
  b->com.setIdentity();
  if (b->parts.empty()) {
    // No shape to take it from: the inertia of a unit cube.
    inertia = btVector3(1, 1, 1) * (mass / 6);
  } else if (b->parts.size() == 1) {
    ColliderRec* c = b->parts[0];
    shape = c->leaf.shape.get();
    b->com = c->local;
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
  } else {
    const auto& parts = b->parts;
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (ColliderRec* c : parts) compound->addChildShape(c->local, c->leaf.shape.get());
    if (!kinematic) {
      // Mass spread by volume; the body turns about the centre of mass of the whole.
      float total = 0;
      for (ColliderRec* c : parts) total += c->leaf.volume;
      std::vector<btScalar> masses(parts.size());
      for (std::size_t i = 0; i < masses.size(); ++i)
        masses[i] = total > 1e-9f ? mass * parts[i]->leaf.volume / total : mass / btScalar(masses.size());
      btTransform principal;
      compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
      const btTransform inv = principal.inverse();
      for (std::size_t i = 0; i < parts.size(); ++i)
        compound->updateChildTransform(static_cast<int>(i), inv * parts[i]->local, false);
      compound->recalculateLocalAabb();
      b->com = principal;
    }
    shape = compound.get();
  }
  b->comInv = b->com.inverse();
  b->comIsIdentity = NearlySame(b->com, btTransform::getIdentity());
  body->setCollisionShape(shape);
  b->compound = std::move(compound);

  body->setMassProps(mass, inertia);
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->updateInertiaTensor();
  ApplyMaterial(b);
  ApplySettings(b);

  const btTransform pose = TransformPose(b->tf) * b->com;
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  body->setInterpolationLinearVelocity(body->getLinearVelocity());
  body->setInterpolationAngularVelocity(body->getAngularVelocity());
  b->version = b->tf->version();
  world_.addRigidBody(body, BodyGroup(b), b->id);
  b->inWorld = true;
  if (kinematic) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  PlaceTriggers(b, TransformPose(b->tf));
  ConnectJointsOf(b, false);
}

void World::ApplyMaterial(BodyRec* b) {
  const Collider* first = b->parts.empty() ? nullptr : b->parts[0]->collider;
  b->body->setFriction(first ? first->friction() : 0.6f);
  b->body->setRestitution(first ? first->bounciness() : 0.0f);
}

void World::ApplySettings(BodyRec* b) {
  btRigidBody* body = b->body.get();
  const Rigidbody* rb = b->rb;
  body->setDamping(DampingFor(rb->drag(), dt_), DampingFor(rb->angularDrag(), dt_));
  const btVector3 g = rb->useGravity() && !rb->isKinematic() ? ToBt(gravity_) : btVector3(0, 0, 0);
  body->setGravity(g);
  const RigidbodyConstraints k = rb->constraints();
  using RC = RigidbodyConstraints;
  body->setLinearFactor(btVector3(HasFlag(k, RC::FreezePositionX) ? 0 : 1, HasFlag(k, RC::FreezePositionY) ? 0 : 1,
                                  HasFlag(k, RC::FreezePositionZ) ? 0 : 1));
  const btVector3 af(HasFlag(k, RC::FreezeRotationX) ? 0 : 1, HasFlag(k, RC::FreezeRotationY) ? 0 : 1,
                     HasFlag(k, RC::FreezeRotationZ) ? 0 : 1);
  body->setAngularFactor(af);
  body->setAngularVelocity(body->getAngularVelocity() * af);
  body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
  if (b->inWorld) {
    SetProxyGroup(body, BodyGroup(b));
    for (ColliderRec* c : b->triggers)
      if (c->object) SetProxyGroup(c->object.get(), ColliderGroup(c));
  }
}

void World::BodyModeChanged(Rigidbody* rb) {
  BodyRec* b = rb->rec_;
  if (!b) return;
  // Meshes must be convex on dynamic bodies: their shapes depend on the mode.
  for (ColliderRec* c : b->solids)
    if (c->leaf.kind == LeafShape::kMesh || c->leaf.kind == LeafShape::kHull) BuildLeaf(c);
  for (ColliderRec* c : b->triggers) {
    // The kind bits of a trigger's proxy follow its body's.
    if (c->object) SetProxyGroup(c->object.get(), ColliderGroup(c));
  }
  QueueRebuild(b);
  FlushRebuilds();
}

void World::BodySettingsChanged(Rigidbody* rb) {
  if (BodyRec* b = rb->rec_) ApplySettings(b);
}

void World::PlaceTriggers(BodyRec* b, const btTransform& pose) {
  const btVector3 velocity = b->rb->isKinematic() ? btVector3(0, 0, 0) : b->body->getLinearVelocity();
  for (ColliderRec* c : b->triggers) {
    if (!c->object) continue;
    const btTransform t = pose * c->local;
    c->object->setWorldTransform(t);
    c->object->setInterpolationWorldTransform(t);
    MoveTriggerBox(c, velocity);
  }
}

void World::MoveTriggerBox(ColliderRec* c, const btVector3& velocity) {
  // The broadphase refits a proxy's tree leaf, and searches the trees for its new pairs
  // (the dear part, for a wide sensor among many bodies), whenever the box leaves the leaf.
  // A trigger carried by a moving body would do so every step; its leaf is grown instead,
  // by a margin that covers a few steps of the motion. Queries and pairs then see a few
  // more candidates near it, which their exact tests drop.
  btCollisionObject* o = c->object.get();
  auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
  if (!proxy || !c->leaf.shape) return;
  btVector3 mn, mx;
  c->leaf.shape->getAabb(o->getWorldTransform(), mn, mx);
  const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  mn -= pad;
  mx += pad;
  const bool inLeaf = proxy->stage != btDbvtBroadphase::STAGECOUNT && proxy->leaf &&
                      proxy->leaf->volume.Contain(btDbvtVolume::FromMM(mn, mx));
  if (!inLeaf) {
    const btVector3 half = (mx - mn) * btScalar(0.5);
    const btScalar grow = btScalar(0.05) + btScalar(0.05) * half[half.maxAxis()] + 4 * dt_ * velocity.length();
    mn -= btVector3(grow, grow, grow);
    mx += btVector3(grow, grow, grow);
  }
  broadphase_.setAabb(proxy, mn, mx, &dispatcher_);
}

void World::TeleportBody(BodyRec* b, const btTransform& pose) {
  btRigidBody* body = b->body.get();
  const btTransform t = pose * b->com;
  body->setWorldTransform(t);
  body->setInterpolationWorldTransform(t);
  if (!b->rb->isKinematic()) body->activate(true);
  if (b->inWorld) world_.updateSingleAabb(body);
  PlaceTriggers(b, pose);
}

// [joints] -------------------------------------------------------------------------

void World::AddJoint(FixedJoint* j) {
  if (j->rec_) return;
  auto* r = new JointRec;
  r->joint = j;
  j->rec_ = r;
  joints_.push_back(r);
  ConnectJoint(r, true);
}

void World::RemoveJoint(FixedJoint* j) {
  JointRec* r = j->rec_;
  if (!r) return;
  DisconnectJoint(r);
  std::erase(joints_, r);
  j->rec_ = nullptr;
  delete r;
}

void World::JointChanged(FixedJoint* j) {
  if (JointRec* r = j->rec_) {
    DisconnectJoint(r);
    ConnectJoint(r, true);
  }
}

void World::ConnectJoint(JointRec* r, bool capture) {
  DisconnectJoint(r);
  FixedJoint* j = r->joint;
  Rigidbody* own = j->GetComponent<Rigidbody>();
  BodyRec* a = own ? own->rec_ : nullptr;
  Rigidbody* other = j->connectedBody();
  BodyRec* b = other ? other->rec_ : nullptr;
  // A connected body that was destroyed leaves the joint loose, not held to the world.
  if (!a || (j->hasConnectedBody_ && !b) || a == b) return;
  if (capture || !r->anchored) {
    const btTransform anchor = b ? TransformPose(b->tf) : btTransform::getIdentity();
    r->rel = TransformPose(a->tf).inverse() * anchor;
    r->anchored = true;
  }
  // With frame B the identity, A's frame is B's centre of mass seen from A's centre of mass.
  const btTransform frameInA = a->comInv * r->rel * (b ? b->com : btTransform::getIdentity());
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  r->constraint = std::make_unique<btFixedConstraint>(*a->body, bodyB, frameInA, btTransform::getIdentity());
  const bool noCollision = !j->enableCollision();
  world_.addConstraint(r->constraint.get(), noCollision);
  r->collisionsOff = noCollision && b;
  if (noCollision && b && a->body->getBroadphaseHandle() && b->body->getBroadphaseHandle()) {
    // A pair already in contact would keep its stale manifold: drop it.
    broadphase_.getOverlappingPairCache()->removeOverlappingPair(a->body->getBroadphaseHandle(),
                                                                 b->body->getBroadphaseHandle(), &dispatcher_);
  }
  r->a = a;
  r->b = b;
  a->body->activate(true);
  if (b) b->body->activate(true);
}

void World::DisconnectJoint(JointRec* r) {
  if (r->constraint) {
    world_.removeConstraint(r->constraint.get());
    r->constraint.reset();
    for (BodyRec* b : {r->a, r->b}) {
      if (!b) continue;
      b->body->activate(true);
      // Their pair was dropped while the joint kept them apart: find it again.
      if (b->inWorld && r->collisionsOff) world_.refreshBroadphaseProxy(b->body.get());
    }
  }
  r->a = r->b = nullptr;
}

void World::ConnectJointsOf(BodyRec* b, bool capture) {
  for (JointRec* r : joints_) {
    if (r->constraint) continue;
    FixedJoint* j = r->joint;
    if (j->GetComponent<Rigidbody>() == b->rb || j->connectedBody() == b->rb) ConnectJoint(r, capture);
  }
}

void World::DisconnectJointsOf(BodyRec* b) {
  for (JointRec* r : joints_)
    if (r->a == b || r->b == b) DisconnectJoint(r);
}

// [sync] ---------------------------------------------------------------------------

bool World::CheckBodyCollider(BodyRec* b, ColliderRec* c) {
  // On the body's own object (the common case): moving the object moves both, so the
  // pose relative to the body holds and only a new scale matters.
  if (c->tf == b->tf && SameScale(c->tf->lossyScale(), c->scale)) return false;
  // Reparented away from this body, or under a nearer one: handled after the loop.
  if (FindBody(c->collider) != b) {
    reattach_.push_back(c);
    return false;
  }
  bool changed = false;
  if (!SameScale(c->tf->lossyScale(), c->scale)) {
    if (c->object) DestroyOwnObject(c);
    BuildLeaf(c);
    changed = true;
  }
  const btTransform local = TransformPose(b->tf).inverse() * ColliderPose(c);
  if (!NearlySame(local, c->local)) {
    c->local = local;
    changed = true;
  }
  if (c->trigger && changed && !c->object) CreateOwnObject(c);
  return changed;
}

void World::Sync() {
  if (Physics::collisionMatrixVersion() != matrixVersion_) {
    matrixVersion_ = Physics::collisionMatrixVersion();
    RefilterAll();
  }
  if (Physics::gravity != gravity_) {
    gravity_ = Physics::gravity;
    for (BodyRec* b : bodies_) ApplySettings(b);
  }
  reattach_.clear();
  for (BodyRec* b : bodies_) {
    btRigidBody* body = b->body.get();
    if (b->go->layer != b->layer) {
      b->layer = std::clamp(b->go->layer, 0, 31);
      if (b->inWorld) SetProxyGroup(body, BodyGroup(b));
    }
    const std::uint32_t v = b->tf->version();
    const bool moved = v != b->version;
    bool layout = false;
    bool triggersMoved = false;
    for (ColliderRec* c : b->solids) {
      if (c->tf->version() == c->version) continue;
      c->version = c->tf->version();
      layout |= CheckBodyCollider(b, c);
    }
    for (ColliderRec* c : b->triggers) {
      if (c->go->layer != c->layer && c->object) {
        c->layer = std::clamp(c->go->layer, 0, 31);
        SetProxyGroup(c->object.get(), ColliderGroup(c));
      }
      if (c->tf->version() == c->version) continue;
      c->version = c->tf->version();
      triggersMoved |= CheckBodyCollider(b, c);
    }
    const bool hasTarget = b->movePos || b->moveRot;
    if (!hasTarget && !moved && !layout && !triggersMoved) {
      // The common case: nothing pushed from outside since the last write-back.
      b->preVelocity = body->getLinearVelocity();
      b->wasActive = body->isActive();
      continue;
    }
    btTransform target = TransformPose(b->tf);
    if (hasTarget) {
      if (b->movePos) target.setOrigin(b->targetPos);
      if (b->moveRot) target.setRotation(b->targetRot);
      b->movePos = b->moveRot = false;
      if (b->rb->isKinematic()) {
        b->writePending = true;
        b->writePose = target;
      }
    }
    if (layout) {
      RebuildBody(b);  // takes the pose from the transform and places the triggers
      if (hasTarget) TeleportBody(b, target);
    } else if (b->rb->isKinematic()) {
      // Bullet derives the kinematic velocity from the last pose to this one, so the body
      // pushes what it moves into; a jump too far for one step is a teleport instead.
      const btVector3 from = (body->getWorldTransform() * b->comInv).getOrigin();
      if (!hasTarget && moved && (target.getOrigin() - from).length2() > kTeleportDistance * kTeleportDistance) {
        TeleportBody(b, target);
      } else if (hasTarget || moved) {
        body->setWorldTransform(target * b->com);
        PlaceTriggers(b, target);
      } else if (triggersMoved) {
        PlaceTriggers(b, target);
      }
    } else if (hasTarget || moved) {
      TeleportBody(b, target);
    } else if (triggersMoved) {
      PlaceTriggers(b, target);
    }
    b->preVelocity = body->getLinearVelocity();
    b->version = v;
    b->wasActive = body->isActive();
  }
  for (std::size_t i = 0; i < statics_.size(); ++i) {
    ColliderRec* c = statics_[i];
    if (c->go->layer != c->layer) {
      c->layer = std::clamp(c->go->layer, 0, 31);
      if (c->object) SetProxyGroup(c->object.get(), ColliderGroup(c));
    }
    const std::uint32_t v = c->tf->version();
    if (v == c->version) continue;
    c->version = v;
    if (FindBody(c->collider)) {
      reattach_.push_back(c);
      continue;
    }
    if (!SameScale(c->tf->lossyScale(), c->scale)) {
      DestroyOwnObject(c);
      BuildLeaf(c);
      CreateOwnObject(c);
    } else if (c->object) {
      const btTransform pose = ColliderPose(c);
      c->object->setWorldTransform(pose);
      c->object->setInterpolationWorldTransform(pose);
      world_.updateSingleAabb(c->object.get());
    }
  }
  for (ColliderRec* c : reattach_) Reattach(c, FindBody(c->collider));
  reattach_.clear();
  FlushRebuilds();
}

void World::Step(float dt) {
  if (dt != dt_) {
    dt_ = dt;
    for (BodyRec* b : bodies_) ApplySettings(b);
  }
  Sync();
  ++steps_;
  solver_.Reserve(world_.getNumCollisionObjects());
  world_.stepSimulation(dt, 0, dt);
  WriteBack();
  CollectContacts();
}

// [write-back] ---------------------------------------------------------------------

void World::WriteBack() {
  for (BodyRec* b : bodies_) {
    if (!b->inWorld) continue;
    btRigidBody* body = b->body.get();
    btTransform pose;
    if (b->rb->isKinematic()) {
      if (!b->writePending) continue;
      b->writePending = false;
      pose = b->writePose;
    } else {
      if (!b->wasActive && !body->isActive()) continue;
      pose = b->comIsIdentity ? body->getWorldTransform() : body->getWorldTransform() * b->comInv;
      // Keep the boxes exact for the queries that follow the step.
      world_.updateSingleAabb(body);
    }
    b->tf->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b->version = b->tf->version();
    for (ColliderRec* c : b->solids) c->version = c->tf->version();
    for (ColliderRec* c : b->triggers) c->version = c->tf->version();
    PlaceTriggers(b, pose);
  }
}

}  // namespace physics_internal
}  // namespace engine
