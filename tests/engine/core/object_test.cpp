// Scene objects: transforms through parents, Euler angles, activation hooks, search by name and
// type, handles that go null, and destroying objects while ticking.
#include "recorder.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using engine::Vec3;
using test::Recorder;

// Checks scene objects through the engine's public calls: transforms and hierarchy, activation,
// lookups, handles, destruction, templates, messages and quitting. Tests build small object trees
// in a fresh harness, act on them, and check either the returned values or the strings that
// Recorder components leave in a log. Steps matter wherever destruction is involved, because
// Destroy only marks its target and the removal happens at the end of a frame, while
// DestroyImmediate takes effect within the call. Vectors are compared per component within a
// tolerance, since rotations leave rounding errors.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transforms, ChildFollowsParentPositionRotationAndScale) {
    test::Harness h;
    auto& parent = h.engine.CreateObject("P");
    auto& child = h.engine.CreateObject("C", &parent);
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale(Vec3(2.0f));
    child.SetLocalPosition({0, 0, 1});
    // Yaw 90 turns +Z toward +X; scale 2 doubles the offset.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), Vec3(2.0f));

    child.SetPosition({10, 0, -4}); // world setter goes through the inverse
    // The world offset from the parent is (0, 0, -4). Undoing yaw 90 turns it into (4, 0, 0), and
    // dividing by scale 2 gives (2, 0, 0).
    ExpectNear(child.LocalPosition(), {2, 0, 0});

    child.SetParent(nullptr, true); // keeps the world transform
    ExpectNear(child.Position(), {10, 0, -4});
    // With no parent left to supply the factor 2, the object's own scale has to take it over.
    ExpectNear(child.LossyScale(), Vec3(2.0f));
}

TEST(Transforms, EulerAnglesRoundTripInZeroTo360) {
    // The cases mix zero, angles past 180, and a pitch of 80, close to the pole at 90 where yaw
    // and roll can no longer be told apart.
    const Vec3 cases[] = {{0, 0, 0}, {0, 270, 0}, {30, 45, 10}, {350, 10, 200}, {80, 300, 5}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
        // The tolerance is 0.01 degrees, a hundred times looser than the default, as the angles
        // pass through a quaternion and back.
        ExpectNear(back, e, 1e-2f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // A negative angle comes back as its equivalent in range: -90 + 360 = 270.
    ExpectNear(engine::EulerFromQuat(engine::QuatFromEuler({0, -90, 0})), {0, 270, 0}, 1e-2f);
}

TEST(Hierarchy, FindsByNameDepthFirstAndByIndex) {
    test::Harness h;
    auto& root = h.engine.CreateObject("root");
    auto& a = h.engine.CreateObject("a", &root);
    h.engine.CreateObject("target", &a).SetName("target");
    auto& b = h.engine.CreateObject("b", &root);
    auto& bTarget = h.engine.CreateObject("target", &b);
    (void)bTarget;
    EXPECT_EQ(root.Child(0), &a);
    // The root has two children, so index 2 is one past the last and yields null instead of
    // failing.
    EXPECT_EQ(root.Child(2), nullptr);
    EXPECT_EQ(root.FindDescendant("target"), a.Child(0)); // depth-first: a's subtree first
    // A slash separates levels: first the child "b", then its child "target", which skips the one
    // under "a".
    EXPECT_EQ(root.FindChild("b/target"), &bTarget);
    EXPECT_EQ(root.FindChild("c"), nullptr);
    b.SetAsFirstSibling();
    EXPECT_EQ(root.Child(0), &b);
    // bTarget sits below b, which sits below root, so this parent would close a loop; the call
    // refuses and returns false.
    EXPECT_FALSE(root.SetParent(&bTarget)); // no cycles
}

TEST(Activation, HooksFollowActiveInHierarchy) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    auto& parent = h.engine.CreateObject("P");
    auto& child = h.engine.CreateObject("C", &parent);
    parent.SetActive(false);
    child.AddComponent<Recorder>(log, "c");
    EXPECT_TRUE(log.empty()); // inactive: no creation hook yet
    EXPECT_FALSE(child.ActiveInHierarchy());
    // An object's own flag stays set while an inactive parent switches it off in the hierarchy.
    EXPECT_TRUE(child.ActiveSelf());

    parent.SetActive(true);
    // The creation hook held back at AddComponent runs now, ahead of the enable hook.
    EXPECT_EQ(log, (std::vector<std::string>{"c:create", "c:enable"}));
    log.clear();
    child.GetComponent<Recorder>()->SetEnabled(false);
    parent.SetActive(false);
    parent.SetActive(true);
    // The single entry comes from SetEnabled. Toggling the parent adds nothing, because a
    // component that is itself disabled is neither enabled nor disabled again by its hierarchy.
    EXPECT_EQ(log, (std::vector<std::string>{"c:disable"}));
}

TEST(Components, FoundByTypeOnObjectChildrenAndScenes) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    auto& root = h.engine.CreateObject("root");
    auto& hidden = h.engine.CreateObject("hidden", &root);
    hidden.AddComponent<Recorder>(log, "r");
    hidden.SetActive(false);
    EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    // Passing true includes inactive objects, which the plain searches skip.
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(h.engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(h.engine.FindObjectOfType<Recorder>(true), nullptr);
    // The upward search starts at the object itself, and finds the component there although the
    // object is inactive.
    EXPECT_EQ(hidden.GetComponentInParent<Recorder>(), hidden.GetComponent<Recorder>());
    EXPECT_EQ(h.engine.FindObject("hidden"), nullptr);
    EXPECT_EQ(h.engine.FindObject("hidden", true), &hidden);
}

// GetComponent remembers its answers; every add and destroy must make it look again.
TEST(Components, LookupsFollowAddsAndDestroys) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    struct Other : engine::Component {};
    auto& obj = h.engine.CreateObject("obj");
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr); // a remembered "none"
    auto& a = obj.AddComponent<Recorder>(log, "a");
    EXPECT_EQ(obj.GetComponent<Recorder>(), &a);
    auto& other = obj.AddComponent<Other>();
    EXPECT_EQ(obj.GetComponent<Other>(), &other);
    // Both components match the base class; the Recorder was added first and wins.
    EXPECT_EQ(obj.GetComponent<engine::Component>(), &a); // by base class, first in order

    h.engine.Destroy(a); // deferred to the end of the frame
    EXPECT_EQ(obj.GetComponent<Recorder>(), &a);
    h.Step(1);
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    // With the Recorder gone, the base-class lookup has to move on to the next component rather
    // than return the old answer.
    EXPECT_EQ(obj.GetComponent<engine::Component>(), &other);
    auto& b = obj.AddComponent<Recorder>(log, "b");
    EXPECT_EQ(obj.GetComponent<Recorder>(), &b);
    h.engine.DestroyImmediate(b);
    // No step is needed here: the immediate destroy must drop the remembered answer before it
    // returns.
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);

    // Components destroyed with their object, in order: the later one, having looked the earlier
    // one up before, no longer finds it.
    struct Peer : engine::Component {
        Recorder* seen = nullptr;
        Recorder** out;
        explicit Peer(Recorder** o) : out(o) {}
        // This lookup makes the object remember the Recorder, so the one in OnDestroy would expose
        // a stale answer.
        void OnCreate() override { seen = Object().GetComponent<Recorder>(); }
        // The result goes to a variable of the test, because the Peer is gone by the time it is
        // checked.
        void OnDestroy() override { *out = Object().GetComponent<Recorder>(); }
    };
    auto& dying = h.engine.CreateObject("dying");
    Recorder* atDestroy = nullptr;
    // The Recorder is added before the Peer so that it is destroyed first.
    auto& c = dying.AddComponent<Recorder>(log, "c");
    auto& peer = dying.AddComponent<Peer>(&atDestroy);
    EXPECT_EQ(peer.seen, &c);
    // Starting from a non-null value means the final null can only come from the Peer's OnDestroy;
    // left at null, the check would pass even if the hook never ran.
    atDestroy = &c;
    h.engine.DestroyImmediate(dying);
    EXPECT_EQ(atDestroy, nullptr);
}

