#pragma once
// A show rendered offline as the console player renders it: the engine's
// clock follows the render, the sink is made on that clock (a WAV render, a
// stems render), and the show plays to its end.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "engine/Sources/kestrun/render_clock.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/pacing.h"
#include "engine/play/show_run.h"
#include "engine/play/wav_render.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "tests/support/temp_dir.h"

namespace bench_support {

using RenderSink = std::function<midi_platform::SynthSinkFactory(std::shared_ptr<kestrun_play::RenderOutcome>)>;
// Called at each step of the render with the player, as the console's own
// looks at it (a MIDI file's bar names).
using RenderLook = std::function<void(zarn::Ke2AudioInterface&)>;

// The seconds of music rendered; throws the render's failure.
inline double RenderShowOffline(const std::string& show, const RenderSink& sink, kestrun_play::Options options = {},
                                const RenderLook& look = {}) {
    zarn::test::TempDir data;
    auto outcome = std::make_shared<kestrun_play::RenderOutcome>();
    ke2::RenderClock render;
    ke2::EngineEnvironment environment = render.Environment();
    environment.sink = sink(outcome);
    kestrun_play::BusListener bus;
    bus.Listen();
    zarn::Ke2AudioInterface* playing = nullptr;
    kestrun_play::RenderPacing pacing(render, [&bus, &look, &playing] {
        gui::GetGuiUpdate().UpdateAll();
        bus.CatchUp();
        if (look && playing != nullptr) look(*playing);
    });
    const std::int64_t start = render.NowNs();
    std::atomic<bool> interrupted{false};
    {
        zarn::Ke2AudioInterface player(show, data.path().string(), nullptr, std::move(environment));
        player.ThrowIfThreadExceptions();
        render.Follow(player.Engine());
        playing = &player;
        kestrun_play::PlayShow(player, options, bus, pacing, interrupted);
        playing = nullptr;
        player.Shutdown();
    }
    notify::guiDispatcher.Shutdown();
    if (const std::string failure = outcome->Failure(); !failure.empty()) throw std::runtime_error(failure);
    return static_cast<double>(render.NowNs() - start) / 1e9;
}

}  // namespace bench_support
