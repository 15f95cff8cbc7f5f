// The page probe in the browser build: Module.splashProbe.scene(name) tells whether that scene is
// loaded with no load running; Module.splashProbe.widget(name) gives a named UI object's screen
// rectangle in CSS pixels, whether it takes input and its text (a field's text), or null when no such object
// is active; Module.splashProbe.report(name) gives the text of a report the program registered
// (engine/ui/page_report.h), or null.
#include "page_probe.h"

#include "engine/ui/page_report.h"

#include <map>
#include <string>

namespace {

std::map<std::string, std::function<std::string()>>& Reports() {
    static std::map<std::string, std::function<std::string()>> reports;
    return reports;
}

} // namespace

namespace engine::ui {

void SetPageReport(const std::string& name, std::function<std::string()> make) {
    if (make)
        Reports()[name] = std::move(make);
    else
        Reports().erase(name);
}

} // namespace engine::ui

#ifdef __EMSCRIPTEN__

#include "engine/core/engine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include <emscripten.h>
#include <string>

namespace {

engine::Engine* g_probed = nullptr; // the page's one engine

// clang-format off
EM_JS(void, PublishProbeFunctions, (), {
    Module.splashProbe = {
        scene: function(name) {
            return withStackSave(function() { return _splash_probe_scene(allocateUTF8OnStack(name)) !== 0; });
        },
        widget: function(name) {
            return withStackSave(function() {
                var out = stackAlloc(20);
                var text = _splash_probe_widget(allocateUTF8OnStack(name), out);
                if (!text) return null;
                var f = HEAPF32.subarray(out >> 2, (out >> 2) + 5);
                return {x: f[0], y: f[1], width: f[2], height: f[3], interactable: f[4] !== 0,
                        text: UTF8ToString(text)};
            });
        },
        report: function(name) {
            return withStackSave(function() {
                var text = _splash_probe_report(allocateUTF8OnStack(name));
                return text ? UTF8ToString(text) : null;
            });
        },
    };
});
// clang-format on

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int splash_probe_scene(const char* name) {
    if (!g_probed)
        return 0;
    const engine::Scene* scene = g_probed->Scenes().GetSceneByName(name);
    return scene && scene->IsLoaded() && !g_probed->Scenes().Busy() ? 1 : 0;
}

/// out: x, y, width, height (CSS pixels), takes input (0/1). Returns the object's text, or null
/// when there is no such active UI object. The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* splash_probe_widget(const char* name, float* out) {
    static std::string text;
    if (!g_probed)
        return nullptr;
    engine::EngineScope scope(*g_probed);
    engine::SceneObject* object = g_probed->FindObject(name);
    if (!object || !object->GetComponent<engine::ui::RectTransform>())
        return nullptr;
    const engine::ui::Rect r = engine::ui::ResolveLayout(*object).ScreenRect();
    out[0] = r.min.x;
    out[1] = r.min.y;
    out[2] = r.max.x - r.min.x;
    out[3] = r.max.y - r.min.y;
    const auto* widget = object->GetComponent<engine::ui::Selectable>();
    out[4] = widget && widget->IsInteractable() ? 1.0f : 0.0f;
    const auto* label = object->GetComponent<engine::ui::Text>();
    const auto* field = object->GetComponent<engine::ui::InputField>();
    text = label ? label->GetText() : field ? field->GetText() : std::string();
    return text.c_str();
}

/// The text of the named report, or null when none is registered. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* splash_probe_report(const char* name) {
    static std::string text;
    const auto found = Reports().find(name);
    if (!g_probed || found == Reports().end())
        return nullptr;
    engine::EngineScope scope(*g_probed);
    text = found->second();
    return text.c_str();
}
} // extern "C"

namespace engine::ui {

void PublishPageProbe(Engine& engine) {
    g_probed = &engine;
    PublishProbeFunctions();
}

} // namespace engine::ui

#else

namespace engine::ui {

void PublishPageProbe(Engine&) {}

} // namespace engine::ui

#endif