TEST(Handles, GoNullWhenTheTargetIsDestroyedEvenIfTheSlotIsReused) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    auto& obj = h.engine.CreateObject("A");
    engine::ObjectRef ref = obj;
    engine::Ref<Recorder> comp = obj.AddComponent<Recorder>(log, "a");
    h.engine.Destroy(obj);
    EXPECT_TRUE(ref); // deferred: still there until the end of the frame
    EXPECT_TRUE(obj.IsDestroyPending());
    h.Step(1);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(comp == nullptr);
    auto& other = h.engine.CreateObject("B"); // likely reuses the slot
    // A handle that knew only its slot would now point at B; the old one must stay null whether or
    // not the slot was reused.
    EXPECT_TRUE(ref == nullptr);
    EXPECT_NE(ref.Get(), &other);
}

TEST(Destroy, DuringATickIsSafeForObjectsNotYetTicked) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    struct Killer : engine::Component {
        std::vector<engine::ObjectRef> victims;
        bool immediate = false;
        void OnFrameTick() override {
            for (auto& v : victims)
                if (v) {
                    if (immediate)
                        GetEngine().DestroyImmediate(*v);
                    else
                        GetEngine().Destroy(*v);
                }
        }
    };
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "deferred");
        log.clear();
        // The killer is created before its victims and ticks before them, so an immediate destroy
        // reaches them ahead of their own frame tick.
        auto& k = h.engine.CreateObject("K").AddComponent<Killer>();
        k.immediate = immediate;
        for (int i = 0; i < 3; ++i) {
            auto& v = h.engine.CreateObject("V" + std::to_string(i));
            v.AddComponent<Recorder>(log, "v" + std::to_string(i));
            k.victims.push_back(v);
        }
        h.Step(1);
        const auto frames =
            std::count_if(log.begin(), log.end(), [](auto& s) { return s.ends_with(":frame"); });
        EXPECT_EQ(frames, immediate ? 0 : 3); // deferred victims still tick this frame
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.ends_with(":destroy"); }), 3);
        h.Step(2); // nothing of them runs any more
        // In the deferred round the 3 entries are one late tick per victim from the first step;
        // the two further steps must not add to them.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.ends_with(":late"); }),
                  immediate ? 0 : 3);
        // Removes this round's killer so that the next round starts without it.
        h.engine.Destroy(k.Object());
        h.Step(1);
    }
}

