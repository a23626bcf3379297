// Inside the physics module only: the Bullet objects behind the components, and the
// bookkeeping of touching pairs. Components hold a pointer to their record; the record
// goes away when the component leaves the simulation, before the component is freed.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <LinearMath/btPoolAllocator.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"

namespace engine {

class GameObject;
class Transform;
struct RaycastHit;

namespace physics_internal {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3{v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion{q.x(), q.y(), q.z(), q.w()}; }

// Broadphase proxy groups. Our overlap filter reads only these and the proxy mask (the
// owning body's id), so deciding a pair never touches the objects.
enum GroupBits : int {
  kGroupDynamic = 1,
  kGroupStatic = 2,
  kGroupKinematic = 4,
  kGroupTrigger = 16,
  kGroupNoContacts = 32,  // detectCollisions off
  kGroupEmpty = 64,       // a body without solid colliders: pairs with nothing, never queried
  kLayerShift = 8,        // the layer, bits 8..12
};

// Manifold points closer than this count as touching (the contact offset).
constexpr float kTouchDistance = 0.01f;
// A kinematic body whose transform jumps further than this in one step is teleported
// rather than swept (it would hit what lies between with a huge velocity).
constexpr float kTeleportDistance = 5.0f;
// Margin of convex hulls; kept small so the hull stays close to its points.
constexpr float kHullMargin = 0.01f;

// A collider's own shape, with the scale of its object baked in.
struct LeafShape {
  enum Kind : std::uint8_t { kNone, kBox, kSphere, kCapsule, kHull, kMesh };
  Kind kind = kNone;
  std::unique_ptr<btCollisionShape> shape;
  // A triangle mesh views these arrays; they live as long as the shape.
  std::unique_ptr<btTriangleIndexVertexArray> meshView;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  // Scaled parameters of the primitives, for the exact overlap tests.
  btVector3 halfExtents{0, 0, 0};
  float radius = 0;
  float halfHeight = 0;  // capsule: half the distance between the cap centres
  int axis = 1;
  float volume = 0;

