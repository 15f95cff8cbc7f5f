// Small helpers for the physics tests: a harness with a physics world, builders for a floor and
// bodies, and a component that records the contact and trigger callbacks it receives.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using engine::Collider;
using engine::Contact;
using engine::SceneObject;
using engine::Vec3;
namespace ph = engine::physics;

/// Records every contact and trigger callback, with the physics step it arrived in.
struct Recorder : engine::Component {
    struct Entry {
        std::string kind; // "begin", "stay", "end", "trigger-begin", "trigger-end"
        std::string other;
        int64_t step;
        Contact contact;
    };
    std::vector<Entry> entries;
    /// Runs after each entry is recorded (to act from inside a callback).
    std::function<void(const Entry&)> onEntry;

    void OnContactBegin(const Contact& c) override { Add("begin", c.otherObject->Name(), c); }
    void OnContactStay(const Contact& c) override { Add("stay", c.otherObject->Name(), c); }
    void OnContactEnd(const Contact& c) override { Add("end", c.otherObject->Name(), c); }
    void OnTriggerBegin(Collider& other) override { Add("trigger-begin", other.Object().Name(), {}); }
    void OnTriggerEnd(Collider& other) override { Add("trigger-end", other.Object().Name(), {}); }

    int Count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const Entry& e : entries)
            if (e.kind == kind && (other.empty() || e.other == other))
                ++n;
        return n;
    }
    /// The kinds in arrival order, for one other object.
    std::vector<std::string> Kinds(const std::string& other) const {
        std::vector<std::string> out;
        for (const Entry& e : entries)
            if (e.other == other)
                out.push_back(e.kind);
        return out;
    }

private:
    void Add(const std::string& kind, const std::string& other, const Contact& c) {
        entries.push_back({kind, other, GetEngine().GetTime().PhysicsStepCount(), c});
        if (onEntry)
            onEntry(entries.back());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    test::Harness h;
    ph::PhysicsWorld& world = ph::PhysicsWorld::Of(h.engine);

    /// A static box whose top face is at height `top`, `size` wide in x and z.
    SceneObject& Floor(float top = 0.0f, float size = 40.0f, const std::string& name = "Floor") {
        SceneObject& o = h.engine.CreateObject(name);
        o.SetPosition({0, top - 0.5f, 0});
        o.AddComponent<ph::BoxCollider>(Vec3(size, 1.0f, size));
        return o;
    }
    SceneObject& Ball(const std::string& name, const Vec3& position, float radius = 0.5f, float mass = 1.0f) {
        SceneObject& o = h.engine.CreateObject(name);
        o.SetPosition(position);
        o.AddComponent<ph::SphereCollider>(radius);
        o.AddComponent<ph::RigidBody>(mass);
        return o;
    }
    SceneObject& Crate(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f)) {
        SceneObject& o = h.engine.CreateObject(name);
        o.SetPosition(position);
        o.AddComponent<ph::BoxCollider>(size);
        o.AddComponent<ph::RigidBody>(1.0f);
        return o;
    }
    static ph::RigidBody& Body(SceneObject& o) { return *o.GetComponent<ph::RigidBody>(); }
    void Steps(int n) { h.Step(n); }
};

inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace physics_test
