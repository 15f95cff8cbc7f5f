// Materials: the "_Color" property, and each renderer keeping its own copy so greying one model
// changes neither the template nor another copy.
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::render::Color;
using engine::render::Material;
using engine::render::MeshRenderer;

// "_Color" exists before anything sets it, while other names come into being when set. GetColor
// without a name reads "_Color", which is why a fresh material gives white here.
TEST(Material, HasColorPropertyWhiteByDefaultAndKeepsNamedValues) {
    Material m;
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_EQ(m.GetColor(), Color(1.0f));
    m.SetColor("_Color", Color(0.2f, 0.3f, 0.4f, 1.0f));
    m.SetColor("_Glow", Color(1.0f, 0.0f, 0.0f, 1.0f));
    m.SetFloat("_Strength", 0.5f);
    EXPECT_EQ(m.GetColor("_Color"), Color(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(m.GetColor("_Glow"), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Strength"), 0.5f);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    EXPECT_EQ(m.GetColor("_Missing"), Color(1.0f)); // unknown colours read as white
}

TEST(Material, CopiesOfATemplateHaveTheirOwnMaterial) {
    test::Harness h;
    auto mesh = engine::render::MeshBuilder().Build();
    Material shared("Fur", engine::render::Shading::Toon, Color(0.8f, 0.5f, 0.2f, 1.0f));
    // Both captures are by value, so the registered function does not depend on this test's locals
    // and every instance starts from the captured Material.
    h.engine.GetTemplates().Register("Model", [mesh, shared](engine::SceneObject& root) {
        auto& child = root.GetEngine().CreateObject("Mesh", &root);
        child.AddComponent<MeshRenderer>(mesh, shared);
    });
    h.LoadScene("S", [](engine::Engine&, engine::Scene&) {});
    auto* a = h.engine.Instantiate("Model");
    auto* b = h.engine.Instantiate("Model");
    // Stops the test here if either instance is null, since the next lines dereference both.
    ASSERT_TRUE(a && b);
    auto* ra = a->Child(0)->GetComponent<MeshRenderer>();
    auto* rb = b->Child(0)->GetComponent<MeshRenderer>();
    const Color grey(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
    // The edit goes through what GetMaterial returns, so it must be a reference to the renderer's
    // own material. With a returned copy, the next check would still read 0.8, 0.5, 0.2.
    ra->GetMaterial().SetColor("_Color", grey);
    EXPECT_EQ(ra->GetMaterial().GetColor(), grey);
    EXPECT_EQ(rb->GetMaterial().GetColor(), Color(0.8f, 0.5f, 0.2f, 1.0f));
    // An instance made after the edit checks the template itself; b was built earlier and could
    // not show a change there.
    auto* c = h.engine.Instantiate("Model");
    EXPECT_EQ(c->Child(0)->GetComponent<MeshRenderer>()->GetMaterial().GetColor(),
              Color(0.8f, 0.5f, 0.2f, 1.0f));
    // Giving a renderer another material copies it: later edits of the source stay out.
    Material dark("Dark", engine::render::Shading::Toon, Color(0.1f, 0.1f, 0.1f, 1.0f));
    rb->SetMaterial(dark);
    dark.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(rb->GetMaterial().GetColor(), Color(0.1f, 0.1f, 0.1f, 1.0f));
}

} // namespace
