/*
 * Turns the text of one song marker into change-log events through a table that maps each
 * directive token to a function. Small factory helpers build the table's functions, fixing the
 * version target, default value or missing tick of the event; the symbol set is derived from that
 * table. read_marker gathers the words into one argument per symbol, calls the function of each
 * and sorts the results. Halves of a region are made separately here and joined later by the song
 * log, so no marker depends on the one before it. Argument errors are raised without a tick and
 * receive it in read_marker.
 */
#include "core/Sources/import/marker_directives.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/codes.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/in_point.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/out_point.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/sfx_definitions.h"
#include "core/Sources/changelog/vamp.h"
#include "core/Sources/common/trim_spaces.h"
#include "core/Sources/import/warnings.h"
#include "kit/exceptions.h"
#include "kit/format.h"
#include "kit/path.h"
#include "kit/strings.h"

namespace CL {
namespace {

using EventPtr = std::shared_ptr<cmn::ZarnEvent>;
// Stands for the tick a half does not know; HandledBefore tells ends from starts by it.
constexpr uint32_t kUnset = PairedEvent::kUnsetTick;

void NoArgument(const char* token, const std::string& argument) {
    if (!argument.empty()) throw ArgError(kit::format("Unexpected argument found after %s", token));
}

void RequiredArgument(const char* token, const std::string& argument) {
    if (argument.empty()) throw ArgError(kit::format("Expected argument found after %s. Found none.", token));
}

int OptionalInteger(const char* token, const std::string& argument, int fallback) {
    if (argument.empty()) return fallback;
    if (!kit::StringIsInteger(argument) && !kit::StringIsFloat(argument)) {
        throw ArgError(kit::format("Expected integer argument or no argument for %s", token));
    }
    // "3.7" reads as 3.
    std::istringstream in(cmn::trim_spaces(argument));
    int value = 0;
    in >> value;
    return value;
}

// Throws a plain runtime_error, not an ArgError, so read_marker lets it through without adding the
// tick.
void RequireAdvancedFeatures(const CLGenerationProperties& properties, const char* what) {
    if (properties.advancedFeatures) return;
    throw std::runtime_error(std::string("Advanced Features Are Disabled but this show has a timeline ") + what +
                             ", which is an advanced feature. Enable advanced features in order to package.");
}

// The definition "<argument>.json" inside the definition folder; a name that
// would leave the folder (absolute, "..") is refused before any file is read.
SfxProperties LoadEffect(const char* token, const std::string& argument, const CLGenerationProperties& properties) {
    std::string path;
    try {
        path = kit::path::JoinInside(properties.sfxDefinitionFolder, argument);
    } catch (const kit::RuntimeError&) {
        // Converted to ArgError so that read_marker catches it and adds the tick.
        throw ArgError(kit::format("Sound effect %s is outside the definition folder", argument.c_str()));
    }
    return LoadSfxPropertiesFromJson(std::string(token) + " " + argument, path + ".json");
}

// The returned function keeps the token as a pointer, not a copy, so callers must pass a string
// literal or other text that outlives the table. The same holds for the three factories below.
template <class Event>
GenerateEventFunc Point(const char* token, uint32_t versionTarget) {
    return [token, versionTarget](uint32_t tick, const std::string& argument, const CLGenerationProperties&) {
        NoArgument(token, argument);
        return EventPtr(std::make_shared<Event>(tick, versionTarget));
    };
}

// Separate from Point because the Caesura constructor takes a text between the tick and the
// version target.
GenerateEventFunc CaesuraOf(const char* token, uint32_t versionTarget) {
    return [token, versionTarget](uint32_t tick, const std::string& argument, const CLGenerationProperties&) {
        NoArgument(token, argument);
        return EventPtr(std::make_shared<Caesura>(tick, "", versionTarget));
    };
}

// The argument overrides the fallback: "@rs" alone gives a repeat with 2, "@rs 3" one with 3.
template <class Event>
GenerateEventFunc StartHalf(const char* token, int fallback) {
    return [token, fallback](uint32_t tick, const std::string& argument, const CLGenerationProperties&) {
        return EventPtr(std::make_shared<Event>(tick, kUnset, "", OptionalInteger(token, argument, fallback)));
    };
}

// The value only fills the constructor. When the song log closes a region it copies just the end
// tick from this half, so the value set by the start half is the one that stays.
template <class Event>
GenerateEventFunc EndHalf(const char* token, int value) {
    return [token, value](uint32_t tick, const std::string& argument, const CLGenerationProperties&) {
        NoArgument(token, argument);
        return EventPtr(std::make_shared<Event>(kUnset, tick, "", value));
    };
}

std::map<std::string, GenerateEventFunc> CreateGenerators() {
    std::map<std::string, GenerateEventFunc> generators;
    generators["@b"] = [](uint32_t tick, const std::string& argument, const CLGenerationProperties&) {
        RequiredArgument("@b", argument);
        return EventPtr(std::make_shared<CustomBar>(tick, argument));
    };
    generators["@c"] = CaesuraOf("@c", 0);
    generators["@c1"] = CaesuraOf("@c1", 1);
    generators["@c2"] = CaesuraOf("@c2", 2);
    generators["@in"] = Point<InPoint>("@in", 0);
    generators["@in1"] = Point<InPoint>("@in1", 1);
    generators["@in2"] = Point<InPoint>("@in2", 2);
    generators["@out"] = Point<OutPoint>("@out", 0);
    generators["@out1"] = Point<OutPoint>("@out1", 1);
    generators["@out2"] = Point<OutPoint>("@out2", 2);
    generators["@m"] = [](uint32_t tick, const std::string& argument, const CLGenerationProperties&) {
        RequiredArgument("@m", argument);
        return EventPtr(std::make_shared<Marker>(tick, argument, ""));
    };
    generators["@vs"] = StartHalf<Vamp>("@vs", 0);
    generators["@ve"] = EndHalf<Vamp>("@ve", 0);
    generators["@rs"] = StartHalf<Repeat>("@rs", 2);
    generators["@re"] = EndHalf<Repeat>("@re", 2);
    // Written out because StartHalf would accept a number, while a fermata takes no argument.
    generators["@f"] = [](uint32_t tick, const std::string& argument, const CLGenerationProperties&) {
        NoArgument("@f", argument);
        return EventPtr(std::make_shared<Fermata>(tick, kUnset, "", 0));
    };
    generators["@j"] = EndHalf<Fermata>("@j", 0);
    generators["@sfx"] = [](uint32_t tick, const std::string& argument, const CLGenerationProperties& properties) {
        RequireAdvancedFeatures(properties, " SFX");
        RequiredArgument("@sfx", argument);
        return EventPtr(std::make_shared<Sfx>(tick, "", LoadEffect("@sfx", argument, properties)));
    };
    generators["@ambs"] = [](uint32_t tick, const std::string& argument, const CLGenerationProperties& properties) {
        RequiredArgument("@ambs", argument);
        // The effect is loaded before the feature check here, so with advanced features off a bad
        // effect name is reported first.
        const SfxProperties effect = LoadEffect("@ambs", argument, properties);
        RequireAdvancedFeatures(properties, "ambient SFX");
        return EventPtr(std::make_shared<SfxAmbient>(tick, kUnset, "", effect));
    };
    generators["@ambe"] = [](uint32_t tick, const std::string& argument, const CLGenerationProperties& properties) {
        RequireAdvancedFeatures(properties, "ambient end SFX");
        RequiredArgument("@ambe", argument);
        // The end half also loads its effect, so its argument must name a definition that can be
        // read, even though the song log takes only the end tick from it.
        return EventPtr(std::make_shared<SfxAmbient>(kUnset, tick, "", LoadEffect("@ambe", argument, properties)));
    };
    return generators;
}

// The four symbols listed here have no generator. They must still be in the set so that they can
// open a marker and end the argument of the directive before them.
std::set<std::string> CreateSymbols(const std::map<std::string, GenerateEventFunc>& generators) {
    std::set<std::string> symbols{"@a", "@x", "@s", "@n"};
    for (const auto& entry : generators) symbols.insert(entry.first);
    return symbols;
}

// Neighbouring blanks yield empty words, which keeps spacing inside an argument: "a  b" becomes
// "a", "", "b" and is joined again with both blanks. A leading blank makes the first word empty,
// so read_marker refuses such a marker.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1) {
        words.push_back(text.substr(start, blank - start));
    }
    words.push_back(text.substr(start));
    return words;
}

