#pragma once
// The sounds the library is playing or has lately played, one row per
// player, for the active-audio views. The controller adds and refreshes rows
// as playbacks start and removes them as they end; a pinned row, or the row
// of an id with a removal hold, stays. The views ask for play and stop by
// emitting playTrack and stopTrack. Used only from the thread that made it.
#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "sfx/Sources/cross_platform/track.h"
#include "sfx_export.h"

namespace zarn::sfx {

class SFX_API ActiveAudioListModel : public QAbstractListModel {
    Q_OBJECT
    Q_CLASSINFO("QML.Element", "auto")

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
        PathRole,
        VolumeRole,
        DurationRole,
        ProgressRole,
        IsPlayingRole,
        IsPinnedRole,
    };
    Q_ENUM(Roles)

    explicit ActiveAudioListModel(QObject* parent = nullptr);
    ~ActiveAudioListModel() override;

    // A known id: only its isPlaying is written. A new id: a row is appended
    // with every value. True unless the row could not be made.
    bool addOrPlayTrack(quint64 id, const QString& name, const QString& path, double volume, double duration,
                        double progress, bool isPlaying, bool isPinned);
    bool contains(quint64 id) const;
    bool isPlaying(quint64 id) const;
    // 0.0 for an id without a row.
    double progress(quint64 id) const;
    // Writes one role of the id's row when the value differs; no row, no change.
    void setData(quint64 id, const QVariant& value, Roles role);
    bool removeTrack(quint64 id);
    bool removeTrack(const QModelIndex& index);
    // Hold number 0 keeps an id's row from removal, whether or not the row
    // exists yet. True when the hold was not there before / was there.
    bool suspendRemoval(quint64 id) const;
    bool resumeRemoval(quint64 id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Refused as a whole when any row of the range is pinned or held.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void playTrack(qulonglong id);
    void stopTrack(qulonglong id, bool isUrgent = false);
    void isPinnedChanged(qulonglong id, bool isPinned);

private:
    static constexpr int kRemovalHold = 0;

    int RowOf_(quint64 id) const;
    bool ValidRow_(const QModelIndex& index) const;

    std::vector<std::unique_ptr<Track>> rows_;
    mutable std::unordered_map<uint64_t, std::set<int>> holds_;
    QString header_ = QStringLiteral("Active Audio Tracks");
};

}  // namespace zarn::sfx
