// Touching pairs and their callbacks.
//
// After each step the dispatcher's manifolds are read once: every pair of colliders with a
// point closer than the contact offset is touching. Pairs live in a dense array keyed by
// their two collider ids; a pair not seen in a step has ended. Callbacks run after all the
// bookkeeping, from a list that carries handles, so a callback may destroy anything.
#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/internal.h"

namespace engine {

Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

namespace physics_internal {

// [pair index] ---------------------------------------------------------------------

std::size_t PairIndex::Slot(std::uint64_t key) const {
  std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  return static_cast<std::size_t>(h) & (keys_.size() - 1);
}

int PairIndex::Find(std::uint64_t key) const {
  if (keys_.empty()) return -1;
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
    if (keys_[i] == key) return values_[i];
    if (keys_[i] == 0) return -1;
  }
}

void PairIndex::Grow() {
  std::vector<std::uint64_t> oldKeys = std::move(keys_);
  std::vector<int> oldValues = std::move(values_);
  const std::size_t n = oldKeys.empty() ? 64 : oldKeys.size() * 2;
  keys_.assign(n, 0);
  values_.assign(n, -1);
  count_ = 0;
  for (std::size_t i = 0; i < oldKeys.size(); ++i)
    if (oldKeys[i] != 0) Insert(oldKeys[i], oldValues[i]);
}

void PairIndex::Insert(std::uint64_t key, int value) {
  assert(key != 0);
  if ((count_ + 1) * 2 > keys_.size()) Grow();
  const std::size_t mask = keys_.size() - 1;
  std::size_t i = Slot(key);
  while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask;
  if (keys_[i] == 0) ++count_;
  keys_[i] = key;
  values_[i] = value;
}

void PairIndex::Set(std::uint64_t key, int value) {
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
    if (keys_[i] == key) {
      values_[i] = value;
      return;
    }
    assert(keys_[i] != 0);
  }
}

void PairIndex::Erase(std::uint64_t key) {
  if (keys_.empty()) return;
  const std::size_t mask = keys_.size() - 1;
  std::size_t i = Slot(key);
  while (keys_[i] != key) {
    if (keys_[i] == 0) return;
    i = (i + 1) & mask;
  }
  // Backward shift: later entries of the probe run move into the hole.
  std::size_t hole = i;
  for (std::size_t j = (hole + 1) & mask; keys_[j] != 0; j = (j + 1) & mask) {
    const std::size_t home = Slot(keys_[j]);
    const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (between) continue;
    keys_[hole] = keys_[j];
    values_[hole] = values_[j];
    hole = j;
  }
  keys_[hole] = 0;
  values_[hole] = -1;
  --count_;
}

// [receivers] ----------------------------------------------------------------------

namespace {

// The physics components themselves have no contact callbacks; behaviours that override
// none are not told either (most objects touch something every step).
bool IsPhysicsComponent(const Component* c) {
  const TypeInfo* t = &c->GetType();
  return t->base == &Collider::StaticType() || t == &Rigidbody::StaticType() || t == &FixedJoint::StaticType();
}

}  // namespace

bool ReceiverCache::Has(const GameObject* g) {
  const std::uint64_t version = GameObject::componentListsVersion();
  if (stamp == version) return any;
  stamp = version;
  const auto& comps = g->components();
  const std::int64_t last = comps.empty() ? 0 : comps.back()->GetInstanceID();
  if (comps.size() == size && last == lastId) return any;
  size = comps.size();
  lastId = last;
  any = false;
  for (const Component* c : comps) {
    const auto* b = IsPhysicsComponent(c) ? nullptr : dynamic_cast<const Behaviour*>(c);
    if (b && b->takesContacts()) {
      any = true;
      break;
    }
  }
  return any;
}

bool World::WantsCallbacks(ColliderRec* c) const {
  // Once per collider and step, however many pairs it is in.
  const auto step = static_cast<std::uint32_t>(steps_);
  if (c->wantStep != step) {
    c->wantStep = step;
    BodyRec* b = c->body;
    c->want = c->receivers.Has(c->go) || (b && b->go != c->go && b->receivers.Has(b->go));
  }
  return c->want;
}

// [resolve] ------------------------------------------------------------------------

ColliderRec* World::Resolve(const btCollisionObject* o, int part, int index) const {
  auto* t = static_cast<Tag*>(o->getUserPointer());
  if (!t) return nullptr;
  if (t->kind == Tag::kCollider) return static_cast<ColliderRec*>(t);
  const auto* b = static_cast<const BodyRec*>(t);
  const auto& parts = b->parts;
  if (parts.empty()) return nullptr;
  if (parts.size() == 1) return parts[0];
  // A compound names its child; a triangle mesh child overrides that with the
  // triangle (part >= 0), so the point is on the body's mesh.
  if (part == -1 && index >= 0 && index < static_cast<int>(parts.size())) return parts[static_cast<std::size_t>(index)];
  for (ColliderRec* c : parts)
    if (c->leaf.concave()) return c;
  return parts[0];
}

