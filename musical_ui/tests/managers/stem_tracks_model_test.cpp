// The Stems window's rows: what a track's instrument reads as, and an edit's
// new stems taken in place, so the row whose chooser asked for the edit is
// not destroyed while its own signal runs.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstdint>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/stem_tracks_model.h"

namespace zarn::test {
namespace {

CL::StemTrack Track(std::uint16_t id, std::uint8_t program, std::string stem) {
    return CL::StemTrack{id, "Track " + std::to_string(id), program, std::move(stem)};
}

TEST(StemTracksModel, AnInstrumentReadsAsItsGeneralMidiNameOrTheDrumKitOnChannelTen) {
    struct Case {
        std::uint16_t trackId;
        std::uint8_t program;
        const char* text;
    };
    const Case cases[] = {
        {0x00, 0, "Acoustic Grand Piano"},
        {0x01, 40, "Violin"},
        {0x0A, 127, "Gunshot"},   // channel 11
        {0x09, 0, "Drum kit"},    // channel 10 of port 1, whatever its program
        {0x19, 40, "Drum kit"},   // channel 10 of port 2
        {0x1F, 73, "Flute"},      // channel 16 of port 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackId);
        EXPECT_EQ(qt::InstrumentText(Track(c.trackId, c.program, "Keys")), c.text);
    }
}

TEST(StemTracksModel, AnEditChangesRowsInPlaceAndOtherTracksReplaceTheList) {
    qt::StemTracksModel model;
    model.SetTracks({Track(0x00, 0, "Keys"), Track(0x01, 40, "Strings")});
    ASSERT_EQ(model.rowCount(), 2);
    const int stemRole = model.roleNames().key("stem");
    const int portRole = model.roleNames().key("port");
    const int channelRole = model.roleNames().key("channel");
    EXPECT_EQ(model.index(1, 0).data(portRole).toUInt(), 1u);
    EXPECT_EQ(model.index(1, 0).data(channelRole).toUInt(), 2u);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.SetTracks({Track(0x00, 0, "Pit"), Track(0x01, 40, "Strings")});
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(model.index(0, 0).data(stemRole).toString(), "Pit");

    model.SetTracks({Track(0x00, 0, "Pit"), Track(0x02, 32, "Guitars and bass")});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.index(1, 0).data(stemRole).toString(), "Guitars and bass");
}

}  // namespace
}  // namespace zarn::test
