#pragma once
// The commands this program sends itself from cues (cues without a
// destination), with the song each cue belongs to, so that the command,
// when its datagram comes back, acts for that song: at a song's last bar
// line the end has already gone on to the next song. A datagram is known by
// its address; one that is not claimed within a minute is forgotten (lost on
// its way, or refused by the server).
//
// GUI thread only.
#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <string>

#include "zarn_osc/Sources/codec/osc_message.h"

namespace zarn {

class CommandCueLedger {
public:
    using Clock = std::chrono::steady_clock;

    // The datagram (as sent) of a cue of `song` is on its way.
    void Expect(const QByteArray& datagram, const std::string& song) {
        Forget_();
        std::string address;
        try {
            address = osc::ParseOscPacket(datagram.constData(), static_cast<std::size_t>(datagram.size())).address;
        } catch (const std::exception&) {
            return;  // the server drops it too
        }
        if (entries_.size() >= kMaxEntries) entries_.pop_front();
        entries_.push_back({std::move(address), song, Clock::now(), false});
    }
    // The song of the oldest cue on its way with this address; it is taken.
    // Nothing for a command that came from elsewhere.
    // `ofClosedShow` (when given) says whether the cue was one of a show the
    // window has since closed.
    std::optional<std::string> Claim(const std::string& address, bool* ofClosedShow = nullptr) {
        Forget_();
        if (ofClosedShow) *ofClosedShow = false;
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& entry) { return entry.address == address; });
        if (found == entries_.end()) return std::nullopt;
        std::string song = found->song;
        if (ofClosedShow) *ofClosedShow = found->closedShow;
        entries_.erase(found);
        return song;
    }
    // Another show opens: the commands on their way belong to the one that
    // closes, and must not act on the new one.
    void ShowClosed() {
        for (Entry& entry : entries_) entry.closedShow = true;
    }

private:
    struct Entry {
        std::string address;
        std::string song;
        Clock::time_point sent;
        bool closedShow = false;
    };
    // Longer than any cue's delay: an entry this old never arrives.
    static constexpr auto kForgetAfter = std::chrono::minutes(1);
    // A show that sends itself commands faster than they arrive is broken;
    // the ledger stays small whatever happens.
    static constexpr std::size_t kMaxEntries = 256;

    void Forget_() {
        const Clock::time_point now = Clock::now();
        while (!entries_.empty() && now - entries_.front().sent > kForgetAfter) entries_.pop_front();
    }

    std::deque<Entry> entries_;
};

}  // namespace zarn
