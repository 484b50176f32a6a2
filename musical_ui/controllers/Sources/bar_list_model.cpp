/*
 * Turns the stretch of a bars-and-beats sequence between two ticks into list rows, one for each
 * run of beats under the same bar name. The constructor builds the rows and the other methods only
 * read them. A row holds its beats and ticks as parallel lists, so a beat's position in one finds
 * its tick in the other. Lookups by row are exact; lookups by name take the first row so named.
 */
#include "musical_ui/controllers/Sources/bar_list_model.h"

namespace zarn::qt {

BarListModel::BarListModel(QObject* parent, const TL::TimelineSequence<TL::BarsBeats>* sequence, uint32_t startTick,
                           uint32_t endTick)
    : QAbstractListModel(parent) {
    if (sequence == nullptr) return;
    const TL::BarsBeats* latestBefore = nullptr;
    bool entryAtStart = false;
    for (const TL::BarsBeats& entry : sequence->events()) {
        // The last entry met before the start is kept; with events in time order that is the
        // nearest one.
        if (entry.abs_time() < startTick) {
            latestBefore = &entry;
            continue;
        }
        // An entry exactly at endTick still belongs to the range.
        if (entry.abs_time() > endTick) continue;
        if (entry.abs_time() == startTick) entryAtStart = true;
        // Bar names 1, 1, 2, 1 give three rows: bar 1 with two beats, bar 2 with one, and bar 1
        // again with one.
        const QString bar = QString::fromStdString(entry.bar_number());
        // A new row at every change of bar name: a bar that comes again
        // later is another occurrence, not more beats of the first.
        if (rows_.empty() || rows_.back().bar != bar) rows_.push_back(Row{bar, {}, {}});
        rows_.back().beats.append(entry.beat_number());
        rows_.back().ticks.append(entry.abs_time());
    }
    if (entryAtStart || latestBefore == nullptr) return;
    // The range starts inside a beat, so that beat is put in front. With entries at 0, 480 and 960
    // and a start of 600, the one at 480 leads and keeps its own tick, which lies before the
    // start.
    leadIn_ = LeadInBeat{latestBefore->abs_time(), QString::fromStdString(latestBefore->bar_number()),
                         latestBefore->beat_number()};
    // The lead-in joins the first row if the bar name is the same and otherwise gets its own. This
    // also covers a range with no entries, which ends up with one row of one beat.
    if (rows_.empty() || rows_.front().bar != leadIn_.bar) rows_.insert(rows_.begin(), Row{leadIn_.bar, {}, {}});
    rows_.front().beats.prepend(leadIn_.beat);
    rows_.front().ticks.prepend(leadIn_.tick);
}

int BarListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: Qt expects no children under a valid index.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant BarListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case BarRole: return row.bar;
        // This role gives only the row's first beat, while TimesRole gives the full tick list;
        // getBeats returns all the beats.
        case BeatsRole: return row.beats.isEmpty() ? QVariant() : QVariant(row.beats.front());
        case TimesRole: return QVariant::fromValue(row.ticks);
        default: return {};
    }
}

QHash<int, QByteArray> BarListModel::roleNames() const {
    return {{BarRole, "bar"}, {BeatsRole, "beats"}, {TimesRole, "times"}};
}

QVariant BarListModel::getBeats(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    return QVariant::fromValue(rows_[static_cast<size_t>(index)].beats);
}

QVariant BarListModel::getTime(const std::string& bar, int beat) const {
    return getTimeInRow(FirstRowNamed(QString::fromStdString(bar)), beat);
}

QVariant BarListModel::getTimeInRow(int row, int beat) const {
    if (row < 0 || row >= rowCount()) return {};
    const Row& r = rows_[static_cast<size_t>(row)];
    if (r.ticks.isEmpty()) return {};
    // A negative beat is caught before the cast, which would turn it into a huge number. With
    // beats 1, 2, 3 at ticks 0, 480, 960, beat 2 gives 480, while beat 9 or -1 gives the row's
    // first tick, 0.
    const int position = beat < 0 ? -1 : BeatIndexInRow(row, static_cast<uint32_t>(beat));
    return QVariant(position >= 0 ? r.ticks[position] : r.ticks.front());
}

QString BarListModel::BarName(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return rows_[static_cast<size_t>(row)].bar;
}

// A bar name can occur in several rows, so the tick picks the one whose first and last beats
// enclose it. If none does, the first row of that name is used, or -1 when the name is unknown.
int BarListModel::RowOf(const TL::BarsBeats& position) const {
    const QString bar = QString::fromStdString(position.bar_number());
    const uint32_t tick = position.abs_time();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (r.bar == bar && !r.ticks.isEmpty() && r.ticks.front() <= tick && tick <= r.ticks.back()) {
            return static_cast<int>(i);
        }
    }
    return FirstRowNamed(bar);
}

int BarListModel::BeatIndexInRow(int row, uint32_t beat) const {
    if (row < 0 || row >= rowCount()) return -1;
    return static_cast<int>(rows_[static_cast<size_t>(row)].beats.indexOf(beat));
}

int BarListModel::FirstRowNamed(const QString& bar) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].bar == bar) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace zarn::qt
