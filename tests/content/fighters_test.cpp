// The fighter templates: all 36 are registered under distinct names, each has the shape the game
// relies on (root collider, the visible mesh with "_Color" on the first child, the "LK Head"
// bone, an animator that answers the store's and the match's triggers), and no two look alike.
#include "content/fighters.h"
#include "content/register.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh_renderer.h"

#include "support/harness.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

struct FighterFixture : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        content::RegisterAll(h.engine);
        h.LoadScene("Empty", [](engine::Engine&, engine::Scene&) {});
    }
};

/// A fingerprint of a mesh's look: its vertex colours and shape.
uint64_t Fingerprint(const engine::render::Mesh& mesh) {
    uint64_t f = 1469598103934665603ull;
    for (const auto& v : mesh.Vertices()) {
        f = (f ^ v.color) * 1099511628211ull;
        f = (f ^ uint64_t(int64_t(v.position.y * 1000.0f))) * 1099511628211ull;
    }
    return f;
}

TEST_F(FighterFixture, EveryTemplateHasTheShapeTheGameExpects) {
    std::set<std::string> names;
    std::set<uint64_t> looks;
    for (size_t c = 0; c < content::kCharacterCount; ++c)
        for (size_t s = 0; s < content::kStyleCount; ++s) {
            const std::string path(content::kFighterTemplates[c][s]);
            SCOPED_TRACE(path);
            EXPECT_TRUE(names.insert(path).second);
            engine::SceneObject* model = h.engine.Instantiate(path);
            ASSERT_NE(model, nullptr);
            EXPECT_NE(model->GetComponent<engine::Collider>(), nullptr);
            EXPECT_NE(model->GetComponent<engine::render::BlobShadow>(), nullptr);
            engine::SceneObject* first = model->Child(0);
            ASSERT_NE(first, nullptr);
            auto* renderer = first->GetComponent<engine::render::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            ASSERT_TRUE(renderer->GetMesh());
            EXPECT_GT(renderer->GetMesh()->Indices().size(), 300u);
            EXPECT_TRUE(renderer->GetMaterial().HasProperty("_Color"));
            looks.insert(Fingerprint(*renderer->GetMesh()));
            // The head bone sits at the top of the head, under the animated mesh.
            engine::SceneObject* head = model->FindDescendant("LK Head");
            ASSERT_NE(head, nullptr);
            EXPECT_TRUE(head->IsDescendantOf(*first));
            EXPECT_NEAR(head->Position().y, content::kFighterHeight, 0.15f);
            // The model fits the documented size.
            const auto& b = renderer->GetMesh()->LocalBounds();
            EXPECT_GT(b.max.y, 1.8f);
            EXPECT_LT(b.max.y, 2.8f); // long ears may rise above the head
            EXPECT_GE(b.min.y, -0.01f);
            h.engine.DestroyImmediate(*model);
        }
    EXPECT_EQ(names.size(), 36u);
    EXPECT_EQ(looks.size(), 36u); // every character and style looks different
}

TEST_F(FighterFixture, AnimatorAnswersTheStoreAndMatchTriggers) {
    engine::SceneObject* model = h.engine.Instantiate(content::kFighterTemplates[4][2]);
    h.Step(30); // past the pop-in
    auto* animator = model->GetComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->Target(), model->Child(0));
    EXPECT_EQ(animator->CurrentState(), "Idle");
    const struct {
        const char* trigger;
        const char* state;
    } cases[] = {
        {"onBuy0", "Hop"}, {"onBuy1", "Spin"}, {"onBuy2", "Wobble"}, {"win", "Win"}, {"dead", "Dead"}};
    for (const auto& c : cases) {
        animator->SetTrigger(c.trigger);
        h.Step();
        EXPECT_EQ(animator->CurrentState(), c.state) << c.trigger;
    }
}

TEST_F(FighterFixture, AModelMovingOverTheGroundRunsAndIdlesWhenItStops) {
    engine::SceneObject* model = h.engine.Instantiate(content::kFighterTemplates[0][0]);
    auto* animator = model->GetComponent<engine::anim::Animator>();
    h.Step(30);
    for (int i = 0; i < 20; ++i) {
        model->Translate(engine::Vec3(0.0f, 0.0f, 5.0f * 0.02f)); // 5 units per second
        h.Step();
    }
    EXPECT_EQ(animator->CurrentState(), "Run");
    h.Step(40);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

} // namespace
