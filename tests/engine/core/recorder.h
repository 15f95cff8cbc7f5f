// A component that records the lifecycle hooks it receives into a shared event list.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace test {

// Each overridden hook goes through Add, which appends "tag:event" to a vector the test owns, so a
// recorder tagged Main logs "Main:create" first.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    void OnCreate() override { Add("create"); }
    void OnEnable() override { Add("enable"); }
    void OnDisable() override { Add("disable"); }
    void OnFirstTick() override { Add("first"); }
    void OnFrameTick() override { Add("frame"); }
    void OnPhysicsTick() override { Add("physics"); }
    void OnLateTick() override { Add("late"); }
    void OnDestroy() override { Add("destroy"); }
    void OnAppQuit() override { Add("quit"); }

    void Add(const std::string& what) { m_log.push_back(m_tag + ":" + what); }

private:
    // Held by reference, so several recorders can share one list in call order; the vector must
    // outlive them, since OnDestroy still appends.
    std::vector<std::string>& m_log;
    std::string m_tag;
};

} // namespace test