// By code; within a paired code the half without a start (an end) first.
bool HandledBefore(const EventPtr& a, const EventPtr& b) {
    // The code decides first; equal codes that are not paired count as equivalent and keep their
    // order under the stable sort.
    if (a->code() != b->code()) return a->code() < b->code();
    if (!codes::paired_event_codes.contains(a->code())) return false;
    return a->start() == kUnset && b->start() != kUnset;
}

}  // namespace

const std::map<std::string, GenerateEventFunc> generateEventFuncByToken = CreateGenerators();
// Must stay below the generator table: objects in one source file are initialized in the order of
// their definitions, and this one reads that table.
const std::set<std::string> markerSymbols = CreateSymbols(generateEventFuncByToken);
// Written by hand, not derived from the generators, so a new directive needs an entry in both
// places.
const std::map<uint8_t, std::set<std::string>> tokensByEventCode{
    {'K', {"@b"}},   {'N', {"@c", "@c1", "@c2"}}, {'O', {"@in", "@in1", "@in2"}}, {'P', {"@out", "@out1", "@out2"}},
    {'E', {"@m"}},   {'A', {"@re", "@rs"}},       {'@', {"@ve", "@vs"}},          {'M', {"@j", "@f"}},
    {'Q', {"@sfx"}}, {'R', {"@ambs", "@ambe"}},
};

