#pragma once
// The rows of the stems window: one per voice track of the show, with its
// name, instrument, port, channel and the stem it sounds in.
#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "core/Sources/changelog/show_stems.h"

namespace zarn::qt {

// What a track plays, as the operator knows it: the General MIDI name of its
// program, or the drum kit on channel 10 of any port.
QString InstrumentText(const CL::StemTrack& track);

class StemTracksModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { TrackIdRole = Qt::UserRole + 1, TrackNameRole, InstrumentRole, PortRole, ChannelRole, StemRole };

    explicit StemTracksModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The same tracks again (an edit changes stems, never the tracks) are
    // changed in place, so a row's chooser that asked for the edit stays;
    // other tracks replace the list.
    void SetTracks(std::vector<CL::StemTrack> tracks);
    const std::vector<CL::StemTrack>& Tracks() const { return rows; }

private:
    std::vector<CL::StemTrack> rows;
};

}  // namespace zarn::qt
