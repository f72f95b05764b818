// The character mover: an upright capsule swept through the world in two passes (across, then
// up or down), sliding along what it touches, with a lift-across-drop attempt for ledges up to
// stepOffset. World space, y up, metres.
#include "platform/physics/character_controller.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace eng {
namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-6f;
constexpr float kBackOff = 0.1f;  // metres a sweep starts behind the capsule

struct Mover {
  PhysicsWorld& world;
  const CharacterController& cc;
  float radius, height, skin;
  float cosSlope;   // cosine of the slope limit
  float maxLedge;   // highest contact point (world y) that still counts as walkable ground

  // Distance along dir (from pos) to the first solid thing within len + skin, or none.
  // Bullet's sweeps miss shapes they start very close to, so each sweep starts kBackOff behind
  // pos and ignores what it meets before pos (what lies behind is not in the way).
  bool Probe(Vec3 pos, Vec3 dir, float len, float& dist, SweepHit& hit) const {
    float total = kBackOff + len + skin;
    hit = world.SweepCapsule(&cc, radius, height, pos - dir * kBackOff, pos + dir * (len + skin),
                             kBackOff * 0.5f / total);
    if (!hit.hit) return false;
    dist = hit.fraction * total - kBackOff;
    return true;
  }

  // Sweeps along `delta` and slides along what it meets. `across` marks the horizontal pass:
  // there, steep faces and anything touched above maxLedge act as upright walls, so the capsule's
  // rounded bottom cannot ride up onto ledges higher than the step offset.
  Vec3 Slide(Vec3 pos, Vec3 delta, bool across, uint32_t& flags) const {
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = glm::length(delta);
      if (len < kMinMove) break;
      Vec3 dir = delta / len;
      // Probe one skin further, so resting within the skin still counts as touching.
      SweepHit hit;
      float dist = 0.f;
      if (!Probe(pos, dir, len, dist, hit)) {
        pos += delta;
        break;
      }
      float travel = std::clamp(dist - skin, 0.f, len);
      pos += dir * travel;
      Vec3 n = hit.normal;
      if (n.y > 0.1f && (!across || (n.y >= cosSlope && hit.point.y <= maxLedge)))
        flags |= kCollisionBelow;
      else if (n.y < -0.1f)
        flags |= kCollisionAbove;
      else
        flags |= kCollisionSides;
      Vec3 rest = dir * (len - travel);
      if (across) {
        bool walkable = n.y >= cosSlope && hit.point.y <= maxLedge;
        if (walkable) {
          // Up a walkable slope at the same horizontal pace: lift the rest onto the plane.
          Vec3 flat(rest.x, 0.f, rest.z);
          delta = flat - kUp * (glm::dot(flat, n) / n.y);
          continue;
        }
        n.y = 0.f;
        float nl = glm::length(n);
        if (nl < 1e-4f) break;
        n /= nl;
      } else if (dir.y < 0.f && n.y > 0.1f) {
        // Landing: stand on what was met (edges included) rather than skid off it.
        break;
      }
      delta = rest - n * glm::dot(rest, n);
    }
    return pos;
  }

  // Whether the surface straight below the capsule's centre is walkable: a step may end on a
  // ledge's edge, but not on a slope steeper than the limit.
  bool WalkableBelow(Vec3 centre) const {
    float reach = height * 0.5f + std::max(0.f, cc.stepOffset) + 2.f * skin;
    for (const RaycastHit& h : world.RaycastAll(centre, {0, -1, 0}, reach, kAllLayers, false))
      if (!h.transform()->IsChildOf(&cc.transform())) return h.normal.y >= cosSlope;
    return false;
  }

  // Sweeps straight along delta and stops short of the first contact. Returns whether it hit.
  bool Cast(Vec3& pos, Vec3 delta, SweepHit* out = nullptr) const {
    float len = glm::length(delta);
    if (len < kMinMove) return false;
    Vec3 dir = delta / len;
    SweepHit hit;
    float dist = 0.f;
    if (!Probe(pos, dir, len, dist, hit)) {
      pos += delta;
      return false;
    }
    pos += dir * std::clamp(dist - skin, 0.f, len);
    if (out) *out = hit;
    return true;
  }
};

float HorizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(b.x - a.x, b.z - a.z)); }

}  // namespace

uint32_t CharacterController::Move(Vec3 motion) {
  if (!isActiveAndEnabled()) return kCollisionNone;
  Transform& t = transform();
  PhysicsWorld* world = PhysicsSystem::CurrentWorld();
  if (!world) {
    t.SetPosition(t.position() + motion);
    flags_ = kCollisionNone;
    return flags_;
  }
  CapsuleGeometry g = ControllerCapsule(*this);
  float skin = std::max(1e-3f, skinWidth);
  Vec3 start = g.centre;
  Vec3 pos = start + world->Depenetration(this, g.radius, g.height, start);
  float foot = pos.y - g.height * 0.5f;
  Mover m{*world, *this, g.radius, g.height, skin, std::cos(slopeLimit * kDeg2Rad), foot + std::max(0.f, stepOffset) + skin};

  uint32_t flags = kCollisionNone;
  Vec3 across(motion.x, 0.f, motion.z);
  if (glm::length(across) >= kMinMove) {
    uint32_t flatFlags = kCollisionNone;
    Vec3 flat = m.Slide(pos, across, true, flatFlags);
    // Blocked: try lifting by the step offset, going across there and dropping back down.
    if ((flatFlags & kCollisionSides) && stepOffset > 0.f && motion.y <= 0.f) {
      Vec3 lifted = pos;
      m.Cast(lifted, Vec3(0, stepOffset, 0));
      float rise = lifted.y - pos.y;
      uint32_t stepFlags = kCollisionNone;
      Vec3 over = m.Slide(lifted, across, true, stepFlags);
      SweepHit ground;
      Vec3 landed = over;
      // Standing means resting on something no higher than the step offset (not on the top
      // corner of a higher ledge, which the rounded bottom can reach from above).
      bool stood = m.Cast(landed, Vec3(0, -(rise + skin), 0), &ground) && ground.normal.y > 0.1f &&
                   ground.point.y <= m.maxLedge && m.WalkableBelow(landed);
      // Only a real step counts: ending higher and further. Lifting also lets the rounded
      // bottom pass a little further over a ledge it cannot climb; that gain is not taken.
      if (stood && landed.y > pos.y + 1e-3f && HorizontalDistance(pos, landed) > HorizontalDistance(pos, flat) + 1e-4f) {
        flat = landed;
        flatFlags = stepFlags | kCollisionBelow;
      }
    }
    pos = flat;
    flags |= flatFlags;
  }
  if (std::fabs(motion.y) >= kMinMove) pos = m.Slide(pos, Vec3(0, motion.y, 0), false, flags);

  Vec3 moved = pos - start;
  t.SetPosition(t.position() + moved);
  float dt = Time::deltaTime();
  velocity_ = dt > 0.f ? moved / dt : Vec3(0.f);
  flags_ = flags;
  world->UpdateCharacterPose(this);
  return flags_;
}

}  // namespace eng
