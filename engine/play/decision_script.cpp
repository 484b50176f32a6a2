/*
 * Reads the decisions file one line at a time: cut at '#', take the seconds and the word, then let
 * EditOf or CommandOf read the values from the same stream. Either returns nothing for what it
 * cannot take, and ReadDecisions turns that into an exception with the line number, so one bad
 * line refuses the whole file. The decisions come back in the file's order, not sorted by time.
 */
#include "engine/play/decision_script.h"

#include "player_core/Sources/player/volume_type.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace kestrun_play {

namespace {

using zarn::CommandKind;
using zarn::PlayerCommand;

// A value that is missing or out of range fails its own condition and falls through to the end:
// "tempo 0" matches no later word and gives nothing.
std::optional<PlayerCommand> CommandOf(const std::string& what, std::istringstream& values) {
    double first = 0.0;
    double second = 0.0;
    if (what == "tempo" && values >> first && first > 0) return PlayerCommand::Of(CommandKind::SetTempoScale).WithValue(first);
    if (what == "transpose" && values >> first) return PlayerCommand::Of(CommandKind::SetTransposition).WithValue(first);
    if (what == "volume" && values >> first && first >= 0 && first <= 1) {
        // The tick field carries which volume is meant.
        return PlayerCommand::Of(CommandKind::SetVolume)
            .WithTick(static_cast<std::uint32_t>(zarn_audio::VolumeType::Output))
            .WithValue(first);
    }
    if (what == "fade" && values >> first >> second && first >= 0) {
        return PlayerCommand::Of(CommandKind::FadeTo).WithSeconds(first).WithValue(second);
    }
    if (what == "nextsong") return PlayerCommand::Of(CommandKind::NextSong);
    if (what == "prevsong") return PlayerCommand::Of(CommandKind::PrevSong);
    if (what == "stop") return PlayerCommand::Of(CommandKind::Stop);
    if (what == "play") return PlayerCommand::Of(CommandKind::Play);
    return std::nullopt;
}

// "<from tick> <to tick> <semitones>": a span of at least a tick.
std::optional<TranspositionEdit> EditOf(std::istringstream& values) {
    long from = 0;
    long to = 0;
    int semitones = 0;
    // The upper bound lets both casts below keep their value; "480 480 2" is refused as an empty
    // span.
    if (!(values >> from >> to >> semitones) || from < 0 || to <= from || to > 0xFFFFFFFFL) {
        return std::nullopt;
    }
    return TranspositionEdit{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to), semitones};
}

}  // namespace

std::vector<TimedDecision> ReadDecisions(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the decisions file \"" + path + "\"");
    std::vector<TimedDecision> decisions;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = line.substr(0, line.find('#'));
        std::istringstream fields(text);
        TimedDecision decision;
        std::string what;
        if (!(fields >> decision.seconds)) {
            // No number was read: a blank or comment line is skipped, with \r allowed for Windows
            // line ends, and anything else is an error.
            if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
            throw std::runtime_error("\"" + path + "\" line " + std::to_string(number) + " does not read");
        }
        const bool named = static_cast<bool>(fields >> what);
        bool reads = false;
        if (named && what == "edit-transpose") {
            decision.edit = EditOf(fields);
            reads = decision.edit.has_value();
        } else if (const std::optional<PlayerCommand> command = named ? CommandOf(what, fields) : std::nullopt) {
            decision.command = *command;
            reads = true;
        }
        if (!reads || decision.seconds < 0) {
            throw std::runtime_error("\"" + path + "\" line " + std::to_string(number) + " does not read");
        }
        // A number was read, so there is a first non-blank character to start from.
        decision.text = text.substr(text.find_first_not_of(" \t"));
        decisions.push_back(decision);
    }
    return decisions;
}

}  // namespace kestrun_play
