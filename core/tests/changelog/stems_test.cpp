// The production's stems: defaults by instrument, names, and the change log's
// file form (a log from before stems, one with stems, refused stems).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Sources/changelog/stems.h"
#include "core/tests/changelog/changelog_fixture.h"

namespace {

using changelog_test::FromJson;
using changelog_test::ToJson;

// Checks how a track finds its stem and how the production's stem assignment survives a save. By
// default the program's instrument family decides, the drum channel overrides the program, and an
// explicit move overrides the default. New stem names are tested directly through NewStemProblem,
// whose answer is empty for an acceptable name, and again through FromJson, which must refuse a
// file breaking the same rules. The file tests start from the fixture's full log, which has no
// stems.
struct DefaultCase {
    std::uint16_t track;
    std::uint8_t program;
    const char* stem;
};

TEST(StemsTest, ATrackStartsInTheStemOfItsInstrumentsFamily) {
    // Programs count from 0 as in General MIDI, so violin is 40. The low four bits of the track
    // are the channel and the bits above are the port: 0x39 is port 3, channel index 9, the drum
    // channel. That is why the melodic rows go from 0x08 straight to 0x0A.
    const DefaultCase cases[] = {
        {0x00, 0, "Keys"},                    // acoustic grand
        {0x01, 11, "Keys"},                   // vibraphone
        {0x02, 19, "Keys"},                   // church organ
        {0x03, 24, "Guitars and bass"},       // nylon guitar
        {0x04, 33, "Guitars and bass"},       // finger bass
        {0x05, 40, "Strings"},                // violin
        {0x06, 52, "Strings"},                // choir aahs
        {0x07, 56, "Brass"},                  // trumpet
        {0x08, 71, "Reeds and pipes"},        // clarinet
        {0x0A, 73, "Reeds and pipes"},        // flute
        {0x0B, 88, "Synths"},                 // new age pad
        {0x0C, 103, "Synths"},                // sci-fi
        {0x0D, 105, "Ethnic and percussive"}, // banjo
        {0x0E, 127, "Ethnic and percussive"}, // gunshot
        {0x09, 0, "Drum kit"},                // channel 10, port 0
        {0x39, 40, "Drum kit"},               // channel 10 of port 3, whatever its program
    };
    for (const DefaultCase& c : cases) {
        // The program is widened to int because a uint8_t would be printed as a character.
        EXPECT_EQ(CL::DefaultStemOf(c.track, c.program), c.stem) << c.track << " " << int{c.program};
    }
}

TEST(StemsTest, ANewStemNeedsAFreeNameThatCanNameAFile) {
    CL::StemAssignment stems;
    // An added stem to collide with: "PADS" clashes with this one, while "strings" and "Effects"
    // clash with names that exist without being added. Case does not make a name different.
    stems.addedStems = {"Pads"};
    struct Case {
        std::string name;
        bool refused;
        // A part of the expected message. For the accepted name it is empty and is found in every
        // string, so there the `refused` check does the work.
        const char* words;
    };
    const Case cases[] = {
        {"Vocals", false, ""},
        {"", true, "A stem needs a name."},
        {"Strings", true, "The stem name \"Strings\" is already taken."},
        {"strings", true, "already taken"},
        {"PADS", true, "already taken"},
        {"Effects", true, "already taken"},
        {"reverb and chorus", true, "already taken"},
        {"a/b", true, "cannot name a file or a port"},
        {"..", true, "cannot name a file or a port"},
        {"L:R", true, "cannot name a file or a port"},
        {std::string("Tab\tbed"), true, "cannot name a file or a port"},
        {std::string(65, 'x'), true, "too long"},
    };
    for (const Case& c : cases) {
        const std::string problem = CL::NewStemProblem(stems, c.name);
        EXPECT_EQ(!problem.empty(), c.refused) << c.name;
        EXPECT_NE(problem.find(c.words), std::string::npos) << c.name << ": " << problem;
    }
}

TEST(StemsTest, ALogFromBeforeStemsReadsWithEveryTrackInItsDefault) {
    const CL::ChangeLog read = FromJson(ToJson(changelog_test::FullLog()));
    // One trip through JSON must not turn "no stems" into an assignment that merely lists the
    // defaults.
    EXPECT_TRUE(read.GetStems().Empty());
    EXPECT_EQ(read.GetStems().StemOf(0x05, 40), "Strings");
    // Nothing about stems is written for a log that has none.
    EXPECT_EQ(ToJson(read).find("stem"), std::string::npos);
}

TEST(StemsTest, MadeStemsAndMovedTracksComeBackAndKeepTheLogInTheJsonForm) {
    CL::ChangeLog log = changelog_test::FullLog();
    log.GetNetworks().clear();
    log.GetSoundEffectsToEdit().clear();
    CL::StemAssignment stems;
    stems.addedStems = {"Pads", "Vocals"};
    // One track goes to an added stem and one to a built-in stem. 0x19 is channel index 9 of port
    // 1, so this also moves a drum track out of its default.
    stems.movedTracks = {{0x05, "Pads"}, {0x19, "Brass"}};
    log.SetStems(stems);
    const CL::ChangeLog read = FromJson(ToJson(log));
    EXPECT_EQ(read.GetStems(), stems);
    EXPECT_TRUE(read == log);
    // Program 40 would give "Strings" by default; the stored move wins.
    EXPECT_EQ(read.GetStems().StemOf(0x05, 40), "Pads");
    // The binary forms cannot hold stems: a save stays in the JSON form.
    EXPECT_TRUE(log.HasAdvancedFeatures());
    // Goes through the saver that picks the form itself, not through ToJson, so a wrong choice of
    // form would lose the stems here.
    const CL::ChangeLog reloaded(log.SaveToVector());
    EXPECT_EQ(reloaded.GetStems(), stems);
}

TEST(StemsTest, AFileWithAStemNoWindowCouldMakeIsRefusedInWords) {
    CL::ChangeLog log = changelog_test::FullLog();
    const std::string plain = ToJson(log);
    // Splices the two arrays in before the last '}', which closes the root object. The leading
    // comma works because the object already has members, and the keys are not repeated because a
    // log without stems writes neither of them.
    const auto withStems = [&](const std::string& added, const std::string& moved) {
        std::string text = plain;
        const auto end = text.rfind('}');
        text.insert(end, ",\"added_stems\": [" + added + "], \"stem_tracks\": [" + moved + "]");
        return text;
    };
    struct Case {
        std::string added;
        std::string moved;
        const char* words;
    };
    // The second row clashes within the file itself, as "pads" differs from "Pads" only in case.
    // Track 70000 does not fit the 16-bit track number, whose largest value is 65535.
    const Case cases[] = {
        {R"({"name": ""})", "", "A stem needs a name."},
        {R"({"name": "Pads"}, {"name": "pads"})", "", "already taken"},
        {R"({"name": "../up"})", "", "cannot name a file"},
        {"", R"({"track": 5, "stem": "Nowhere"})", "does not have"},
        {"", R"({"track": 70000, "stem": "Keys"})", "track"},
    };
    for (const Case& c : cases) {
        try {
            FromJson(withStems(c.added, c.moved));
            ADD_FAILURE() << c.added << c.moved << " was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
        }
    }
    // The same splice with valid content is read, which shows that the refusals above come from
    // the values and not from the inserted text.
    EXPECT_EQ(FromJson(withStems(R"({"name": "Pads"})", R"({"track": 5, "stem": "Pads"})")).GetStems().movedTracks.at(5),
              "Pads");
}

}  // namespace
