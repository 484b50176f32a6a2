// Binary records of the event kinds, kind by version.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <sstream>
#include <string>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/events/event_test_support.h"
#include "tests/support/hex_bytes.h"

namespace {

using events_test::Hex;
using zarn::test::HexToString;

CL::SfxProperties AmbientFades() {
    CL::SfxProperties properties;
    properties.setFadeInMs(250);
    properties.setFadeOutMs(500);
    return properties;
}

// Empty texts, volume 0.5, reverb 0, pan 0.5.
const char* const kDefaultProperties5 = "00 00 00  00 00 00 3F  00 00 00 00  00 00 00 3F";
const char* const kDefaultProperties6 = "00 00 00  00 00 00 3F  00 00 00 00  00 00 00 3F  00 00 00 00";

struct ImageCase {
    const char* what;
    cmn::FileVersion version;
    std::function<void(std::ostream&, const cmn::FileVersion&)> write;
    std::string image;
};

class RecordImage : public testing::TestWithParam<ImageCase> {};

TEST_P(RecordImage, IsWrittenExactly) {
    const auto& c = GetParam();
    std::ostringstream out;
    c.write(out, c.version);
    EXPECT_EQ(Hex(out.str()), Hex(HexToString(c.image)));
}

INSTANTIATE_TEST_SUITE_P(
    KindByVersion, RecordImage,
    testing::Values(
        ImageCase{"caesura 960 target 2 at 1.1 has no target", {1, 1},
                  [](auto& o, auto& v) { CL::Caesura(960, "c.1", 2).WriteBinary(o, v); }, "C0 03 00 00"},
        ImageCase{"caesura 960 target 2 at 2.0", {2, 0},
                  [](auto& o, auto& v) { CL::Caesura(960, "c.1", 2).WriteBinary(o, v); }, "C0 03 00 00 02 00 00 00"},
        ImageCase{"tempo scale 0-960 factor 1.0", {5, 3},
                  [](auto& o, auto& v) { CL::TempoScale(0, 960, "t.1", 1.0).WriteBinary(o, v); },
                  "00 00 00 00 C0 03 00 00 00 00 80 3F"},
        ImageCase{"vamp value -1 as a signed int", {1, 1},
                  [](auto& o, auto& v) { CL::Vamp(16, 32, "", -1).WriteBinary(o, v); },
                  "10 00 00 00 20 00 00 00 FF FF FF FF"},
        ImageCase{"marker at 0 with empty text", {6, 0},
                  [](auto& o, auto& v) { CL::Marker(0, "", "m.1").WriteBinary(o, v); }, "00 00 00 00 00"},
        ImageCase{"marker text as str8", {1, 1},
                  [](auto& o, auto& v) { CL::Marker(1, "Vs", "").WriteBinary(o, v); }, "01 00 00 00 02 56 73"},
        ImageCase{"properties of empty texts at 6.0: 19 bytes", {6, 0},
                  [](auto& o, auto& v) { CL::SfxProperties().WriteBinary(o, v); }, kDefaultProperties6},
        ImageCase{"properties of empty texts at 5.0: 15 bytes", {5, 0},
                  [](auto& o, auto& v) { CL::SfxProperties().WriteBinary(o, v); }, kDefaultProperties5},
        ImageCase{"sound effect: properties first, tick last", {6, 0},
                  [](auto& o, auto& v) { CL::Sfx(480, "sfx.1", CL::SfxProperties()).WriteBinary(o, v); },
                  std::string(kDefaultProperties6) + " E0 01 00 00"},
        ImageCase{"ambient at 5.0: fades after the properties", {5, 0},
                  [](auto& o, auto& v) { CL::SfxAmbient(0, 480, "a.1", AmbientFades()).WriteBinary(o, v); },
                  std::string("00 00 00 00 E0 01 00 00 00 00 00 00 ") + kDefaultProperties5 + " FA 00 F4 01"},
        ImageCase{"ambient at 5.3: no fades anywhere", {5, 3},
                  [](auto& o, auto& v) { CL::SfxAmbient(0, 480, "a.1", AmbientFades()).WriteBinary(o, v); },
                  std::string("00 00 00 00 E0 01 00 00 00 00 00 00 ") + kDefaultProperties5},
        ImageCase{"ambient at 6.0: fades inside the properties", {6, 0},
                  [](auto& o, auto& v) { CL::SfxAmbient(0, 480, "a.1", AmbientFades()).WriteBinary(o, v); },
                  std::string("00 00 00 00 E0 01 00 00 00 00 00 00 ") +
                      "00 00 00  00 00 00 3F  00 00 00 00  00 00 00 3F  FA 00 F4 01"},
        ImageCase{"custom bar writes nothing", {6, 0},
                  [](auto& o, auto& v) { CL::CustomBar(1920, "12A").WriteBinary(o, v); }, ""},
        ImageCase{"OSC cue writes nothing", {6, 0},
                  [](auto& o, auto& v) { CL::Osc(480, "osc.1", CL::OscProperties("/go", "net.1")).WriteBinary(o, v); },
                  ""}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// Every persisted kind written and read back at each version keeps every
// field its record holds at that version; ids are never stored.
class RoundTrip : public testing::TestWithParam<cmn::FileVersion> {
protected:
    template <class T>
    T Reread(const T& event) {
        std::stringstream stream;
        event.WriteBinary(stream, GetParam());
        T read(stream, GetParam());
        EXPECT_TRUE(stream.good()) << "record of code " << event.code();
        EXPECT_EQ(stream.peek(), std::char_traits<char>::eof()) << "reader and writer disagree on the size";
        EXPECT_EQ(read.EventId(), "");
        return read;
    }

    static CL::SfxProperties Full() {
        CL::SfxProperties properties;
        properties.setName("Thunder");
        properties.setOutputPath("out.2");
        properties.setEffectId("fx-12");
        properties.setEffectIdIndex(3);
        properties.setVolume(0.8f);
        properties.setReverb(0.25f);
        properties.setPan(0.1f);
        properties.setFadeInMs(250);
        properties.setFadeOutMs(500);
        properties.setRepeats(2);
        return properties;
    }

    // What a record of this version keeps of Full().
    static CL::SfxProperties Kept(bool fadesKept) {
        CL::SfxProperties properties = Full();
        if (!fadesKept) {
            properties.setFadeInMs(0);
            properties.setFadeOutMs(0);
        }
        return properties;
    }
};

TEST_P(RoundTrip, PairedKindsKeepStartEndAndValue) {
    EXPECT_EQ(Reread(CL::Vamp(100, 200, "", -7)), CL::Vamp(100, 200, "", -7));
    EXPECT_EQ(Reread(CL::Repeat(100, 200, "", 2)), CL::Repeat(100, 200, "", 2));
    EXPECT_EQ(Reread(CL::Cut(0, 4294967295u, "", 0)), CL::Cut(0, 4294967295u, "", 0));
    EXPECT_EQ(Reread(CL::Transpose(5, 9, "", -3)), CL::Transpose(5, 9, "", -3));
    EXPECT_EQ(Reread(CL::Click(0, 960, "", 8)), CL::Click(0, 960, "", 8));
    EXPECT_EQ(Reread(CL::Fermata(300, 200, "", 1)), CL::Fermata(300, 200, "", 1));
    const auto tempo = Reread(CL::TempoScale(0, 960, "", 0.875));
    EXPECT_EQ(tempo, CL::TempoScale(0, 960, "", 0.875));
    EXPECT_EQ(tempo.float_value(), 0.875f);
}

TEST_P(RoundTrip, SingleTickKindsKeepWhatTheirRecordHolds) {
    const auto version = GetParam();
    const auto marker = Reread(CL::Marker(960, "Verse \xC3\xA9", ""));
    EXPECT_EQ(marker.abs_time(), 960u);
    EXPECT_EQ(marker.value(), "Verse \xC3\xA9");

    const auto caesura = Reread(CL::Caesura(960, "", 2));
    EXPECT_EQ(caesura.abs_time(), 960u);
    EXPECT_EQ(caesura.VersionTarget(), version.majorVersion >= 2 ? 2u : 0u);

    const auto sfx = Reread(CL::Sfx(480, "", Full()));
    EXPECT_EQ(sfx.abs_time(), 480u);
    EXPECT_EQ(sfx.sfx_properties(), Kept(version.majorVersion >= 6));
    EXPECT_EQ(sfx.sfx_properties().repeats(), 0) << "repeats are in no record";
    EXPECT_EQ(sfx.sfx_properties().effectIdIndex(), 0) << "the index is in no record";

    const auto ambient = Reread(CL::SfxAmbient(0, 480, "", Full()));
    EXPECT_EQ(ambient.bounds(), std::make_pair(0u, 480u));
    const bool ambientFadesKept = version <= cmn::FileVersion(5, 0) || version.majorVersion >= 6;
    EXPECT_EQ(ambient.sfx_properties(), Kept(ambientFadesKept));
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip,
                         testing::Values(cmn::FileVersion{1, 1}, cmn::FileVersion{2, 0}, cmn::FileVersion{4, 0},
                                         cmn::FileVersion{5, 0}, cmn::FileVersion{5, 3}, cmn::FileVersion{6, 0}),
                         [](const auto& info) {
                             return "v" + std::to_string(info.param.majorVersion) + "_" +
                                    std::to_string(info.param.minorVersion);
                         });

TEST(CustomBarRecord, ReadingConsumesNothing) {
    std::istringstream in("\x01\x02");
    const CL::CustomBar bar(in, {6, 0});
    EXPECT_EQ(in.tellg(), 0);
    EXPECT_EQ(bar, CL::CustomBar());
}

TEST(RecordWriters, RefuseAnOverlongTextWithoutWritingAByte) {
    CL::SfxProperties properties;
    properties.setEffectId(std::string(256, 'x'));
    std::ostringstream sfxOut;
    EXPECT_THROW(CL::Sfx(1, "", properties).WriteBinary(sfxOut, {6, 0}), std::length_error);
    std::ostringstream ambientOut;
    EXPECT_THROW(CL::SfxAmbient(0, 10, "", properties).WriteBinary(ambientOut, {5, 0}), std::length_error);
    std::ostringstream markerOut;
    try {
        CL::Marker(7, std::string(256, 'm'), "").WriteBinary(markerOut, {6, 0});
        FAIL() << "a 256-byte marker text was written";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "String length is limited to 256 characters");
    }
    EXPECT_EQ(Hex(sfxOut.str() + ambientOut.str() + markerOut.str()), "");
}

TEST(RecordReaders, LeaveTheStreamFailedWhenItEndsInsideARecord) {
    // A marker whose tick is whole but whose text length byte is missing, and
    // one whose text is cut short.
    for (const char* image : {"05 00 00 00", "05 00 00 00 04 41 42"}) {
        std::istringstream in(HexToString(image));
        CL::Marker marker(in, {6, 0});
        EXPECT_TRUE(in.fail()) << image;
    }
    std::istringstream properties(HexToString("03 41 42 43 00"));
    CL::SfxProperties read(properties, {6, 0});
    EXPECT_TRUE(properties.fail());
}

TEST(RecordReaders, RaiseTheStreamExceptionWhenTheStreamAsksForIt) {
    std::istringstream in(HexToString("05 00 00 00"));
    in.exceptions(std::ios::failbit | std::ios::badbit);
    EXPECT_THROW(CL::Marker(in, {6, 0}), std::ios_base::failure);
}

}  // namespace
