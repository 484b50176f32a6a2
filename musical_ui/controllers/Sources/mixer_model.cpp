/*
 * Serves the mixer's sections to a view as a flat list, one row per section, with each field under
 * its own role. A row enters through appendSection(), is read through data() and written through
 * setData(), which stores the value, emits a request for mute or solo, and then reports the
 * change. Requests carry the row, so a listener can find the section again with sectionAt().
 */
#include "musical_ui/controllers/Sources/mixer_model.h"

#include "musical_ui/controllers/Sources/mixer_tracks_model.h"

namespace zarn::qt {

MixerModel::MixerModel(QObject* parent) : QAbstractListModel(parent) {
    qRegisterMetaType<MixerModel*>("MixerModel*");
    qRegisterMetaType<MixerTracksModel*>("MixerTracksModel*");
}

MixerSectionItem* MixerModel::appendSection(std::unique_ptr<MixerSectionItem> section) {
    // A null section adds no row and gives nullptr back.
    if (!section) return nullptr;
    const int row = int(sections_.size());
    beginInsertRows(QModelIndex(), row, row);
    MixerSectionItem* item = section.release();
    // The model becomes the QObject parent, which deletes the section with it; the list itself
    // holds plain pointers.
    item->setParent(this);
    sections_.append(item);
    endInsertRows();
    return item;
}

MixerSectionItem* MixerModel::sectionAt(int row) const {
    return row >= 0 && row < sections_.size() ? sections_[row] : nullptr;
}

// A valid parent is itself a row, and rows have no children here.
int MixerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(sections_.size()); }

QVariant MixerModel::data(const QModelIndex& index, int role) const {
    const MixerSectionItem* section = index.isValid() ? sectionAt(index.row()) : nullptr;
    if (!section) return {};
    switch (role) {
        case NameRole:
            return section->name;
        case IsMutedRole:
            return section->muted;
        case IsSoloRole:
            return section->solo;
        case TracksModelRole:
            return QVariant::fromValue(section->tracks);
        case TooltipRole:
            return section->tooltip;
        default:
            return {};
    }
}

bool MixerModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    MixerSectionItem* section = index.isValid() ? sectionAt(index.row()) : nullptr;
    if (!section) return false;
    switch (role) {
        case NameRole:
            section->name = value.toString();
            break;
        case IsMutedRole:
            section->muted = value.toBool();
            // Sent even when the value is unchanged, and before dataChanged; a directly connected
            // slot already reads the new state.
            emit muteSectionRequested(index.row(), section->muted);
            break;
        case IsSoloRole:
            section->solo = value.toBool();
            emit soloSectionRequested(index.row(), section->solo);
            break;
        default:
            // The tracks model and the tooltip can be read but not written: nothing changes and no
            // signal goes out.
            return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> MixerModel::roleNames() const {
    return {{NameRole, "name"},
            {IsMutedRole, "isMuted"},
            {IsSoloRole, "isSolo"},
            {TracksModelRole, "tracksModel"},
            {TooltipRole, "tooltip"}};
}

}  // namespace zarn::qt