MarkerEvents read_marker(uint32_t tick, const std_midi::Marker& marker, const CLGenerationProperties& properties) {
    const std::string text = marker.message();
    if (text.empty()) return {};
    const std::vector<std::string> words = SplitAtBlanks(text);
    // Besides reporting the error, this guarantees that the first word sets the current argument
    // below, so the pointer is never null when a plain word is appended.
    if (!markerSymbols.contains(words.front())) throw ArgError("Marker must start with symbol: " + text);

    std::map<std::string, std::string> arguments;
    std::string* current = nullptr;
    for (const std::string& word : words) {
        if (markerSymbols.contains(word)) {
            // Assigning an empty string drops an argument collected earlier for the same symbol.
            // The pointer stays valid while further symbols are inserted, because map nodes do not
            // move.
            current = &(arguments[word] = std::string());
        } else {
            *current += word + " ";
        }
    }
    // Drops the whole marker, other directives included: "@s Title @b 1" names no bar here.
    if (arguments.contains("@s")) return {};

    MarkerEvents events;
    for (auto& [token, argument] : arguments) {
        // Removes the blank that was appended after the last word, so a symbol without words ends
        // up with an empty argument.
        argument = cmn::trim_spaces(argument);
        const auto generator = generateEventFuncByToken.find(token);
        if (generator == generateEventFuncByToken.end()) {
            warnings << "Unknown token " << token << " at " << tick << ". "
                     << "Full marker string: " << text << "\n";
            continue;
        }
        try {
            events.push_back(generator->second(tick, argument, properties));
        } catch (const ArgError& error) {
            // Yields, for example, "Unexpected argument found after @c at 480".
            throw ArgError(kit::format("%s at %u", error.what(), tick));
        }
    }
    // Events arrive in token order, where "@f" precedes "@j". Without the sort, a marker holding
    // both while a fermata is open would try to start a second one before closing the first, which
    // the song log rejects.
    std::stable_sort(events.begin(), events.end(), HandledBefore);
    return events;
}

}  // namespace CL
