// Interstitial advert service: readiness, the interval, the play guard and the stored setting.
#include "engine/services/ads.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine::ads {

// Decides when an advert may be up, from the provider, the stored setting, the host's two
// callbacks and the load and interval clocks. Show and OnFrameTick both go through IsReady, and a
// request that cannot be met waits in m_waiting for a later tick. Show and Dismiss switch
// m_showing and raise the events.
void AdService::OnEnable() {
    if (!GetEngine().Singleton<AdService>())
        GetEngine().SetSingleton(this);
    m_loadStart = Now();
}

void AdService::OnDisable() {
    if (GetEngine().Singleton<AdService>() == this)
        GetEngine().SetSingleton<AdService>(nullptr);
    m_showing = false;
}

void AdService::SetProvider(std::string name) {
    m_provider = std::move(name);
    m_loadStart = Now();
    if (m_provider.empty()) {
        m_waiting = false;
        Dismiss();
    }
}

void AdService::OnFrameTick() {
    if (m_waiting && IsReady()) {
        // Cleared before Show, so a new request made by a listener of shown is not lost.
        m_waiting = false;
        Show();
    }
}

void AdService::ShowWhenFree() {
    if (m_provider.empty() || !Enabled())
        return;
    if (!Show())
        m_waiting = true;
}

double AdService::Now() const {
    return GetEngine().GetTime().UnscaledNow();
}

bool AdService::Enabled() const {
    return GetEngine().GetPrefs().GetInt(kEnabledKey, 1) != 0;
}

void AdService::SetEnabled(bool enabled) {
    GetEngine().GetPrefs().SetInt(kEnabledKey, enabled ? 1 : 0);
    if (!enabled) {
        m_waiting = false;
        Dismiss();
    }
}

bool AdService::IsReady() const {
    if (m_provider.empty() || !Enabled() || m_showing)
        return false;
    if ((playInProgress && playInProgress()) || (mustStayInView && mustStayInView()))
        return false;
    const double now = Now();
    // Both clocks must have run out: shown at 100 and closed at 110, with the default 5 and 90
    // seconds, the next is ready at 190.
    return now >= m_loadStart + loadSeconds && now - m_lastShown >= minInterval;
}

bool AdService::Show() {
    if (!IsReady())
        return false;
    m_showing = true;
    m_lastShown = Now();
    ++m_shownCount;
    LogInfo("Ads: interstitial shown (" + m_provider + ")");
    shown.Raise();
    return true;
}

void AdService::Dismiss() {
    if (!m_showing)
        return;
    m_showing = false;
    // Loading restarts at the closing, not at the showing.
    m_loadStart = Now();
    dismissed.Raise();
}

} // namespace engine::ads
