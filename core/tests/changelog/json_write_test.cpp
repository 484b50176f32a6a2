// The JSON writer: the exact document, number and text forms, the key order,
// and refusals that leave the stream untouched.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/tests/changelog/changelog_fixture.h"

namespace {

using changelog_test::FromJson;
using changelog_test::FullLog;
using changelog_test::kId;
using changelog_test::MinimalLog;
using changelog_test::ToJson;

// Builds small logs in memory, writes them with the JSON writer and compares the text, whole for a
// minimal log and in fragments for the full one. Several tests also read the text back, to show
// that what was written still carries the value. The last two cover refusal: a float that is not
// finite must throw before the stream gets a byte, and a stream that accepts nothing must throw
// too. The raw string literals hold the line breaks and four-space indents, so a change of layout
// fails as surely as a change of value.
TEST(JsonWriteTest, ExactDocumentOfAMinimalLog) {
    const std::string expected = R"({
    "version": "6.0",
    "min_read_version": "6.0",
    "log_version": "0.0",
    "show_name": "S",
    "customer_name": "",
    "license_id": ")" + kId.uuid_string() + R"(",
    "song_logs": [
        {
            "song_number": "1",
            "song_name": "A",
            "ppqn": 480,
            "song_length": 1920,
            "attacca": 0
        }
    ],
    "sound_effects": [],
    "network_paths": [],
    "outputpaths": []
})";
    EXPECT_EQ(ToJson(MinimalLog()), expected);
}

TEST(JsonWriteTest, VersionGoesIntoBothVersionKeys) {
    const std::string text = ToJson(MinimalLog(), {5, 12});
    // The match spans the line break, so it also fixes that the two keys are neighbours. The
    // version is two whole numbers joined by a dot: 5 and 12 give 5.12.
    EXPECT_NE(text.find("\"version\": \"5.12\",\n    \"min_read_version\": \"5.12\""), std::string::npos);
}

TEST(JsonWriteTest, FloatsAreWidenedAndReadBackBitEqual) {
    CL::ChangeLog log = MinimalLog();
    auto song = log.GetSongLog("1");
    song->GetTempoScales().push_back(CL::TempoScale(0, 480, "", 1.1));
    CL::SfxProperties properties;
    properties.setVolume(0.8f);
    song->GetSfxs().push_back(CL::Sfx(10, "", properties));
    const std::string text = ToJson(log);
    // The float nearest to 1.1 is about 1.1000000238, and the writer prints that value with the
    // digits of a double instead of shortening it to 1.1. The line break in the search text shows
    // that value is the last key of its object.
    EXPECT_NE(text.find("\"value\": 1.100000023841858\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"volume\": 0.800000011920929,"), std::string::npos) << text;

    const CL::ChangeLog back = FromJson(text);
    const float scale = back.GetSongLog("1")->GetTempoScales().front().float_value();
    const float volume = back.GetSongLog("1")->GetSfxs().front().sfx_properties().volume();
    // Comparing bit patterns demands the very same float after the trip through a double and
    // decimal text, not one that is merely close.
    EXPECT_EQ(std::bit_cast<uint32_t>(scale), std::bit_cast<uint32_t>(1.1f));
    EXPECT_EQ(std::bit_cast<uint32_t>(volume), std::bit_cast<uint32_t>(0.8f));
}

TEST(JsonWriteTest, EventObjectsAndSongSequencesInKeyOrder) {
    const std::string text = ToJson(FullLog());
    const char* keys[] = {"\"ambients\"", "\"caesuras\"", "\"clicks\"",  "\"cuts\"",         "\"fermatas\"",
                          "\"markers\"",  "\"oscs\"",     "\"repeats\"", "\"sfxs\"",         "\"tempo_scales\"",
                          "\"transpositions\"", "\"vamps\"", "\"sound_effects\""};
    // The search starts at the song's last plain field. From there each key must be found further
    // on than the one before, which proves the order without spelling out the whole text.
    size_t previous = text.find("\"attacca\": 1");
    ASSERT_NE(previous, std::string::npos);
    for (const char* key : keys) {
        // The bracket belongs to the search: a sound effect's properties hold a number under
        // "repeats" as well, and without ": [" that key could be taken for the sequence of
        // repeats.
        const size_t at = text.find(std::string(key) + ": [");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
    EXPECT_NE(text.find(R"("transpositions": [
                {
                    "start_tick": 700,
                    "end_tick": 800,
                    "event_id": "t1",
                    "value": -3
                }
            ],)"),
              std::string::npos);
    // A caesura sits at a single tick, so its object has no end_tick.
    EXPECT_NE(text.find(R"("caesuras": [
                {
                    "start_tick": 1300,
                    "event_id": "cs1",
                    "version_target": 2
                }
            ],)"),
              std::string::npos);
    EXPECT_NE(text.find(R"("properties": {
                        "network_id": "NETWORK1",
                        "message": "/zarn/volume -6"
                    })"),
              std::string::npos);
    // The closing brace is indented by twelve spaces, which places this object in the show-wide
    // list; inside a song it would stand at twenty. Reverb stays short because 0.25 is exact in
    // binary, while the float nearest to 0.1 needs seventeen digits.
    EXPECT_NE(text.find(R"("properties": {
                "name": "Bell",
                "output_path": "OUT1",
                "effect_id": "effect-Bell",
                "volume": 0.800000011920929,
                "repeats": 2,
                "pan": 0.10000000149011612,
                "reverb": 0.25,
                "fade_out": 1500,
                "fade_in": 500
            })"),
              std::string::npos);
    // This fragment runs to the final brace, so it also pins that nothing follows the output
    // paths. The mode is written as a word and the port as a number.
    EXPECT_NE(text.find(R"("network_paths": [
        {
            "name": "Lights",
            "network_id": "NETWORK1",
            "ip_address": "10.0.0.7",
            "mode": "tcp",
            "port": 53000
        }
    ],
    "outputpaths": [
        {
            "id": "OUT1",
            "name": "Main"
        }
    ]
})"),
              std::string::npos);
}