TEST(Destroy, SubtreeGetsDisableThenDestroyAndDelayedDestroyWaits) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    auto& p = h.engine.CreateObject("P");
    p.AddComponent<Recorder>(log, "p");
    h.engine.CreateObject("C", &p).AddComponent<Recorder>(log, "c");
    h.Step(1);
    log.clear();
    h.engine.Destroy(p, 0.1);
    // Four steps fall short of the 0.1 s delay; the fifth, taken below, reaches it.
    h.Step(4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:destroy"), 0);
    log.clear();
    h.Step(1);
    // The fifth step also logs ordinary ticks, so only the last four entries are compared. The
    // whole subtree is disabled, parent first, before any part of it is destroyed.
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{"p:disable", "c:disable", "p:destroy", "c:destroy"}));
}

TEST(Templates, CopiesRunCreationHooksAfterTheWholeHierarchyIsBuilt) {
    test::Harness h;
    struct NeedsChild : engine::Component {
        bool sawChild = false;
        void OnCreate() override { sawChild = Object().FindDescendant("Head") != nullptr; }
    };
    h.engine.GetTemplates().Register("fighters/Bear", [](engine::SceneObject& root) {
        // The component is added before its child exists, so sawChild is true only if OnCreate
        // waits until the builder has finished.
        root.AddComponent<NeedsChild>();
        root.GetEngine().CreateObject("Head", &root);
    });
    auto* copy = h.engine.Instantiate("fighters/Bear", Vec3(1, 2, 3), engine::IdentityQuat());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetComponent<NeedsChild>()->sawChild);
    // The name is the last part of the template path, "Bear", with "(Clone)" appended;
    // TemplateName keeps the full path.
    EXPECT_EQ(copy->Name(), "Bear(Clone)");
    EXPECT_EQ(copy->TemplateName(), "fighters/Bear");
    ExpectNear(copy->Position(), {1, 2, 3});

    engine::LogCapture capture;
    EXPECT_EQ(h.engine.Instantiate("nope"), nullptr);
    EXPECT_TRUE(capture.Contains("Template not found: nope"));
}

TEST(Messages, ReachEveryHandlerAndAMissingOneIsLogged) {
    test::Harness h;
    auto& obj = h.engine.CreateObject("Rig");
    int a = 0, b = 0;
    struct Listener : engine::Component {};
    // any_cast<int> throws unless the argument holds exactly an int, so sender and handler must
    // agree on the type.
    obj.AddComponent<Listener>().OnMessage("OnPlayerSpawn",
                                           [&](const std::any& arg) { a = std::any_cast<int>(arg); });
    // A second component of the same type listens for the same message, and one send has to reach
    // both.
    obj.AddComponent<Listener>().OnMessage("OnPlayerSpawn", [&](const std::any&) { ++b; });
    obj.SendMessage("OnPlayerSpawn", 7);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 1);
    engine::LogCapture capture;
    obj.SendMessage("Nobody");
    EXPECT_TRUE(capture.Contains("SendMessage Nobody has no receiver"));
}

TEST(Quit, NotifiesEveryComponentOnce) {
    std::vector<std::string> log; // outlives the engine, whose shutdown still logs
    test::Harness h;
    h.engine.CreateObject("A").AddComponent<Recorder>(log, "a");
    h.engine.Quit();
    h.engine.Quit();
    // The second Quit call must not notify again, and the notice arrives without a step being
    // taken.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:quit"), 1);
    EXPECT_TRUE(h.engine.QuitRequested());
}

} // namespace

namespace {

TEST(Transforms, VersionChangesOnEveryMoveOfTheChainAndOnReparenting) {
    test::Harness h;
    auto& a = h.engine.CreateObject("A");
    auto& b = h.engine.CreateObject("B");
    auto& child = h.engine.CreateObject("C", &a);
    std::set<uint64_t> seen{child.TransformVersion()};
    // True only for a version not seen before, since insert reports whether the value was new.
    // Each call also records the version, so falling back to an earlier number counts as no
    // change.
    auto changed = [&] { return seen.insert(child.TransformVersion()).second; };
    a.SetPosition({1, 0, 0});
    EXPECT_TRUE(changed());
    b.SetPosition({2, 0, 0}); // unrelated object
    EXPECT_FALSE(changed());
    child.SetParent(&b);
    EXPECT_TRUE(changed());
    a.SetPosition({3, 0, 0}); // the old parent no longer matters
    EXPECT_FALSE(changed());
    // Scaling the new parent counts as a move of the child too, not just a change of position.
    b.SetLocalScale(engine::Vec3(2.0f));
    EXPECT_TRUE(changed());
}

} // namespace
