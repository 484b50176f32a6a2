// Marker directives: the events of one marker, their order, arguments,
// warnings and errors, and where sound-effect definitions may come from.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/paired_event.h"
#include "core/Sources/common/trim_spaces.h"
#include "core/Sources/import/marker_directives.h"
#include "core/tests/midi_import/import_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using import_test::ClearWarnings;
using import_test::Warnings;

// Feeds marker text to CL::read_marker and compares the result with tables of expected strings.
// Read wraps the text in a marker and Describe turns each event into one line, so a failed case
// shows readable differences. A tick that a directive leaves open is printed by Tick as a question
// mark. Errors are checked by type and exact message, and the sound-effect cases use definition
// files written to a temporary folder. The warnings text is shared by the process, so it has to be
// cleared before a case that inspects it.
std::string Tick(uint32_t tick) { return tick == CL::PairedEvent::kUnsetTick ? "?" : std::to_string(tick); }

// One line per event: its kind and the fields the directives set.
std::string Describe(const cmn::ZarnEvent& event) {
    const std::string range = Tick(event.start()) + "-" + Tick(event.end());
    switch (event.code()) {
        case '@': return "Vamp " + range + " " + std::to_string(event.int_value());
        case 'A': return "Repeat " + range + " " + std::to_string(event.int_value());
        case 'M': return "Fermata " + range;
        case 'R': return "Ambient " + range + " " + event.sfx_properties().effectId();
        case 'Q': return "Sfx " + std::to_string(event.abs_time()) + " " + event.sfx_properties().effectId();
        case 'K': return "CustomBar " + std::to_string(event.abs_time()) + " " + event.value();
        case 'E': return "Marker " + std::to_string(event.abs_time()) + " " + event.value();
        case 'N': return "Caesura " + std::to_string(event.abs_time()) + " v" + std::to_string(event.VersionTarget());
        case 'O': return "In " + std::to_string(event.abs_time()) + " v" + std::to_string(event.VersionTarget());
        case 'P': return "Out " + std::to_string(event.abs_time()) + " v" + std::to_string(event.VersionTarget());
        // An unlisted code prints as a number, so an unexpected kind of event fails the comparison
        // instead of stopping the test.
        default: return "code " + std::to_string(event.code());
    }
}

