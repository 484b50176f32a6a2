/*
 * Turns one decoded message into calls on the command interface. HandleOscDatagram decodes the
 * bytes and passes the message to DispatchOscMessage, which puts the error handling around
 * Dispatch. Dispatch announces the message, parses its address and takes one of three paths: sound
 * effects, events, or the table of command words. The helpers that convert arguments throw on
 * unusable values before the operation is called, so a refused command reaches ReportError without
 * having been carried out. Nothing is kept between messages.
 */
#include "zarn_osc/Sources/codec/osc_dispatch.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "kit/log_text.h"
#include "zarn_osc/Sources/codec/osc_address.h"
#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/Sources/codec/osc_proc_interface.h"

namespace zarn::osc {

namespace {

const char* const kContext = "Unable to process OSC command";

using Arguments = std::vector<OscArgument>;

bool IsNumber(const OscParam& argument) {
    return argument.type() == OscParamType::Int32 || argument.type() == OscParamType::Float32;
}

// NaN and infinities would reach the player as volumes and fade times, and
// turn the integer cast of a dB level into undefined behaviour.
float FiniteFloat(const OscParam& argument) {
    // A text argument throws here, since only the numeric kinds override toFloat32; an int32 is
    // converted, so 3 arrives as 3.0.
    const float value = argument.toFloat32();
    if (!std::isfinite(value)) {
        throw std::runtime_error("Parameter is not a finite number.");
    }
    return value;
}

[[noreturn]] void OutOfRange() {
    throw std::runtime_error("Parameter is out of range.");
}

// The dB level truncated toward zero, refused where int32 cannot hold it.
int32_t WholeDecibels(float level) {
    // INT32_MAX has no exact float, so the upper bound is 2^31, excluded. The negated test also
    // refuses NaN. A level of -6.9 passes and becomes -6.
    if (!(level >= -2147483648.0f && level < 2147483648.0f)) {
        OutOfRange();
    }
    return static_cast<int32_t>(level);
}

// Linear gain of a dB level; refused when a float cannot hold it.
double GainOfDecibels(double level) {
    // 0 dB gives 1, 20 dB gives 10 and -6 dB about 0.501. The limit lies near 770.6 dB: 770 passes
    // and 771 is refused. Very low levels just approach zero.
    const double gain = std::pow(10.0, level / 20.0);
    if (!(gain <= FLT_MAX)) {
        OutOfRange();
    }
    return gain;
}

void DispatchSfx(const OscAddress& address, const Arguments& arguments, OscProcInterface& commands) {
    // The argument count picks the command set: play and stop act only without arguments, fadeto
    // only with them. Other combinations return without a call or an error.
    if (arguments.empty()) {
        if (address.command == "play") {
            commands.SfxPlay(address.show, address.id);
        } else if (address.command == "stop") {
            // Only stop gives "*" a meaning of its own; play and fadeto pass it on as an ordinary
            // id.
            if (address.id == "*") {
                commands.SfxStopAll(address.show);
            } else {
                commands.SfxStop(address.show, address.id);
            }
        }
        return;
    }
    if (address.command != "fadeto") {
        return;
    }
    if (arguments.size() < 2) {
        throw std::runtime_error("OSC sfx fadeto needs two arguments: level in dB and seconds.");
    }
    const float level = FiniteFloat(*arguments[0]);
    const float seconds = FiniteFloat(*arguments[1]);
    // The level loses its fraction before conversion, so -6.9 dB plays at the gain of -6 dB, about
    // 0.501.
    const double volume = GainOfDecibels(WholeDecibels(level));
    const float milliseconds = seconds * 1000.0f;
    // Finite seconds can still overflow when multiplied by 1000, so the product needs its own
    // check.
    if (!std::isfinite(milliseconds)) {
        OutOfRange();
    }
    commands.SfxFadeTo(address.show, address.id, volume, milliseconds);
}

// Holds references only, so it must not outlive the Dispatch call that builds it for a handler.
struct Command {
    const OscAddress& address;
    const Arguments& arguments;
    OscProcInterface& commands;
    const std::string& show() const { return address.show; }
    const std::string& song() const { return address.song; }
};

void Fadeout(const Command& c) {
    float seconds = 0.25f;
    // A text argument leaves the default of 0.25 seconds in place, but a NaN or infinite number
    // still throws. Further arguments are ignored.
    if (!c.arguments.empty() && IsNumber(*c.arguments[0])) {
        seconds = FiniteFloat(*c.arguments[0]);
    }
    c.commands.FadeOut(c.show(), c.song(), seconds);
}

void Fadeto(const Command& c) {
    float volume = 0.5f;
    float seconds = 0.25f;
    // Anything but exactly two arguments keeps both defaults. The sender gives level, then
    // seconds, while FadeTo takes seconds first: -12 and 2 become 2 seconds and a gain of about
    // 0.251.
    if (c.arguments.size() == 2) {
        const float level = FiniteFloat(*c.arguments[0]);
        seconds = FiniteFloat(*c.arguments[1]);
        volume = static_cast<float>(GainOfDecibels(WholeDecibels(level)));
    }
    c.commands.FadeTo(c.show(), c.song(), seconds, volume, false);
}

void StopAll(const Command& c) {
    c.commands.Stop(c.show(), c.song());
    // A plain stop also silences every sound effect, as "/zarn/sfx/*/stop" would.
    DispatchSfx(ParseOscAddress("/zarn/sfx/*/stop"), Arguments{}, c.commands);
}

// Only an int32 counts as a tick count; a float or text argument gives the default of 1920.
// Negative counts pass unchanged.
int PlayheadTicks(const Command& c) {
    if (!c.arguments.empty() && c.arguments[0]->type() == OscParamType::Int32) {
        return c.arguments[0]->toInt32();
    }
    return 1920;
}

// Without a level the volume is 1.0; a level that is not a number is refused
// (ReportError) rather than taken for full volume.
void Volume(const Command& c) {
    double volume = 1.0;
    if (!c.arguments.empty()) {
        // Unlike the fades, this keeps the fraction of the level: -6.5 dB gives about 0.473, not
        // the gain of -6 dB.
        volume = GainOfDecibels(FiniteFloat(*c.arguments[0]));
    }
    c.commands.SetVolume(static_cast<float>(volume));
}

// The step stays in dB and is not turned into a gain. The volumedown entry negates it, so
// volumedown with -3 passes +3 to ChangeVolume.
float VolumeStep(const Command& c) {
    if (c.arguments.size() == 1 && IsNumber(*c.arguments[0])) {
        return FiniteFloat(*c.arguments[0]);
    }
    return 1.0f;
}

struct CommandWord {
    std::string_view word;
    void (*call)(const Command&);
};

// Looked up in this order; the first equal word (case-sensitive) wins.
const CommandWord kCommandWords[] = {
    {"advance", [](const Command& c) { c.commands.Advance(c.show(), c.song()); }},
    {"go", [](const Command& c) { c.commands.Advance(c.show(), c.song()); }},
    {"fadeout", Fadeout},
    {"fadeto", Fadeto},
    {"stop", StopAll},
    {"play", [](const Command& c) { c.commands.Play(c.show(), c.song()); }},
    {"pause", [](const Command& c) { c.commands.Pause(c.show(), c.song()); }},
    {"nextsong", [](const Command& c) { c.commands.NextSong(c.show(), c.song()); }},
    {"prevsong", [](const Command& c) { c.commands.PrevSong(c.show(), c.song()); }},
    {"nextmarker", [](const Command& c) { c.commands.NextMarker(c.show(), c.song()); }},
    {"prevmarker", [](const Command& c) { c.commands.PrevMarker(c.show(), c.song()); }},
    {"prevbar", [](const Command& c) { c.commands.PrevBar(c.show(), c.song()); }},
    {"nextbar", [](const Command& c) { c.commands.NextBar(c.show(), c.song()); }},
    {"playheadfwd", [](const Command& c) { c.commands.PlayheadForward(c.show(), c.song(), PlayheadTicks(c)); }},
    {"playheadback", [](const Command& c) { c.commands.PlayheadBack(c.show(), c.song(), PlayheadTicks(c)); }},
    {"volume", Volume},
    {"volumeup", [](const Command& c) { c.commands.ChangeVolume(c.show(), c.song(), VolumeStep(c)); }},
    {"volumedown", [](const Command& c) { c.commands.ChangeVolume(c.show(), c.song(), -VolumeStep(c)); }},
};

void Dispatch(const OscMessage& message, OscProcInterface& commands) {
    // Comes before parsing, so the interface sees messages whose address is then refused. If it
    // throws, the command is not carried out.
    commands.CommandReceived(message);
    const OscAddress address = ParseOscAddress(message.address);
    if (address.isSfx) {
        DispatchSfx(address, message.arguments, commands);
        return;
    }
    // Events accept two words with the same effect and ignore arguments; any other word is
    // reported as an error.
    if (address.isEvent) {
        if (address.command != "advance" && address.command != "go") {
            throw std::runtime_error("Unknown command for OSC event command.");
        }
        commands.AdvanceEvent(address.show, address.song, address.id);
        return;
    }
    // A word that matches no entry, including an empty one, ends here without a call or an error,
    // unlike an unknown event command.
    for (const CommandWord& entry : kCommandWords) {
        if (entry.word == address.command) {
            entry.call(Command{address, message.arguments, commands});
            return;
        }
    }
}

}  // namespace

void DispatchOscMessage(const OscMessage& message, OscProcInterface* commands) {
    if (commands == nullptr) {
        return;
    }
    try {
        Dispatch(message, *commands);
    } catch (const std::exception& e) {
        // Nested inside the handler so that e is still alive when the reporter itself throws and
        // both texts must be written.
        try {
            commands->ReportError(e.what(), kContext);
        } catch (const std::exception& reportFailure) {
            // The receiving loop must go on whatever the reporter does.
            std::cerr << kContext << ": " << kit::EscapeForLog(e.what()) << " ("
                      << kit::EscapeForLog(reportFailure.what()) << ")\n";
        }
    }
}

void HandleOscDatagram(const char* data, std::size_t size, OscProcInterface* commands, std::ostream& errors) {
    OscMessage message;
    try {
        // Only decoding sits inside this try: its failures go to errors, while those of the
        // dispatch below go to ReportError.
        message = ParseOscPacket(data, size);
    } catch (const std::exception& e) {
        // The codec's messages quote the datagram: its bytes reach the
        // terminal escaped, one line.
        errors << kit::EscapeForLog(e.what()) << '\n' << std::flush;
        return;
    }
    DispatchOscMessage(message, commands);
}

}  // namespace zarn::osc
