// The ring round the player's own fighter (see own_fighter_marker.h).
#include "game/ui/own_fighter_marker.h"

#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/match/character.h"
#include "game/match/match.h"

namespace game {

namespace {
// Built on the first call and shared by each later ring. The mesh itself is raised by kHeight,
// which is why AddRing can leave the ring at the fighter's origin.
engine::render::MeshPtr RingMesh() {
    static const engine::render::MeshPtr mesh = [] {
        engine::render::MeshBuilder mb;
        mb.Torus(engine::Vec3(0.0f, OwnFighterMarker::kHeight, 0.0f), OwnFighterMarker::kRadius,
                 OwnFighterMarker::kThickness, engine::render::Color(1.0f), 40, 8);
        return mb.Build();
    }();
    return mesh;
}
} // namespace

engine::SceneObject& OwnFighterMarker::AddRing(engine::SceneObject& fighter) {
    engine::SceneObject& ring = fighter.GetEngine().CreateObject(kMarkerName, &fighter);
    ring.SetLocalPosition(engine::Vec3(0.0f));
    engine::render::Material look("Own Marker", engine::render::Shading::Unlit,
                                  engine::render::Color(0.25f, 0.95f, 1.0f, 1.0f));
    ring.AddComponent<engine::render::MeshRenderer>(RingMesh(), look);
    return ring;
}

void OwnFighterMarker::OnFrameTick() {
    const Match* match = Match::Of(GetEngine());
    engine::SceneObject* own = match ? match->OwnFighter() : nullptr;
    engine::SceneObject* marker = m_Marker.Get();
    // Covers a change of own fighter as well as its absence. Both the local pointer and m_Marker
    // are cleared, so the code below can put a new ring under the new fighter in this same tick.
    if (marker && marker->Parent() != own) {
        GetEngine().Destroy(*marker);
        marker = nullptr;
        m_Marker = nullptr;
    }
    if (!own)
        return;
    if (!marker) {
        marker = &AddRing(*own);
        m_Marker = marker;
    }
    const Character* character = own->GetComponent<Character>();
    // A fighter without a Character counts as standing. The ring of a dead one is hidden, not
    // destroyed, and shows again if IsDead() turns false.
    const bool standing = !(character && character->IsDead());
    if (marker->ActiveSelf() != standing)
        marker->SetActive(standing);
}

} // namespace game
