// Several engines in one process and one thread: each resolves only its own handles, publishes its
// own singletons and keeps its own per-engine state, and code an engine runs finds that engine as
// the current one whichever engine was current before.
#include "engine/core/instance.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

/// A long-lived component: the first one on an engine publishes itself.
class Keeper : public engine::Component {
public:
    static inline engine::EngineInstance<Keeper> Instance;
    void OnCreate() override {
        if (!GetEngine().Singleton<Keeper>())
            GetEngine().SetSingleton(this);
    }
    int id = 0;
};

/// Records, on each frame tick, which Keeper Keeper::Instance finds and which engine is current.
class Probe : public engine::Component {
public:
    void OnFrameTick() override {
        seen = Keeper::Instance.Get();
        current = engine::Engine::Current();
    }
    Keeper* seen = nullptr;
    engine::Engine* current = nullptr;
};

struct Counter {
    int value = 0;
};

Keeper& AddKeeper(engine::Engine& e, int id) {
    Keeper& k = e.CreateObject("Keeper").AddComponent<Keeper>();
    k.id = id;
    return k;
}

TEST(Engines, HandlesResolveInTheirOwnEngineEvenWhereSlotIndicesCoincide) {
    test::Harness a, b;
    engine::SceneObject& inA = a.engine.CreateObject("A");
    engine::SceneObject& inB = b.engine.CreateObject("B");
    ASSERT_EQ(inA.Slot(), inB.Slot()) << "both tables hand out their first slot";
    const engine::ObjectRef refA = inA, refB = inB;
    {
        engine::EngineScope scope(b.engine);
        EXPECT_EQ(refA.Get(), &inA);
        EXPECT_EQ(refB.Get(), &inB);
    }
    a.engine.Destroy(inA);
    a.Step();
    EXPECT_EQ(refA, nullptr);
    EXPECT_EQ(refB.Get(), &inB) << "destroying A's object released B's slot";
    EXPECT_EQ(b.engine.Slots().LiveCount(), 1u);
}

TEST(Engines, EachEnginePublishesItsOwnSingletonAndItsFramesSeeOnlyThatOne) {
    test::Harness a, b;
    Keeper& ka = AddKeeper(a.engine, 1);
    Keeper& kb = AddKeeper(b.engine, 2);
    AddKeeper(b.engine, 3); // a later copy does not replace the first
    EXPECT_EQ(a.engine.Singleton<Keeper>(), &ka);
    EXPECT_EQ(b.engine.Singleton<Keeper>(), &kb);

    Probe& pa = a.engine.CreateObject("Probe").AddComponent<Probe>();
    Probe& pb = b.engine.CreateObject("Probe").AddComponent<Probe>();
    for (int i = 0; i < 3; ++i) { // interleaved, with the other engine current outside the frame
        {
            engine::EngineScope outside(b.engine);
            a.Step();
            EXPECT_EQ(engine::Engine::Current(), &b.engine) << "a frame restores the current engine";
        }
        {
            engine::EngineScope outside(a.engine);
            b.Step();
        }
        EXPECT_EQ(pa.seen, &ka);
        EXPECT_EQ(pa.current, &a.engine);
        EXPECT_EQ(pb.seen, &kb);
        EXPECT_EQ(pb.current, &b.engine);
    }
    engine::EngineScope scope(b.engine);
    EXPECT_EQ(Keeper::Instance->id, 2);
    b.engine.Destroy(kb.Object());
    b.Step();
    EXPECT_EQ(Keeper::Instance, nullptr) << "a destroyed singleton is gone from its engine";
    EXPECT_EQ(a.engine.Singleton<Keeper>(), &ka);
}

TEST(Engines, PerEngineStateIsSeparate) {
    test::Harness a, b;
    ++a.engine.Local<Counter>().value;
    ++a.engine.Local<Counter>().value;
    EXPECT_EQ(a.engine.Local<Counter>().value, 2);
    EXPECT_EQ(b.engine.Local<Counter>().value, 0);
}

TEST(Engines, TheFirstEngineBecomesCurrentAndAGoneEngineStopsBeingCurrent) {
    engine::Engine* before = engine::Engine::Current();
    if (before)
        GTEST_SKIP() << "another engine is current";
    {
        auto first = std::make_unique<engine::Engine>();
        EXPECT_EQ(engine::Engine::Current(), first.get());
        engine::Engine second;
        EXPECT_EQ(engine::Engine::Current(), first.get()) << "a later engine leaves the current one";
        {
            engine::EngineScope scope(second);
            EXPECT_EQ(engine::Engine::Current(), &second);
        }
        EXPECT_EQ(engine::Engine::Current(), first.get());
        first.reset();
        EXPECT_EQ(engine::Engine::Current(), nullptr);
    }
}

TEST(Engines, HooksAnEngineRunsOutsideItsFramesSeeThatEngine) {
    test::Harness a, b;
    AddKeeper(b.engine, 7);
    engine::EngineScope outside(a.engine);
    // Adding a component to an active object runs its creation hook at once.
    struct Reader : engine::Component {
        void OnCreate() override { id = Keeper::Instance ? Keeper::Instance->id : -1; }
        int id = 0;
    };
    EXPECT_EQ(b.engine.CreateObject("R").AddComponent<Reader>().id, 7);
    EXPECT_EQ(a.engine.CreateObject("R").AddComponent<Reader>().id, -1);
}

} // namespace
