/*
 * Offers the show's voice tracks to a QML list, with the texts and numbers worked out from the
 * stored track whenever a role is read. SetTracks is the one entry for new data: it compares the
 * new tracks with the stored ones and either resets the list or announces just the rows that
 * differ.
 */
#include "musical_ui/controllers/Sources/stem_tracks_model.h"

#include <algorithm>

#include "core/Sources/showdata/percussion_channel.h"
#include "packaging/Sources/normalise/gm_program_names.h"

namespace zarn::qt {

QString InstrumentText(const CL::StemTrack& track) {
    // Tested before the program is looked up, so a percussion track reads as a drum kit whatever
    // its program number is.
    if (zarn_midi::IsPercussionTrack(track.trackId)) return QStringLiteral("Drum kit");
    return QString::fromStdString(packaging::GeneralMidiProgramName(track.program));
}

StemTracksModel::StemTracksModel(QObject* parent) : QAbstractListModel(parent) {}

int StemTracksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant StemTracksModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const CL::StemTrack& track = rows[static_cast<size_t>(index.row())];
    switch (role) {
        case TrackIdRole:
            return static_cast<int>(track.trackId);
        case TrackNameRole:
            return QString::fromStdString(track.name);
        case InstrumentRole:
            return InstrumentText(track);
        case PortRole:
            // Counted from 1 as the channel is, and as the sequencer's port
            // names and the packager's words count them.
            return track.Port() + 1;
        case ChannelRole:
            return track.Channel();
        case StemRole:
            return QString::fromStdString(track.stem);
        default:
            return {};
    }
}

QHash<int, QByteArray> StemTracksModel::roleNames() const {
    return {{TrackIdRole, "trackId"}, {TrackNameRole, "trackName"}, {InstrumentRole, "instrument"},
            {PortRole, "port"},       {ChannelRole, "channel"},     {StemRole, "stem"}};
}

void StemTracksModel::SetTracks(std::vector<CL::StemTrack> tracks) {
    const auto sameId = [](const CL::StemTrack& a, const CL::StemTrack& b) { return a.trackId == b.trackId; };
    // Order and length count as well as the ids: ids 1, 2, 3 against 1, 3, 2 or against 1, 2 are
    // different tracks and lead to a reset.
    const bool sameTracks = std::equal(rows.begin(), rows.end(), tracks.begin(), tracks.end(), sameId);
    if (!sameTracks) {
        // The rows may change only between these two calls, since views drop what they know of the
        // old rows here.
        beginResetModel();
        rows = std::move(tracks);
        endResetModel();
        return;
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        const CL::StemTrack& now = tracks[row];
        // A row whose stem, name and program are unchanged is neither stored nor announced. If one
        // track of 20 moves to another stem, a single dataChanged goes out.
        if (rows[row].stem == now.stem && rows[row].name == now.name && rows[row].program == now.program) continue;
        // The comparison above has to come first, because now refers to the element that is moved
        // from here.
        rows[row] = std::move(tracks[row]);
        const QModelIndex changed = index(static_cast<int>(row), 0);
        emit dataChanged(changed, changed);
    }
}

}  // namespace zarn::qt
