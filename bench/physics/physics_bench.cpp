// Physics benchmark: five capsule fighters on a triangle-mesh arena of about 2,000 triangles.
// Our physics tick (attachment and transform sync, the Bullet step, write-back and contact
// dispatch to components) is timed against a bare Bullet stepSimulation of the same world, the
// two alternating step by step in the same run; the figure is the ratio of the medians of blocks.
#include "arena_scenario.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "measure.h"

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

namespace ph = engine::physics;
using engine::Vec3;

constexpr float kDt = 0.02f;
constexpr int kBlocks = 31;
constexpr int kStepsPerBlock = 100;
constexpr float kDrive = 24.5f; // newtons: the fighters' full drive
constexpr float kSpeedCap = 5.5f;

/// Stands in for the game's contact handlers (bump, death by water).
struct ContactCounter : engine::Component {
    long begins = 0, stays = 0, ends = 0;
    void OnContactBegin(const engine::Contact&) override { ++begins; }
    void OnContactStay(const engine::Contact&) override { ++stays; }
    void OnContactEnd(const engine::Contact&) override { ++ends; }
};

struct Driver {
    engine::SceneObject* object;
    ph::RigidBody* body;
    Vec3 spawn;
    Vec3 target;
    int stepsLeft = 0;
};

// The fighters' physics tick, done through our API or straight on the Bullet bodies.
void Drive(std::vector<Driver>& drivers, std::mt19937& rng, bool ours) {
    std::uniform_real_distribution<float> coord(-6.0f, 6.0f);
    for (Driver& d : drivers) {
        btRigidBody* rb = d.body->BulletBody();
        Vec3 p = d.body->Position();
        if (p.y < -1.5f) { // fell into the water: back to the spawn point
            if (ours) {
                d.object->SetPosition(d.spawn);
                d.body->SetVelocity(Vec3(0.0f));
            } else {
                btTransform t = rb->getWorldTransform();
                t.setOrigin(btVector3(d.spawn.x, d.spawn.y, d.spawn.z));
                rb->setWorldTransform(t);
                rb->setLinearVelocity(btVector3(0, 0, 0));
            }
            p = d.spawn;
        }
        if (--d.stepsLeft <= 0 || engine::Length(d.target - p) < 1.0f) {
            d.target = {coord(rng), 0.0f, coord(rng)};
            d.stepsLeft = 100;
        }
        const Vec3 dir = engine::Normalized(Vec3(d.target.x - p.x, 0.0f, d.target.z - p.z));
        const engine::Quat facing = engine::QuatLookRotation(dir);
        if (ours) {
            d.object->SetRotation(facing);
            d.body->AddForce(dir * kDrive);
            const Vec3 v = d.body->Velocity();
            if (engine::Length(v) > kSpeedCap)
                d.body->SetVelocity(v * (kSpeedCap / engine::Length(v)));
        } else {
            btTransform t = rb->getWorldTransform();
            t.setRotation(btQuaternion(facing.x, facing.y, facing.z, facing.w));
            rb->setWorldTransform(t);
            rb->applyCentralForce(btVector3(dir.x, dir.y, dir.z) * kDrive);
            const btVector3 v = rb->getLinearVelocity();
            if (v.length() > kSpeedCap)
                rb->setLinearVelocity(v * (kSpeedCap / v.length()));
        }
    }
}

} // namespace

int main() {
    engine::Engine e;
    ph::PhysicsWorld& world = ph::PhysicsWorld::Of(e);
    bench::Arena arena = bench::BuildArena(e, 5);
    std::vector<Driver> drivers;
    std::vector<ContactCounter*> counters;
    for (engine::SceneObject* f : arena.fighters) {
        counters.push_back(&f->AddComponent<ContactCounter>());
        drivers.push_back({f, f->GetComponent<ph::RigidBody>(), f->Position(), f->Position(), 0});
    }
    arena.island->AddComponent<ContactCounter>();
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i) { // settle on the island
        Drive(drivers, rng, true);
        world.Step(kDt);
    }

    // Steps alternate between the two modes, so each pair of neighbouring steps sees nearly the
    // same world; after a bare step the objects are put where the bodies are (not timed), as our
    // step would have done, so that the next step of ours does not pull them back.
    std::vector<double> ours, bare;
    for (int block = 0; block < kBlocks; ++block) {
        double total[2] = {0.0, 0.0};
        for (int s = 0; s < 2 * kStepsPerBlock; ++s) {
            const bool useOurs = s % 2 == block % 2;
            Drive(drivers, rng, useOurs);
            const auto start = bench::Clock::now();
            if (useOurs)
                world.Step(kDt);
            else
                world.StepBulletOnly(kDt);
            total[useOurs ? 0 : 1] += bench::UsSince(start);
            if (!useOurs)
                for (Driver& d : drivers)
                    d.object->SetPositionAndRotation(d.body->Position(), d.body->Rotation());
        }
        ours.push_back(total[0] / kStepsPerBlock);
        bare.push_back(total[1] / kStepsPerBlock);
    }
    const double oursUs = bench::Median(ours), bareUs = bench::Median(bare);
    long begins = 0, stays = 0;
    for (const ContactCounter* c : counters) {
        begins += c->begins;
        stays += c->stays;
    }
    const ph::PhysicsStats stats = world.Stats();
    std::printf("physics: 5 capsule fighters on a %zu-triangle arena, %d blocks of %d steps per mode\n",
                arena.island->GetComponent<ph::MeshCollider>()->TriangleCount(), kBlocks, kStepsPerBlock);
    std::printf("  our physics tick       %8.2f us/step (median block)\n", oursUs);
    std::printf("  bare Bullet step       %8.2f us/step (same world)\n", bareUs);
    std::printf("  fighter callbacks: %ld begins, %ld stays; %llu callbacks delivered in all\n", begins,
                stays, static_cast<unsigned long long>(stats.callbacks));
    bench::Figure("physics_tick_ratio", bench::Ratio(oursUs, bareUs), "x", 3);
    bench::Figure("physics_tick_us", oursUs, "us", 2);
    return 0;
}
