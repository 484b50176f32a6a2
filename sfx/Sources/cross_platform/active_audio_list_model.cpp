#include "sfx/Sources/cross_platform/active_audio_list_model.h"


namespace zarn::sfx {

ActiveAudioListModel::ActiveAudioListModel(QObject* parent) : QAbstractListModel(parent) {}

ActiveAudioListModel::~ActiveAudioListModel() = default;

int ActiveAudioListModel::RowOf_(quint64 id) const {
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row]->id() == id) return static_cast<int>(row);
    }
    return -1;
}

bool ActiveAudioListModel::ValidRow_(const QModelIndex& index) const {
    return index.isValid() && index.row() >= 0 && index.row() < rowCount();
}

bool ActiveAudioListModel::addOrPlayTrack(quint64 id, const QString& name, const QString& path, double volume,
                                          double duration, double progress, bool isPlaying, bool isPinned) {
    if (const int row = RowOf_(id); row >= 0) {
        setData(index(row), isPlaying, IsPlayingRole);
        return true;
    }
    const int row = rowCount();
    if (!insertRows(row, 1)) return false;
    const QModelIndex at = index(row);
    setData(at, id, IdRole);
    setData(at, name, NameRole);
    setData(at, path, PathRole);
    setData(at, volume, VolumeRole);
    setData(at, duration, DurationRole);
    setData(at, progress, ProgressRole);
    setData(at, isPlaying, IsPlayingRole);
    setData(at, isPinned, IsPinnedRole);
    Track* track = rows_[static_cast<size_t>(row)].get();
    connect(track, &Track::isPinnedChanged, this,
            [this, track](bool pinned) { emit isPinnedChanged(track->id(), pinned); });
    return true;
}

bool ActiveAudioListModel::contains(quint64 id) const { return RowOf_(id) >= 0; }

bool ActiveAudioListModel::isPlaying(quint64 id) const {
    const int row = RowOf_(id);
    return row >= 0 && rows_[static_cast<size_t>(row)]->isPlaying();
}

double ActiveAudioListModel::progress(quint64 id) const {
    const int row = RowOf_(id);
    return row >= 0 ? rows_[static_cast<size_t>(row)]->progress() : 0.0;
}

void ActiveAudioListModel::setData(quint64 id, const QVariant& value, Roles role) {
    const int row = RowOf_(id);
    if (row < 0) return;
    const QModelIndex at = index(row);
    if (data(at, role) != value) setData(at, value, role);
}

bool ActiveAudioListModel::removeTrack(quint64 id) {
    const int row = RowOf_(id);
    return row >= 0 && removeRows(row, 1);
}

bool ActiveAudioListModel::removeTrack(const QModelIndex& index) { return removeRows(index.row(), 1); }

bool ActiveAudioListModel::suspendRemoval(quint64 id) const { return holds_[id].insert(kRemovalHold).second; }

bool ActiveAudioListModel::resumeRemoval(quint64 id) const {
    const auto found = holds_.find(id);
    if (found == holds_.end() || found->second.erase(kRemovalHold) == 0) return false;
    if (found->second.empty()) holds_.erase(found);
    return true;
}

int ActiveAudioListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ActiveAudioListModel::data(const QModelIndex& index, int role) const {
    if (!ValidRow_(index)) return {};
    const Track& track = *rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case IdRole: return QVariant::fromValue(track.id());
        case NameRole: return track.name();
        case PathRole: return track.path();
        case VolumeRole: return track.volume();
        case DurationRole: return track.duration();
        case ProgressRole: return track.progress();
        case IsPlayingRole: return track.isPlaying();
        case IsPinnedRole: return track.isPinned();
        // Roles whose values views read as sizes, fonts, colours, alignments
        // or check states: text there would break them.
        case Qt::DecorationRole:
        case Qt::FontRole:
        case Qt::TextAlignmentRole:
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::CheckStateRole:
        case Qt::SizeHintRole:
        case Qt::InitialSortOrderRole: return {};
        default: return track.toString();
    }
}

bool ActiveAudioListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!ValidRow_(index) || data(index, role) == value) return false;
    Track& track = *rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case IdRole: track.setId(value.toULongLong()); break;
        case NameRole: track.setName(value.toString()); break;
        case PathRole: track.setPath(value.toString()); break;
        case VolumeRole: track.setVolume(value.toReal()); break;
        case DurationRole: track.setDuration(value.toReal()); break;
        case ProgressRole: track.setProgress(value.toReal()); break;
        case IsPlayingRole: track.setIsPlaying(value.toBool()); break;
        case IsPinnedRole: track.setIsPinned(value.toBool()); break;
        default: return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags ActiveAudioListModel::flags(const QModelIndex& index) const {
    if (!ValidRow_(index)) return Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QVariant ActiveAudioListModel::headerData(int, Qt::Orientation, int) const { return header_; }

bool ActiveAudioListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (headerData(section, orientation, role) == value) return false;
    header_ = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool ActiveAudioListModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > rowCount() || count < 0) return false;
    if (count == 0) return true;
    beginInsertRows(parent, row, row + count - 1);
    std::vector<std::unique_ptr<Track>> fresh;
    for (int i = 0; i < count; ++i) fresh.push_back(std::make_unique<Track>());
    rows_.insert(rows_.begin() + row, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    endInsertRows();
    return true;
}

bool ActiveAudioListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 0 || row + count > rowCount()) return false;
    for (int i = row; i < row + count; ++i) {
        const Track& track = *rows_[static_cast<size_t>(i)];
        const auto held = holds_.find(track.id());
        if ((held != holds_.end() && held->second.contains(kRemovalHold)) || track.isPinned()) return false;
    }
    if (count == 0) return true;
    beginRemoveRows(parent, row, row + count - 1);
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    endRemoveRows();
    return true;
}

QHash<int, QByteArray> ActiveAudioListModel::roleNames() const {
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {PathRole, "path"},
        {VolumeRole, "volume"},
        {DurationRole, "duration"},
        {ProgressRole, "progress"},
        {IsPlayingRole, "isPlaying"},
        {IsPinnedRole, "isPinned"},
    };
}

}  // namespace zarn::sfx