btVector3 World::VelocityOf(const ColliderRec* c) const {
  const BodyRec* b = c->body;
  if (!b) return btVector3(0, 0, 0);
  // A kinematic body's velocity is the move it made in the step; a dynamic one's is taken
  // before the solver changed it.
  return b->rb->isKinematic() ? b->body->getLinearVelocity() : b->preVelocity;
}

// [collect] ------------------------------------------------------------------------

void World::CollectContacts() {
  const auto step = static_cast<std::uint32_t>(steps_);
  raw_.clear();
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    int first = -1;
    for (int k = 0; k < n; ++k) {
      if (m->getContactPoint(k).getDistance() <= kTouchDistance) {
        first = k;
        break;
      }
    }
    if (first < 0) continue;
    const btManifoldPoint& p0 = m->getContactPoint(first);
    ColliderRec* c0 = Resolve(m->getBody0(), p0.m_partId0, p0.m_index0);
    ColliderRec* c1 = Resolve(m->getBody1(), p0.m_partId1, p0.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const bool swap = c0->id > c1->id;
    ColliderRec* a = swap ? c1 : c0;
    ColliderRec* b = swap ? c0 : c1;
    const std::uint64_t key = (static_cast<std::uint64_t>(a->id) << 32) | static_cast<std::uint32_t>(b->id);
    int pi = index_.Find(key);
    if (pi < 0) {
      pi = static_cast<int>(pairs_.size());
      Pair& p = pairs_.emplace_back();
      p.key = key;
      p.serial = ++serial_;
      p.a = a;
      p.b = b;
      p.firstStep = step;
      p.trigger = a->trigger || b->trigger;
      index_.Insert(key, pi);
      ++a->pairCount;
      ++b->pairCount;
    }
    Pair& p = pairs_[static_cast<std::size_t>(pi)];
    if (p.lastStep != step) {
      p.lastStep = step;
      p.count = 0;
      p.impulse.setZero();
      p.want = static_cast<std::uint8_t>((WantsCallbacks(p.a) ? 1 : 0) | (WantsCallbacks(p.b) ? 2 : 0));
    }
    // Contacts are kept only for collisions someone will be told of.
    if (p.trigger || !p.want) continue;
    for (int k = first; k < n; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      // Bullet's normal points from body 1 to body 0.
      const btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      RawContact& r = raw_.emplace_back();
      r.pair = pi;
      r.c.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      r.c.normal = normal;
      r.c.separation = pt.getDistance();
      r.c.impulse = pt.getAppliedImpulse();
      p.impulse += normal * pt.getAppliedImpulse();
      ++p.count;
    }
  }

  // Contacts grouped by pair: offsets first, then one scatter.
  int total = 0;
  for (Pair& p : pairs_) {
    if (p.lastStep != step || p.trigger || !p.want) continue;
    p.offset = total;
    p.fill = 0;
    total += p.count;
  }
  pool_.resize(static_cast<std::size_t>(total));
  for (const RawContact& r : raw_) {
    Pair& p = pairs_[static_cast<std::size_t>(r.pair)];
    pool_[static_cast<std::size_t>(p.offset + p.fill++)] = r.c;
  }

  Scratch& s = PushScratch();
  for (std::size_t i = 0; i < pairs_.size();) {
    Pair& p = pairs_[i];
    if (p.lastStep != step) {
      if (p.entered) s.events.push_back(ExitEvent(p));
      RemovePairAt(i);  // the last pair moves here and is looked at next
      continue;
    }
    // Sides without behaviours to tell are skipped (and so never hear the exit either).
    const bool isEnter = p.firstStep == step;
    if (p.want && (isEnter || !p.trigger)) {
      const EventType type = isEnter ? (p.trigger ? EventType::TriggerEnter : EventType::CollisionEnter)
                                     : EventType::CollisionStay;
      s.events.push_back(PairEvent(p, type));
      s.events.back().sides = p.want;
    }
    ++i;
  }
  Deliver(s);
  PopScratch();
}

void World::RemovePairAt(std::size_t i) {
  Pair& p = pairs_[i];
  --p.a->pairCount;
  --p.b->pairCount;
  index_.Erase(p.key);
  if (i + 1 != pairs_.size()) {
    p = pairs_.back();
    index_.Set(p.key, static_cast<int>(i));
  }
  pairs_.pop_back();
}

void World::DropPairsOf(ColliderRec* c, std::vector<Event>* exits) {
  for (std::size_t i = 0; c->pairCount > 0 && i < pairs_.size();) {
    const Pair& p = pairs_[i];
    if (p.a != c && p.b != c) {
      ++i;
      continue;
    }
    if (exits && p.entered) exits->push_back(ExitEvent(p));
    RemovePairAt(i);
  }
}