// Keeps the events in the order read_marker returns them, which callers compare exactly.
// Exceptions pass through, and the error tests depend on that.
std::vector<std::string> Read(const std::string& text, uint32_t tick, const CL::CLGenerationProperties& properties) {
    std_midi::Marker marker;
    marker.message(text);
    std::vector<std::string> lines;
    for (const auto& event : CL::read_marker(tick, marker, properties)) {
        EXPECT_EQ(event->EventId(), "") << text;
        lines.push_back(Describe(*event));
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(MarkerDirectives, EventsInHandlingOrder) {
    struct Case {
        const char* text;
        uint32_t tick;
        Lines events;
        std::string warnings;
    };
    // Results do not follow the order of the text: both spellings of @ve with @vs put the end of
    // the old vamp before the start of the new one. Without an argument @vs gives 0 and @rs gives
    // 2, and 3.7 is cut to 3. A second @m replaces the first, while @c and @c2 both stay. A marker
    // holding @s yields no events, not even for its @m, whereas the unknown @x only adds a warning
    // and leaves Marker 96 Top in place.
    const Case cases[] = {
        {"@ve @vs 4", 960, {"Vamp ?-960 0", "Vamp 960-? 4"}, ""},
        {"@vs 4 @ve", 960, {"Vamp ?-960 0", "Vamp 960-? 4"}, ""},
        {"@c @m A", 480, {"Marker 480 A", "Caesura 480 v0"}, ""},
        {"@c2 @c", 480, {"Caesura 480 v0", "Caesura 480 v2"}, ""},
        {"@f @j", 480, {"Fermata ?-480", "Fermata 480-?"}, ""},
        {"@in1 @out2 @b 12A", 480, {"CustomBar 480 12A", "In 480 v1", "Out 480 v2"}, ""},
        {"@in @out1 @c1 @out", 0, {"Caesura 0 v1", "In 0 v0", "Out 0 v0", "Out 0 v1"}, ""},
        {"@vs", 480, {"Vamp 480-? 0"}, ""},
        {"@rs", 480, {"Repeat 480-? 2"}, ""},
        {"@rs 3.7", 480, {"Repeat 480-? 3"}, ""},
        {"@rs -1 @re", 480, {"Repeat ?-480 2", "Repeat 480-? -1"}, ""},
        {"@m A  B", 480, {"Marker 480 A  B"}, ""},
        {"@m A @m B", 480, {"Marker 480 B"}, ""},
        {"@m Theme ", 480, {"Marker 480 Theme"}, ""},
        {"", 480, {}, ""},
        {"@s 1 @n T @a", 480, {}, ""},
        {"@m Top @s 2", 480, {}, ""},
        {"@a", 0, {}, "Unknown token @a at 0. Full marker string: @a\n"},
        {"@m Top @x", 96, {"Marker 96 Top"}, "Unknown token @x at 96. Full marker string: @m Top @x\n"},
    };
    const CL::CLGenerationProperties properties;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text outlives a case; without this, the @a warning would show up again in the @m Top
        // @x case.
        ClearWarnings();
        EXPECT_EQ(Read(c.text, c.tick, properties), c.events);
        EXPECT_EQ(Warnings(), c.warnings);
    }
}

TEST(MarkerDirectives, Errors) {
    struct Case {
        const char* text;
        bool advancedFeatures;
        bool argError;  // CL::ArgError, else a plain std::runtime_error
        std::string message;
    };
    // The checks run in different orders: with advanced features off, a bare @sfx is refused for
    // the feature, but a bare @ambs for its missing argument. The first character must be the
    // symbol itself, so even one leading blank is an error, and 1x is refused rather than read as
    // 1.
    const Case cases[] = {
        {"Intro @m A", false, true, "Marker must start with symbol: Intro @m A"},
        {" @m A", false, true, "Marker must start with symbol:  @m A"},
        {"@rs x", false, true, "Expected integer argument or no argument for @rs at 480"},
        {"@vs 1x", false, true, "Expected integer argument or no argument for @vs at 480"},
        {"@c 3", false, true, "Unexpected argument found after @c at 480"},
        {"@ve 2", false, true, "Unexpected argument found after @ve at 480"},
        {"@m", false, true, "Expected argument found after @m. Found none. at 480"},
        {"@b", false, true, "Expected argument found after @b. Found none. at 480"},
        {"@sfx", false, false,
         "Advanced Features Are Disabled but this show has a timeline  SFX, which is an advanced feature. Enable "
         "advanced features in order to package."},
        {"@ambe bell", false, false,
         "Advanced Features Are Disabled but this show has a timeline ambient end SFX, which is an advanced feature. "
         "Enable advanced features in order to package."},
        {"@ambs", false, true, "Expected argument found after @ambs. Found none. at 480"},
        {"@sfx", true, true, "Expected argument found after @sfx. Found none. at 480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CL::CLGenerationProperties properties;
        properties.advancedFeatures = c.advancedFeatures;
        // The ArgError handler has to come first, or a handler for a base class could take its
        // exceptions and the type check would mean nothing.
        try {
            Read(c.text, 480, properties);
            ADD_FAILURE() << "no error";
        } catch (const CL::ArgError& error) {
            EXPECT_TRUE(c.argError);
            EXPECT_EQ(error.what(), c.message);
        } catch (const std::runtime_error& error) {
            EXPECT_FALSE(c.argError);
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(MarkerDirectives, SoundEffectsComeFromInsideTheDefinitionFolder) {
    zarn::test::TempDir folder;
    folder.write("defs/bell.json", R"({"effect_id": "bell-01", "volume": 0.8})");
    folder.write("defs/sub/chime.json", R"({"effect_id": "chime-02"})");
    // This file exists one level above defs, so a refusal below cannot be mistaken for a file that
    // was not found.
    folder.write("secret.json", R"({"effect_id": "secret"})");
    CL::CLGenerationProperties properties;
    // Names in directives are relative to this folder and leave out the ending: sub/chime reads
    // defs/sub/chime.json.
    properties.sfxDefinitionFolder = folder.file("defs");
    properties.advancedFeatures = true;

    EXPECT_EQ(Read("@sfx bell", 480, properties), (Lines{"Sfx 480 bell-01"}));
    EXPECT_EQ(Read("@sfx sub/chime", 480, properties), (Lines{"Sfx 480 chime-02"}));
    // Each directive keeps its own argument: the ambient that ends gets bell-01 and the one that
    // starts gets chime-02.
    EXPECT_EQ(Read("@ambe bell @ambs sub/chime", 960, properties),
              (Lines{"Ambient ?-960 bell-01", "Ambient 960-? chime-02"}));

    struct Refused {
        std::string text;
        std::string message;
    };
    // A path is judged by where it ends up: sub/../../secret enters a subfolder first but resolves
    // to ../secret. Absolute paths are refused too, even the full path of the existing secret
    // file.
    const Refused refused[] = {
        {"@sfx ../secret", "Sound effect ../secret is outside the definition folder at 480"},
        {"@ambs sub/../../secret", "Sound effect sub/../../secret is outside the definition folder at 480"},
        {"@ambe /etc/hostname", "Sound effect /etc/hostname is outside the definition folder at 480"},
        {"@sfx " + folder.file("secret"),
         "Sound effect " + folder.file("secret") + " is outside the definition folder at 480"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.text);
        try {
            Read(r.text, 480, properties);
            ADD_FAILURE() << "read outside the folder";
        } catch (const CL::ArgError& error) {
            EXPECT_EQ(error.what(), r.message);
        }
    }

    try {
        Read("@ambs missing", 480, properties);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "The SFX config file " + folder.file("defs") +
                                                 "/missing.json does not exist so  sfxId @ambs missing cannot be "
                                                 "configured.");
    }
    // Without advanced features "@ambs" reads its definition before it is refused.
    properties.advancedFeatures = false;
    EXPECT_THROW(Read("@ambs missing", 480, properties), std::runtime_error);
    try {
        // The bell definition exists, so here the load succeeds and the refusal comes from the
        // feature check.
        Read("@ambs bell", 480, properties);
        FAIL();
    } catch (const std::runtime_error& error) {
        // The wording separates start from end: the refusal of @ambe says "ambient end SFX", which
        // this text does not match.
        EXPECT_NE(std::string(error.what()).find("timeline ambient SFX, which"), std::string::npos);
    }
}

TEST(MarkerDirectives, Tables) {
    EXPECT_EQ(CL::generateEventFuncByToken.size(), 20u);
    EXPECT_EQ(CL::markerSymbols.size(), 24u);
    for (const auto& [code, tokens] : CL::tokensByEventCode) {
        for (const std::string& token : tokens) {
            SCOPED_TRACE(token);
            // ASSERT ends the test here, because at() below would throw for a token without a
            // generator.
            ASSERT_TRUE(CL::generateEventFuncByToken.contains(token));
            const std::string argument = code == 'K' || code == 'E' ? "x" : "";
            if (code == 'Q' || code == 'R') continue;  // need a definition file
            EXPECT_EQ(CL::generateEventFuncByToken.at(token)(480, argument, {})->code(), code);
        }
    }
}

// Blank means the space character alone: tabs at the ends stay, and a string of nothing but spaces
// becomes empty.
TEST(TrimSpaces, OnlyBlanksAtTheEnds) {
    EXPECT_EQ(cmn::trim_spaces("  a  b "), "a  b");
    EXPECT_EQ(cmn::trim_spaces("\ta\t"), "\ta\t");
    EXPECT_EQ(cmn::trim_spaces("   "), "");
    EXPECT_EQ(cmn::trim_spaces(""), "");
}

}  // namespace