TEST(JsonWriteTest, EmptyEventIdsAreLeftOutExceptForShowWideSoundEffects) {
    CL::ChangeLog log = MinimalLog();
    log.GetSongLog("1")->GetFermatas().push_back(CL::Fermata(10, 20, "", 5));
    log.AddSoundEffect(std::make_unique<CL::Sfx>(0, "", CL::SfxProperties()));
    const std::string text = ToJson(log);
    // The object closes right after end_tick: there is no empty event_id, and the 5 given to the
    // fermata is not written either.
    EXPECT_NE(text.find(R"("fermatas": [
                {
                    "start_tick": 10,
                    "end_tick": 20
                }
            ])"),
              std::string::npos)
        << text;
    // A show-wide effect keeps its event_id key even when the id is empty, unlike the events
    // inside a song.
    EXPECT_NE(text.find(R"("sound_effects": [
        {
            "event_id": "",)"),
              std::string::npos)
        << text;
}

TEST(JsonWriteTest, TextsAreEscapedAndComeBackByteForByte) {
    CL::ChangeLog log = MinimalLog();
    // The nul is added as a single char because a C string literal appended to a std::string ends
    // at its first nul. The blank after \x01 ends that escape, which would otherwise take in the
    // hex digits c and a of "caf".
    const std::string name = std::string("quote\" back\\ tab\t nul") + '\0' + "\x01 caf\xC3\xA9";
    log.SetShowName(name);
    log.GetSongLog("1")->GetMarkers().push_back(CL::Marker(0, "line\nbreak", ""));
    const std::string text = ToJson(log);
    EXPECT_NE(text.find(R"("show_name": "quote\" back\\ tab\t nul\u0000\u0001 caf)" "\xC3\xA9\""),
              std::string::npos)
        << text;
    const CL::ChangeLog back = FromJson(text);
    EXPECT_EQ(back.GetShowName(), name);
    EXPECT_EQ(back.GetSongLog("1")->GetMarkers().front().value(), "line\nbreak");
}

// Here field holds the whole expected exception message, and apply puts one bad value into a fresh
// minimal log.
struct NotFiniteCase {
    const char* field;
    std::function<void(CL::ChangeLog&)> apply;
};

TEST(JsonWriteTest, NonFiniteFloatsAreRefusedBeforeAnythingIsWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The same properties type is reported under two names: SFXProperties for effects inside a
    // song and Sound Effect for the show-wide list. The cases cover NaN and both infinities.
    const NotFiniteCase cases[] = {
        {"JSON TempoScales field value is not a finite number",
         [nan](CL::ChangeLog& l) { l.GetSongLog("1")->GetTempoScales().push_back(CL::TempoScale(0, 10, "", nan)); }},
        {"JSON SFXProperties field volume is not a finite number",
         [inf](CL::ChangeLog& l) {
             CL::SfxProperties p;
             p.setVolume(inf);
             l.GetSongLog("1")->GetSfxs().push_back(CL::Sfx(1, "", p));
         }},
        {"JSON SFXProperties field pan is not a finite number",
         [inf](CL::ChangeLog& l) {
             CL::SfxProperties p;
             p.setPan(-inf);
             l.GetSongLog("1")->GetSfxAmbients().push_back(CL::SfxAmbient(1, 5, "", p));
         }},
        {"JSON Sound Effect field reverb is not a finite number",
         [nan](CL::ChangeLog& l) {
             CL::SfxProperties p;
             p.setReverb(nan);
             l.AddSoundEffect(std::make_unique<CL::Sfx>(0, "sfx.1", p));
         }},
    };
    for (const auto& c : cases) {
        CL::ChangeLog log = MinimalLog();
        c.apply(log);
        std::ostringstream out;
        try {
            log.WriteJson(out, {6, 0});
            // Reached when WriteJson returns normally; without it a missing exception would go
            // unnoticed by the message check.
            ADD_FAILURE() << "no exception for " << c.field;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.field);
        }
        // An empty stream shows that the values are checked before the first byte goes out, so a
        // refused log leaves no half document behind.
        EXPECT_EQ(out.str(), "") << c.field;
    }
}

TEST(JsonWriteTest, AStreamThatTakesNothingIsAnError) {
    std::ostringstream out;
    // With badbit set, insertions do nothing and by default raise no exception, so the writer has
    // to look at the stream's state itself to report the failure.
    out.setstate(std::ios::badbit);
    EXPECT_THROW(MinimalLog().WriteJson(out, {6, 0}), std::runtime_error);
}

}  // namespace
