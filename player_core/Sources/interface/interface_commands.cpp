// The one path of the operator's decisions: the window, the MIDI commands
// and the OSC commands all come through Execute, a peer machine's decisions
// through ApplyFromPeer, and each is carried out by Carry_ alone.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>
#include <mutex>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "midi/Sources/platform/clock.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/Sources/interface/interface.h"
#include "player_core/Sources/player/player_state.h"

Interface::CommandResult Interface::Execute(zarn::PlayerCommand command, std::function<void()> done) {
    std::shared_ptr<zarn::CommandRelay> relay;
    {
        std::lock_guard lock(relayMutex_);
        relay = relay_;
    }
    if (relay) {
        if (!relay->AdmitLocal(command)) return {};
        command.at = EffectiveTimeNow();
        // Announced ahead, so that the machine that follows plays it at the
        // same moment: a decision that takes effect at once here takes
        // effect a few milliseconds later on both.
        command.at.ns += relay->LeadNs();
        relay->Announce(command);
        for (std::int64_t left = command.at.ns - midi_platform::NowNs(); left > 0;
             left = command.at.ns - midi_platform::NowNs()) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<std::int64_t>(left, 1'000'000)));
        }
    }
    return Carry_(command, std::move(done));
}

bool Interface::EditChangeLog(const std::function<void(CL::Editor&)>& edit) {
    // Asked first: a follower's log must stay its leader's.
    if (!AdmitsOwnEdit()) return false;
    edit(*editor_);
    Execute(zarn::PlayerCommand::Of(zarn::CommandKind::ChangeLogEdited));
    return true;
}

bool Interface::AdmitsOwnEdit() {
    std::shared_ptr<zarn::CommandRelay> relay;
    {
        std::lock_guard lock(relayMutex_);
        relay = relay_;
    }
    return !relay || relay->AdmitLocal(zarn::PlayerCommand::Of(zarn::CommandKind::ChangeLogEdited));
}

Interface::CommandResult Interface::ApplyFromPeer(const zarn::PlayerCommand& command, std::function<void()> done) {
    return Carry_(command, std::move(done));
}

void Interface::SetCommandRelay(std::shared_ptr<zarn::CommandRelay> relay) {
    std::lock_guard lock(relayMutex_);
    relay_ = std::move(relay);
}

zarn::EffectiveTime Interface::EffectiveTimeNow() {
    return {GetCurrentSongNumber(), GetPlayer().GetTickIndex(), midi_platform::NowNs()};
}

namespace {

// A run the decision starts begins at the decision's moment (when it has
// one: decisions shared with another machine), and no later run does.
class RunStartMoment {
public:
    RunStartMoment(Player& player, std::int64_t decisionNs) : player_(player) {
        if (decisionNs != 0) player_.StartNextRunAt(decisionNs + zarn::kRunStartLeadNs);
    }
    ~RunStartMoment() { player_.StartNextRunAt(0); }
    RunStartMoment(const RunStartMoment&) = delete;
    RunStartMoment& operator=(const RunStartMoment&) = delete;

private:
    Player& player_;
};

}  // namespace

Interface::CommandResult Interface::Carry_(const zarn::PlayerCommand& command, std::function<void()> done) {
    using zarn::CommandKind;
    Player& player = GetPlayer();
    const RunStartMoment runStart(player, command.at.ns);
    switch (command.kind) {
        case CommandKind::Play: player.Play(); break;
        case CommandKind::Pause:
            // With a caesura pending and the player not faded only the
            // caesura is cancelled.
            if (player.HasPendingCaesura() && player.GetPlayerState() != PlayerState::Faded) {
                player.UserCancelCaesura();
                break;
            }
            player.Pause(command.flag);
            gui::GetGuiUpdate().Pause();
            break;
        case CommandKind::Stop: player.UserRequestedStop(); break;
        case CommandKind::Continue: player.Continue(); break;
        case CommandKind::FlowControlExit: player.FlowControlExit(); break;
        case CommandKind::NextSong: player.NextSong(); break;
        case CommandKind::PrevSong: player.PrevSong(); break;
        case CommandKind::LoadSong:
            player.StopIfPlayingAndTell();
            player.LoadSong(command.song);
            break;
        case CommandKind::Seek: player.Seek(command.tick); break;
        case CommandKind::SeekRight: player.SeekRight(); break;
        case CommandKind::SeekLeft: player.SeekLeft(); break;
        case CommandKind::SeekNextMeasure: player.SeekToNextMeasure(); break;
        case CommandKind::SeekPreviousMeasure: player.SeekToPreviousMeasure(); break;
        case CommandKind::Fade:
            return {true, player.Fade(std::move(done), static_cast<float>(command.seconds))};
        case CommandKind::FadeTo:
            return {true, player.FadeTo(std::move(done), static_cast<float>(command.seconds),
                                        static_cast<float>(command.value))};
        case CommandKind::CancelFade: player.CancelFade(command.flag); break;
        case CommandKind::SetVolume:
            return {player.SetVolume(command.value, static_cast<zarn_audio::VolumeType>(command.tick)), 0};
        case CommandKind::SetTempoScale: player.SetTempoScale(command.value); break;
        case CommandKind::SetTransposition: player.SetTransposition(static_cast<int>(command.value)); break;
        case CommandKind::SetAttacca: {
            const auto value = static_cast<unsigned char>(command.tick);
            {
                ActiveChangeLogExclusive lock;
                lock.Get().GetSongLog(command.song)->SetAttaccaState(value);
            }
            player.SetAttaccaState(command.song, value);
            break;
        }
        case CommandKind::ChangeLogEdited:
            player.LoadNewChangeLog(
                [this](unsigned int tick) { return editor_->GetTickIndexNotBoundedByExistingCut(tick); });
            ChangeLogEdited();
            break;
    }
    return {true, 0};
}