Event World::PairEvent(const Pair& p, EventType type) const {
  Event e;
  e.type = type;
  e.key = p.key;
  e.serial = p.serial;
  e.a = p.a->collider;
  e.b = p.b->collider;
  e.ra = p.a->body ? p.a->body->rb : nullptr;
  e.rb = p.b->body ? p.b->body->rb : nullptr;
  if (type == EventType::CollisionEnter || type == EventType::CollisionStay) {
    e.offset = p.offset;
    e.count = p.count;
    e.impulse = p.impulse;
  }
  if (!p.trigger) {
    e.velA = VelocityOf(p.a);
    e.velB = VelocityOf(p.b);
  }
  return e;
}

Event World::ExitEvent(const Pair& p) const {
  Event e = PairEvent(p, p.trigger ? EventType::TriggerExit : EventType::CollisionExit);
  e.sides = p.entered;  // only sides that were told of the enter hear of the exit
  return e;
}

// [delivery] -----------------------------------------------------------------------

World::Scratch& World::PushScratch() {
  if (depth_ == scratch_.size()) {
    // Room for the usual burst up front: a pair with many points would grow them mid-game.
    auto fresh = std::make_unique<Scratch>();
    fresh->events.reserve(64);
    fresh->receivers.reserve(16);
    fresh->collision.contacts.reserve(16);
    scratch_.push_back(std::move(fresh));
  }
  Scratch& s = *scratch_[depth_++];
  s.events.clear();
  return s;
}

void World::Deliver(Scratch& s) {
  // Index loop: nothing appends to this list, but callbacks may free what it names.
  for (std::size_t i = 0; i < s.events.size(); ++i) DeliverOne(s, s.events[i]);
  s.events.clear();
}

namespace {

bool Receives(const GameObject* g) { return g->activeInHierarchy() && !g->IsBeingDestroyed(); }

void Gather(const GameObject* g, std::vector<Ref<Behaviour>>& out) {
  if (!g || !Receives(g)) return;
  for (Component* c : g->components()) {
    if (IsPhysicsComponent(c)) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->takesContacts() && b->isActiveAndEnabled()) out.emplace_back(b);
  }
}

}  // namespace

void World::DeliverOne(Scratch& s, const Event& e) {
  const bool live = e.type == EventType::TriggerEnter || e.type == EventType::CollisionEnter ||
                    e.type == EventType::CollisionStay;
  for (int side = 0; side < 2; ++side) {
    if (!(e.sides & (1 << side))) continue;
    if (live) {
      // A callback before this one may have ended the pair (and told of the exit).
      const int pi = index_.Find(e.key);
      if (pi < 0 || pairs_[static_cast<std::size_t>(pi)].serial != e.serial) return;
      if (e.type != EventType::CollisionStay) pairs_[static_cast<std::size_t>(pi)].entered |= static_cast<std::uint8_t>(1 << side);
    }
    Collider* self = (side == 0 ? e.a : e.b).Get();
    Collider* other = (side == 0 ? e.b : e.a).Get();
    if (!self || !other) return;
    Rigidbody* selfBody = (side == 0 ? e.ra : e.rb).Get();
    Rigidbody* otherBody = (side == 0 ? e.rb : e.ra).Get();

    s.receivers.clear();
    Gather(self->gameObject(), s.receivers);
    if (selfBody && selfBody->gameObject() != self->gameObject()) Gather(selfBody->gameObject(), s.receivers);
    if (s.receivers.empty()) continue;

    const bool collision = !(e.type == EventType::TriggerEnter || e.type == EventType::TriggerExit);
    Collision& col = s.collision;
    if (collision) {
      col.collider = other;
      col.rigidbody = otherBody;
      col.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
      const btVector3& vSelf = side == 0 ? e.velA : e.velB;
      const btVector3& vOther = side == 0 ? e.velB : e.velA;
      col.relativeVelocity = FromBt(vOther - vSelf);
      col.impulse = FromBt(side == 0 ? e.impulse : -e.impulse);
      col.contacts.clear();
      for (int k = 0; k < e.count; ++k) {
        const PooledContact& pc = pool_[static_cast<std::size_t>(e.offset + k)];
        ContactPoint& cp = col.contacts.emplace_back();
        cp.point = FromBt(pc.point);
        cp.normal = FromBt(side == 0 ? pc.normal : -pc.normal);
        cp.separation = pc.separation;
        cp.impulse = pc.impulse;
        cp.thisCollider = self;
        cp.otherCollider = other;
      }
    }
    for (const Ref<Behaviour>& r : s.receivers) {
      Behaviour* b = r.Get();
      if (!b || !b->isActiveAndEnabled() || !Receives(b->gameObject())) continue;
      // The other side may have gone in an earlier callback.
      Collider* o = (side == 0 ? e.b : e.a).Get();
      if (!o) break;
      switch (e.type) {
        case EventType::TriggerEnter: b->OnTriggerEnter(o); break;
        case EventType::TriggerExit: b->OnTriggerExit(o); break;
        case EventType::CollisionEnter: b->OnCollisionEnter(col); break;
        case EventType::CollisionStay: b->OnCollisionStay(col); break;
        case EventType::CollisionExit: b->OnCollisionExit(col); break;
      }
    }
  }
}

}  // namespace physics_internal
}  // namespace engine
