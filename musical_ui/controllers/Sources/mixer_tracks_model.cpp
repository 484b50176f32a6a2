/*
 * Holds the tracks of one section as rows and translates between the view's roles and the track's
 * fields. Tracks come in through appendTrack(); data() reads a field, and setData() stores it,
 * emits a request where the role has one, and ends with dataChanged for that role. Requests carry
 * the track's id instead of its row, so a listener needs no index into this model.
 */
#include "musical_ui/controllers/Sources/mixer_tracks_model.h"

#include "musical_ui/controllers/Sources/string_value_list_model.h"
#include "musical_ui/controllers/Sources/volume_law.h"

namespace zarn::qt {

MixerTracksModel::MixerTracksModel(QObject* parent) : QAbstractListModel(parent) {
    qRegisterMetaType<MixerTracksModel*>("MixerTracksModel*");
}

MixerTrackItem* MixerTracksModel::appendTrack(std::unique_ptr<MixerTrackItem> track) {
    // A null track is turned down before the insert begins, so no empty row appears.
    if (!track) return nullptr;
    const int row = int(tracks_.size());
    beginInsertRows(QModelIndex(), row, row);
    MixerTrackItem* item = track.release();
    item->setParent(this);
    // An instrument model that already has a parent stays with that owner, so several tracks can
    // use one; a parentless one is deleted with this track.
    if (item->instrumentModel && !item->instrumentModel->parent()) item->instrumentModel->setParent(item);
    tracks_.append(item);
    endInsertRows();
    return item;
}

MixerTrackItem* MixerTracksModel::trackAt(int row) const {
    // Out-of-range rows, negative ones included, give nullptr, which data() and setData() turn
    // into an empty value or false.
    return row >= 0 && row < tracks_.size() ? tracks_[row] : nullptr;
}

int MixerTracksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(tracks_.size());
}

QVariant MixerTracksModel::data(const QModelIndex& index, int role) const {
    const MixerTrackItem* track = index.isValid() ? trackAt(index.row()) : nullptr;
    if (!track) return {};
    switch (role) {
        case IsMutedRole:
            return track->muted;
        case IsSoloRole:
            return track->solo;
        case VolumeScaledDbRole:
            // This is the slider position as stored, not decibels and not the gain sent in the
            // volume request.
            return track->volume;
        case PanRole:
            return track->pan;
        case EnableMuteRole:
            return track->enableMute;
        case EnableSoloRole:
            return track->enableSolo;
        case InstrumentRole:
            return track->instrument;
        case NameRole:
            return track->name;
        case InstrumentModelRole:
            return QVariant::fromValue(track->instrumentModel);
        default:
            return {};
    }
}

bool MixerTracksModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    MixerTrackItem* track = index.isValid() ? trackAt(index.row()) : nullptr;
    if (!track) return false;
    const int id = track->trackId;
    switch (role) {
        case IsMutedRole:
            track->muted = value.toBool();
            emit muteTrackRequested(id, track->muted);
            // A mute can change what the other roles mean to the view, so the
            // whole row is announced before the role itself.
            emit dataChanged(index, index);
            break;
        case IsSoloRole:
            track->solo = value.toBool();
            emit soloTrackRequested(id, track->solo);
            break;
        case VolumeScaledDbRole:
            track->volume = value.toFloat();
            // The track keeps the position while the request carries the gain. By the law noted on
            // the field, position 1 is 0 dB and position 0.5 is about -17.3 dB.
            emit volumeTrackRequested(id, volume_law::PositionToGain(static_cast<double>(track->volume)));
            break;
        case PanRole:
            track->pan = value.toFloat();
            emit panTrackRequested(id, static_cast<double>(track->pan));
            break;
        case EnableMuteRole:
            // The two enable flags and the name only affect what the row shows, so they are stored
            // and announced without a request.
            track->enableMute = value.toBool();
            break;
        case EnableSoloRole:
            track->enableSolo = value.toBool();
            break;
        case InstrumentRole:
            track->instrument = value.toInt();
            // The value is passed on as given; it is not checked against the entries of the
            // instrument model.
            emit instrumentTrackRequested(id, track->instrument);
            break;
        case NameRole:
            track->name = value.toString();
            break;
        default:
            // The instrument model cannot be replaced through the view; that role and unknown ones
            // end here, before dataChanged.
            return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> MixerTracksModel::roleNames() const {
    return {{IsMutedRole, "isMuted"},         {IsSoloRole, "isSolo"},         {VolumeScaledDbRole, "volumeScaledDb"},
            {PanRole, "pan"},                 {EnableMuteRole, "enableMute"}, {EnableSoloRole, "enableSolo"},
            {InstrumentRole, "instrument"},   {NameRole, "name"},             {InstrumentModelRole, "instrumentModel"}};
}

}  // namespace zarn::qt
