#pragma once
// The tracks of one mixer section. Every write from the view is stored and
// turned into a request, with the track's id, that the mixer controller
// answers; the model owns its tracks.
#include <QAbstractListModel>
#include <QList>
#include <memory>

#include "musical_ui/controllers/Sources/mixer_track_item.h"

namespace zarn::qt {

class MixerTracksModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        IsMutedRole = Qt::UserRole + 1,
        IsSoloRole,
        VolumeScaledDbRole,
        PanRole,
        EnableMuteRole,
        EnableSoloRole,
        InstrumentRole,
        NameRole,
        InstrumentModelRole,
    };

    explicit MixerTracksModel(QObject* parent = nullptr);

    // Appends a row and takes the track; a parentless instrument model goes
    // with it.
    MixerTrackItem* appendTrack(std::unique_ptr<MixerTrackItem> track);
    MixerTrackItem* trackAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void instrumentTrackRequested(int trackId, int instrumentValue);
    void muteTrackRequested(int trackId, bool value);
    void panTrackRequested(int trackId, double value);
    void soloTrackRequested(int trackId, bool value);
    void volumeTrackRequested(int trackId, double linearValue);

private:
    QList<MixerTrackItem*> tracks_;
};

}  // namespace zarn::qt