  bool concave() const { return kind == kMesh; }
};

struct Tag {
  enum Kind : std::uint8_t { kBody, kCollider };
  explicit Tag(Kind k) : kind(k) {}
  Kind kind;
};

// Whether an object has behaviours that could take contact callbacks, remembered until its
// component list changes. The list's size and its last component's id change with any
// addition or removal: an addition puts a newer component last.
// Until some object's list changes it is not read at all: at a few thousand bodies those
// reads were cache misses on objects spread over the heap.
struct ReceiverCache {
  std::uint64_t stamp = 0;  // GameObject::componentListsVersion() when last checked
  std::size_t size = ~std::size_t{0};
  std::int64_t lastId = 0;
  bool any = false;
  bool Has(const GameObject* g);
};

struct BodyRec;

struct ColliderRec : Tag {
  ColliderRec() : Tag(kCollider) {}
  Collider* collider = nullptr;
  GameObject* go = nullptr;
  Transform* tf = nullptr;
  BodyRec* body = nullptr;  // null: static
  LeafShape leaf;
  // Static colliders and triggers are objects of their own; solids of a body are part
  // of the body's shape.
  std::unique_ptr<btCollisionObject> object;
  bool trigger = false;
  int slot = -1;              // index in World::statics_, BodyRec::solids or BodyRec::triggers
  int child = -1;             // index in BodyRec::parts
  btTransform local;          // pose relative to the body's transform (position and rotation)
  Vector3 scale;              // lossy scale the shape was built for
  Vector3 center;             // shape centre in the object's space, as built
  std::uint32_t version = 0;  // transform version last pushed or written back
  int layer = 0;              // layer the proxy was filtered with
  int id = 0;                 // key of touching pairs
  int pairCount = 0;
  std::uint32_t queryStamp = 0;
  ReceiverCache receivers;
  std::uint32_t wantStep = 0;  // step `want` was worked out for
  bool want = false;
};

struct JointRec;

struct BodyRec : Tag {
  BodyRec() : Tag(kBody) {}
  Rigidbody* rb = nullptr;
  GameObject* go = nullptr;
  Transform* tf = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> solids;
  std::vector<ColliderRec*> parts;  // the solids that have a shape, in the order of the compound's children
  std::vector<ColliderRec*> triggers;
  btTransform com = btTransform::getIdentity();     // centre-of-mass frame in the transform's frame
  btTransform comInv = btTransform::getIdentity();
  bool comIsIdentity = true;
  std::uint32_t version = 0;
  int layer = 0;
  int id = 0;  // proxy mask of its parts
  int slot = -1;
  bool inWorld = false;
  bool wasActive = false;
  bool rebuildQueued = false;
  ReceiverCache receivers;
  btVector3 preVelocity{0, 0, 0};
  // MovePosition / MoveRotation targets for the next step.
  bool movePos = false, moveRot = false;
  btVector3 targetPos{0, 0, 0};
  btQuaternion targetRot = btQuaternion::getIdentity();
  // A kinematic move applied in the step, written to the transform after it.
  bool writePending = false;
  btTransform writePose = btTransform::getIdentity();
};

struct JointRec {
  FixedJoint* joint = nullptr;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  std::unique_ptr<btFixedConstraint> constraint;
  btTransform rel = btTransform::getIdentity();  // the anchor in the body's transform frame
  bool anchored = false;
  bool collisionsOff = false;  // the connected bodies were kept from colliding
};

// A pair of colliders that touched in the last step.
struct Pair {
  std::uint64_t key = 0;
  std::uint64_t serial = 0;  // tells a pair from a later one with the same colliders
  ColliderRec* a = nullptr;  // the lower id
  ColliderRec* b = nullptr;
  std::uint32_t firstStep = 0;
  std::uint32_t lastStep = 0;
  bool trigger = false;
  std::uint8_t entered = 0;  // sides whose enter callback has run
  std::uint8_t want = 0;     // sides with behaviours to tell, this step
  int count = 0, offset = 0, fill = 0;
  btVector3 impulse{0, 0, 0};  // on side a
};

// Open addressing from a pair key to its index in the dense pair array.
class PairIndex {
 public:
  int Find(std::uint64_t key) const;
  void Insert(std::uint64_t key, int value);
  void Set(std::uint64_t key, int value);
  void Erase(std::uint64_t key);

 private:
  std::size_t Slot(std::uint64_t key) const;
  void Grow();
  std::vector<std::uint64_t> keys_;  // 0: empty
  std::vector<int> values_;
  std::size_t count_ = 0;
};

struct PooledContact {
  btVector3 point;
  btVector3 normal;  // towards side a
  float separation = 0;
  float impulse = 0;
};

enum class EventType : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

struct Event {
  EventType type = EventType::TriggerEnter;
  std::uint8_t sides = 3;  // bit 0: side a receives it, bit 1: side b
  std::uint64_t key = 0;
  std::uint64_t serial = 0;
  Ref<Collider> a, b;
  Ref<Rigidbody> ra, rb;
  int offset = 0, count = 0;
  btVector3 impulse{0, 0, 0};
  btVector3 velA{0, 0, 0}, velB{0, 0, 0};
};

// One hit of a query that collects several.
struct QueryHit {
  ColliderRec* c = nullptr;
  float fraction = 0;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
  int part = -1, triangle = -1;
};

class World;

// Bullet's solver grows its work arrays when an island batch is larger than any before,
// which happens in the middle of play. Reserve sizes them from the count of bodies, which
// changes only when objects come or go, so the steps in between never allocate.
class ReservingSolver : public btSequentialImpulseConstraintSolver {
 public:
  void Reserve(int bodies);

 private:
  int reservedBodies_ = -1;
};

// Bullet's dispatcher takes contact algorithms and manifolds from two fixed pools (4,096
// elements each) and from the heap once they are full: a level with a few thousand bodies
// on a mesh then allocates for every pair it makes and for every triangle a convex body
// touches, every step. This one adds a pool of the same elements when all are full, as
// large as those before it, and keeps it for the world's life: steps allocate only while
// the level reaches a new peak of pairs.
class PoolingDispatcher : public btCollisionDispatcher {
 public:
  explicit PoolingDispatcher(btCollisionConfiguration* config);
  ~PoolingDispatcher() override;

  btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
  void releaseManifold(btPersistentManifold* manifold) override;
  void* allocateCollisionAlgorithm(int size) override;
  void freeCollisionAlgorithm(void* ptr) override;

  // Elements of the pools added beyond the configuration's own, and of all.
  int extraAlgorithmCapacity() const { return algorithms_.ExtraCapacity(); }
  int extraManifoldCapacity() const { return manifolds_.ExtraCapacity(); }
  int algorithmCapacity() const { return algorithms_.Capacity(); }
  int manifoldCapacity() const { return manifolds_.Capacity(); }
  std::size_t addedBytes() const { return algorithms_.AddedBytes() + manifolds_.AddedBytes(); }
  int usedAlgorithms() const { return algorithms_.Used(); }
  int usedManifolds() const { return manifolds_.Used(); }

 private:
  class Chain {
   public:
    explicit Chain(btPoolAllocator* first) : first_(first) {}
    ~Chain();
    // A pool with a free element; adds one when all are full.
    btPoolAllocator* Room();
    // The pool holding p; null when none does.
    btPoolAllocator* Owner(void* p);
    int elementSize() const { return first_->getElementSize(); }
    int ExtraCapacity() const;
    int Capacity() const { return first_->getMaxCount() + ExtraCapacity(); }
    int Used() const;
    std::size_t AddedBytes() const {
      return static_cast<std::size_t>(ExtraCapacity()) * static_cast<std::size_t>(elementSize());
    }

   private:
    btPoolAllocator* first_;  // the configuration's
    std::vector<btPoolAllocator*> extra_;
    std::size_t hint_ = 0;  // the extra pool that last had room
  };
  Chain algorithms_;
  Chain manifolds_;
};

// Decides broadphase pairs from the proxy groups and the layer matrix.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- components ----
  void AddCollider(Collider* c);
  // notify: deliver exits for the pairs it was in (not from a destructor).
  void RemoveCollider(Collider* c, bool notify);
  void ColliderShapeChanged(Collider* c);
  void ColliderTriggerChanged(Collider* c);
  void ColliderMaterialChanged(Collider* c);
  Bounds ColliderBounds(const Collider* c) const;

  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb, bool notify);
  // Mass or kinematic changed: rebuilds the body.
  void BodyModeChanged(Rigidbody* rb);
  // Drag, gravity, constraints, detectCollisions.
  void BodySettingsChanged(Rigidbody* rb);
  // Places the body at a transform pose now (and keeps its velocity).
  void TeleportBody(BodyRec* b, const btTransform& pose);

  void AddJoint(FixedJoint* j);
  void RemoveJoint(FixedJoint* j);
  void JointChanged(FixedJoint* j);

  // ---- the step ----
  void Sync();
  void Step(float dt);

  // ---- queries (direction unit, values checked by the caller) ----
  bool Raycast(const btVector3& from, const btVector3& dir, float maxDistance, int mask, bool triggers,
               RaycastHit* hit);
  int RaycastAll(const btVector3& from, const btVector3& dir, float maxDistance, int mask, bool triggers,
                 std::vector<RaycastHit>* out, RaycastHit* results, int maxResults);
  bool SphereCast(const btVector3& from, float radius, const btVector3& dir, float maxDistance, int mask,
                  bool triggers, RaycastHit* hit);
  // Stores into results (up to maxResults) and/or out; with `any` stops caring after one.
  int OverlapSphere(const btVector3& center, float radius, int mask, bool triggers, Collider** results,
                    int maxResults, std::vector<Collider*>* out, bool any);

  // Which collider of an object a contact point or query hit belongs to.
  ColliderRec* Resolve(const btCollisionObject* o, int part, int index) const;

  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int colliderCount() const { return colliderCount_; }
  // Changes whenever a solid collider without a body joins or leaves the world.
  std::uint32_t staticSolidVersion() const { return staticSolidVersion_; }
  int pairCount() const { return static_cast<int>(pairs_.size()); }
  std::int64_t steps() const { return steps_; }
  btDiscreteDynamicsWorld& bullet() { return world_; }
  const PoolingDispatcher& dispatcher() const { return dispatcher_; }

