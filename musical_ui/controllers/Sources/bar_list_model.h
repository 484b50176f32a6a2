#pragma once
// The bars of the current song from its start onward, as the bar and beat
// choosers of the edit tools list them: one row per occurrence of a bar (a
// bar name that comes again later, as after a repeated section, gets a row of
// its own), each with its beat numbers and their ticks. When no entry starts
// exactly at the song's start, the entry in effect there (the lead-in beat)
// heads the first row, so that an event can sit on it. Entries after the
// song's end are left out: the editor puts every event inside the song, so a
// beat offered there would be moved back to the end without a word.
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/bars_beats.h"

namespace zarn::qt {

class BarListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { BarRole = Qt::UserRole + 1, BeatsRole, TimesRole };

    struct LeadInBeat {
        uint32_t tick = 0;
        QString bar;
        uint32_t beat = 0;
    };

    // A null sequence gives an empty model; the sequence is only read here.
    // Entries after endTick are not listed; an entry exactly on it is.
    BarListModel(QObject* parent, const TL::TimelineSequence<TL::BarsBeats>* sequence, uint32_t startTick,
                 uint32_t endTick = std::numeric_limits<uint32_t>::max());

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The beat numbers of a row (QList<uint>); invalid for a row not listed.
    Q_INVOKABLE QVariant getBeats(int index) const;
    // The tick of that beat of the first row named `bar`, or the row's first
    // tick when the row lacks the beat; invalid for a bar not listed.
    QVariant getTime(const std::string& bar, int beat) const;
    // The same in one row; invalid for a row not listed.
    QVariant getTimeInRow(int row, int beat) const;

    QString BarName(int row) const;
    // The row of a position: the occurrence of its bar whose ticks reach
    // over the position's tick, else the first row of that name; -1 when
    // the bar is not listed.
    int RowOf(const TL::BarsBeats& position) const;
    // The position of a beat number in a row's beats, -1 when not there.
    int BeatIndexInRow(int row, uint32_t beat) const;
    int FirstRowNamed(const QString& bar) const;
    // Empty bar name when there is none.
    const LeadInBeat& GetLeadInBeat() const { return leadIn_; }

private:
    struct Row {
        QString bar;
        QList<uint> beats;
        QList<uint> ticks;
    };

    std::vector<Row> rows_;
    LeadInBeat leadIn_;
};

}  // namespace zarn::qt
