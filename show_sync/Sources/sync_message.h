#pragma once
// What a main and a backup machine tell each other. One flat record: each
// kind of message fills the fields its kind names (see sync_codec.cpp for
// which go on the wire), the rest keep their defaults.
#include <cstdint>
#include <string>

#include "player_core/Sources/commands/player_command.h"

namespace zarn::sync {

enum class MessageKind : std::int32_t {
    // The whole state of the leader, every 100 ms.
    Heartbeat = 1,
    // One decision of the leader, with the time it took effect.
    Command,
    // A clock measurement's question and answer (NTP-style).
    Ping,
    Pong,
    // The leader sent an OSC cue: its key, so a machine that takes over
    // sends none twice.
    Cue,
    // One numbered part of the leader's whole change log, in its file's
    // form: sent after each edit and when a follower asks.
    LogPart,
    // A follower whose change log differs from its leader's asks for it.
    LogRequest,
};

enum class Role : std::int32_t { Follower = 0, Leader = 1 };

// Which show a machine plays: the hashes of its show data and its change
// log. Two machines follow each other only on the same show.
struct ShowIdentity {
    std::string showData;
    std::string changeLog;
    bool operator==(const ShowIdentity&) const = default;
};

// The leader's whole state at one moment of its clock.
struct PlayState {
    std::string song;
    // The tick heard at tickNs (the sender's steady clock).
    std::uint32_t tick = 0;
    std::int64_t tickNs = 0;
    // PlayerState as a number: stopped, playing, paused, faded.
    std::int32_t transport = 0;
    // The flow control's status ("Vamp", "Repeat", "Caesura", ...) and its
    // pass count; a held caesura.
    std::string flowStatus;
    std::int32_t flowCount = 0;
    bool hold = false;
    double fadeGain = 1.0;
    double tempoScale = 1.0;
    std::int32_t transposition = 0;
    double volume = 1.0;
    // The last OSC cue the leader sent (0: none yet).
    std::uint64_t lastCue = 0;
    // Ticks a second at the moment, for the follower's prediction.
    double ticksPerSecond = 0.0;
    // A follower's: how far it was from its leader at the last look (ms).
    double stepErrorMs = 0.0;
    // The hex SHA-256 of the change log in use, edits included.
    std::string logHash;
    bool operator==(const PlayState&) const = default;
};

struct SyncMessage {
    MessageKind kind = MessageKind::Heartbeat;
    // Counts up per sender; a number seen before is ignored.
    std::uint64_t seq = 0;
    // The leadership term the sender knows; the higher one leads.
    std::uint64_t epoch = 0;
    // The sender's process, chosen at random when it starts.
    std::uint64_t sender = 0;
    Role role = Role::Follower;
    // A leader that leads because its main went silent (not at the
    // operator's Take Over): it gives the lead back when its main is heard
    // leading again, and that main keeps it.
    bool autoLead = false;
    ShowIdentity show;
    // The sender's steady clock when it sent (the bundle's time tag).
    std::int64_t sentNs = 0;

    PlayState state;         // Heartbeat
    PlayerCommand command;   // Command
    std::int64_t t1 = 0;     // Ping, Pong: the asker's send time
    std::int64_t t2 = 0;     // Pong: the answerer's receive time
    std::int64_t t3 = 0;     // Pong: the answerer's send time (= sentNs)
    std::uint64_t cue = 0;   // Cue: its key
    // LogPart: the whole log's hash, this part's number (from 0) of how
    // many, and its bytes; LogRequest: the hash asked for; Command: the
    // leader's log once the decision is carried out (after an edit, the
    // edited log's).
    std::string logHash;
    std::int32_t part = 0;
    std::int32_t parts = 0;
    std::string bytes;

    bool operator==(const SyncMessage&) const = default;
};

}  // namespace zarn::sync