 private:
  struct Scratch {
    std::vector<Event> events;
    std::vector<Ref<Behaviour>> receivers;
    Collision collision;
  };
  struct RawContact {
    int pair;
    PooledContact c;
  };

  // registration
  BodyRec* FindBody(const Collider* c) const;
  bool BuildLeaf(ColliderRec* c);
  void Attach(ColliderRec* c, BodyRec* b);
  void Detach(ColliderRec* c);
  void Reattach(ColliderRec* c, BodyRec* b);
  void CreateOwnObject(ColliderRec* c);
  void DestroyOwnObject(ColliderRec* c);
  void QueueRebuild(BodyRec* b);
  void FlushRebuilds();
  void RebuildBody(BodyRec* b);
  void ApplySettings(BodyRec* b);
  void ApplyMaterial(BodyRec* b);
  int BodyGroup(const BodyRec* b) const;
  int ColliderGroup(const ColliderRec* c) const;
  void SetProxyGroup(btCollisionObject* o, int group);
  void PlaceTriggers(BodyRec* b, const btTransform& pose);
  void MoveTriggerBox(ColliderRec* c, const btVector3& velocity);
  bool CheckBodyCollider(BodyRec* b, ColliderRec* c);
  void ConnectJoint(JointRec* r, bool capture);
  void DisconnectJoint(JointRec* r);
  void ConnectJointsOf(BodyRec* b, bool capture);
  void DisconnectJointsOf(BodyRec* b);
  void RefilterAll();
  btVector3 VelocityOf(const ColliderRec* c) const;
  bool WantsCallbacks(ColliderRec* c) const;

  // contacts
  void WriteBack();
  void CollectContacts();
  void RemovePairAt(std::size_t i);
  void DropPairsOf(ColliderRec* c, std::vector<Event>* exits);
  Event ExitEvent(const Pair& p) const;
  Event PairEvent(const Pair& p, EventType type) const;
  Scratch& PushScratch();
  void PopScratch() { --depth_; }
  void Deliver(Scratch& s);
  void DeliverOne(Scratch& s, const Event& e);

  // queries
  float ReachFrom(const btVector3& from, float maxDistance) const;
  void FillHit(RaycastHit& hit, ColliderRec* c, const btVector3& point, const btVector3& normal, float distance,
               int part, int triangle) const;

  btDefaultCollisionConfiguration config_;
  PoolingDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  ReservingSolver solver_;
  btDiscreteDynamicsWorld world_;
  PairFilter filter_;
  btEmptyShape emptyShape_;

  std::vector<BodyRec*> bodies_;
  std::vector<ColliderRec*> statics_;  // colliders with no body
  std::vector<JointRec*> joints_;
  std::vector<BodyRec*> rebuilds_;
  std::vector<ColliderRec*> reattach_;
  std::vector<int> freeIds_;
  int nextId_ = 1;
  int nextBodyId_ = 1;
  int colliderCount_ = 0;
  std::uint32_t staticSolidVersion_ = 0;

  std::vector<Pair> pairs_;
  PairIndex index_;
  std::vector<RawContact> raw_;
  std::vector<PooledContact> pool_;
  std::uint64_t serial_ = 0;
  std::vector<std::unique_ptr<Scratch>> scratch_;
  std::size_t depth_ = 0;

  std::int64_t steps_ = 0;
  float dt_ = 0;
  Vector3 gravity_;
  std::uint32_t matrixVersion_ = 0;
  std::uint32_t queryStamp_ = 0;
  std::vector<QueryHit> queryHits_;
  // Shapes replaced while a body may still point at them; freed once bodies are rebuilt.
  std::vector<LeafShape> retired_;
};

// Poses from the engine's transforms (scale excluded; it is in the shapes).
btTransform TransformPose(const Transform* tf);
btTransform ColliderPose(const ColliderRec* c);
// The collider's shape pose in the simulation (as of the last sync).
btTransform ColliderWorldPose(const ColliderRec* c);

}  // namespace physics_internal
}  // namespace engine
