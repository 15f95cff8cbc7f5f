// Checked handles (built here as in a debug build): dereferencing a handle whose target is gone,
// or an instance nobody published, stops the program with a message that names the type.
#include "engine/core/instance.h"
#include "support/harness.h"

#include <gtest/gtest.h>

static_assert(ENGINE_CHECKED_HANDLES, "this test is built with checked handles");

namespace {

class Canary : public engine::Component {
public:
    static inline engine::EngineInstance<Canary> Instance;
    int Sing() const { return 1; }
};

TEST(CheckedHandlesDeathTest, DereferencingADestroyedTargetAbortsNamingTheType) {
    test::Harness h;
    engine::Ref<Canary> canary = h.engine.CreateObject("Mine").AddComponent<Canary>();
    EXPECT_EQ(canary->Sing(), 1);
    h.engine.Destroy(canary.Get()->Object());
    h.Step();
    EXPECT_DEATH(canary->Sing(), "dead handle to .*Canary.*destroyed");
    EXPECT_DEATH((*canary).Sing(), "dead handle to .*Canary");
    EXPECT_EQ(canary.Get(), nullptr) << "Get() and tests for null stay unchecked";
}

TEST(CheckedHandlesDeathTest, AnUnsetHandleAndAnUnpublishedInstanceAbortNamingTheType) {
    test::Harness h;
    engine::Ref<Canary> never;
    EXPECT_DEATH(never->Sing(), "dead handle to .*Canary.*never set");
    EXPECT_DEATH(Canary::Instance->Sing(), "dead handle to .*Canary.*none is published");
}

} // namespace
