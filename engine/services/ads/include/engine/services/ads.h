// Interstitial adverts. Nothing is ever ready until a provider (the source of the adverts) is
// configured. One advert is loaded at a time: it becomes ready `loadSeconds` after the provider is
// set and after each showing, and at most one is shown every `minInterval` seconds.
// Game code asks IsReady() and Show(); a shown advert stays up until the player closes it, which
// is possible at once. Adverts are never shown while play runs (the host tells the service when it
// does), never over what the host says must stay in view (a scoreboard), and never when switched
// off by the setting stored under kEnabledKey. ShowWhenFree() asks for an advert that waits until
// nothing of that kind is on the screen.
//
// The service only decides; a presenter (the game's UI) listens to `shown` and draws the advert,
// and calls Dismiss() when the player closes it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

#include <functional>
#include <string>

namespace engine::ads {

class AdService : public Component {
public:
    /// Preference key of the on/off setting (int 1 or 0; absent means on).
    static constexpr const char* kEnabledKey = "Ads.Enabled";

    /// The running service (the first enabled one), or null.
    static AdService* Instance() { return s_instance.Get(); }

    /// Seconds until a new advert is ready, after start and after each showing.
    double loadSeconds = 5.0;
    /// Least seconds between two adverts.
    double minInterval = 90.0;
    /// Tells whether play runs right now; none means never.
    std::function<bool()> playInProgress;
    /// Tells whether the screen shows something an advert must not cover; none means nothing.
    std::function<bool()> mustStayInView;

    /// Raised when an advert is shown, and when it is closed.
    Event<> shown;
    Event<> dismissed;

    /// The source of the adverts ("" = none: no advert is ever ready). Setting one starts loading.
    void SetProvider(std::string name);
    const std::string& Provider() const { return m_provider; }

    bool Enabled() const;
    /// Stores the setting; switching off closes an advert that is up.
    void SetEnabled(bool enabled);
    /// A provider is set, an advert is loaded, the setting is on, no advert is up, the interval has
    /// passed, play does not run and nothing must stay in view.
    bool IsReady() const;
    /// Shows the advert if IsReady(); returns whether it did.
    bool Show();
    /// Shows an advert now if IsReady(), else as soon as it is (one request waits at most; a
    /// service without a provider or switched off ignores it).
    void ShowWhenFree();
    bool Waiting() const { return m_waiting; }
    /// Drops the request that waits, if any (the moment it was asked for has passed).
    void CancelWaiting() { m_waiting = false; }
    /// Closes the advert that is up (nothing otherwise).
    void Dismiss();
    bool IsShowing() const { return m_showing; }
    /// Adverts shown since start.
    int ShownCount() const { return m_shownCount; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFrameTick() override;

private:
    double Now() const;

    std::string m_provider;
    bool m_waiting = false;
    double m_loadStart = 0.0; // the next advert started loading then (unscaled seconds)
    double m_lastShown = -1.0e9;
    bool m_showing = false;
    int m_shownCount = 0;
    static inline const EngineInstance<AdService> s_instance{};
};

} // namespace engine::ads
