// The two match outcomes a fighter's parts and the referee answer to.
#pragma once

namespace game {

class IStats {
public:
    virtual ~IStats() = default;
    virtual void Victory() = 0;
    virtual void GameOver() = 0;
};

} // namespace game
