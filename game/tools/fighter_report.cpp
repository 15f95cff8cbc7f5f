// The "fighters" page report.
#include "game/tools/fighter_report.h"

#include "game/match/net_rules.h"

#include "engine/core/engine.h"
#include "engine/ui/page_report.h"
#include "game/match/character.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"

#include <cstdio>

namespace game {

namespace {

double g_frameClock = 0.0; // the shared clock as the last frame began

/// `text` as a JSON string.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // Bytes from 0x80 up are copied as they are in the last branch, so UTF-8 names
            // survive. The unsigned cast in the next test matters here: where char is signed, such
            // bytes are negative and would pass for control characters.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters of escape and the terminating zero fit in these 8 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

} // namespace

std::string FighterReport(engine::Engine& engine) {
    const net::NetSession* session = net::NetSession::Find(engine);
    char number[160];
    // The time is the stamped one, not the session's clock at the moment of the call, so that it
    // belongs to the frame's positions.
    std::snprintf(number, sizeof number, "{\"t\":%.6f,\"synced\":%s,", g_frameClock,
                  session && session->ClockSynchronised() ? "true" : "false");
    std::string out = number;
    out += "\"room\":" + Quoted(session ? session->RoomName() : std::string()) + ",\"fighters\":[";
    bool first = true;
    for (Character* c : engine.FindObjectsOfType<Character>()) {
        const engine::Vec3 p = c->Object().Position();
        const auto* view = c->Object().GetComponent<net::NetworkView>();
        // This fragment starts with a comma and ends with the closing brace because the line that
        // appends it opens the object with the name. The name goes through the string, not this
        // buffer, so its length cannot cut the numbers off. A fighter without a network view
        // reports view 0.
        std::snprintf(number, sizeof number,
                      ",\"view\":%d,\"mine\":%s,\"x\":%.4f,\"y\":%.4f,\"z\":%.4f,\"dead\":%s,\"winner\":%s}",
                      view ? static_cast<int>(view->ViewID()) : 0,
                      match::IsOwnFighter(c->Object()) ? "true" : "false", p.x, p.y, p.z,
                      c->IsDead() ? "true" : "false", c->isWinner ? "true" : "false");
        out += (first ? "{\"name\":" : ",{\"name\":") + Quoted(c->Object().Name()) + number;
        first = false;
    }
    return out + "]}";
}

// Has to run as the frame begins, before the report is asked for. Without a session the stamp is
// 0.
void StampFighterReport(const engine::Engine& engine) {
    const net::NetSession* session = net::NetSession::Find(engine);
    g_frameClock = session ? session->Time() : 0.0;
}

void PublishFighterReport(engine::Engine& engine) {
    // The callback holds a reference, so the engine must outlive its use. The report is built anew
    // on each call.
    engine::ui::SetPageReport("fighters", [&engine] { return FighterReport(engine); });
}

} // namespace game
