#pragma once
// How the console player's own time passes: the seconds it counts (--seconds,
// a caesura's hold) and its wait between two looks at the player. Playing to
// a listener they are the wall clock's; rendering offline they are the
// render's, which moves as fast as the machine allows.
#include <chrono>
#include <functional>
#include <utility>

#include "engine/Sources/kestrun/render_clock.h"

namespace kestrun_play {

class Pacing {
public:
    virtual ~Pacing();
    // Seconds from an arbitrary start.
    virtual double Seconds() = 0;
    // Lets the time pass; then what the player has to say about it has been
    // said.
    virtual void Wait(std::chrono::milliseconds time) = 0;
};

// On the wall clock: a wait sleeps, then `afterWait` (may be empty) looks at
// the player.
class WallPacing : public Pacing {
public:
    explicit WallPacing(std::function<void()> afterWait = {}) : afterWait_(std::move(afterWait)) {}
    double Seconds() override;
    void Wait(std::chrono::milliseconds time) override;

private:
    std::function<void()> afterWait_;
};

// On the render's clock: a wait plays that much music, then `catchUp` brings
// the console's view of the player up to the render's time.
class RenderPacing : public Pacing {
public:
    RenderPacing(ke2::RenderClock& clock, std::function<void()> catchUp);
    double Seconds() override;
    void Wait(std::chrono::milliseconds time) override;

private:
    ke2::RenderClock& clock_;
    std::function<void()> catchUp_;
};

}  // namespace kestrun_play
