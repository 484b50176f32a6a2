/*
 * Keeps change logs as rows of a Qt list model and formats their version and modified time for
 * display. AddLog and Clear announce their changes to the views as they happen, while
 * SortByVersion moves rows silently, so a caller follows it with NotifyAllChanged. Row numbers
 * obtained before a sort or a clear no longer hold afterwards.
 */
#include "musical_ui/controllers/Sources/changelog_list_model.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "core/Sources/changelog/change_log.h"

namespace zarn::qt {

struct ChangelogListModel::Row {
    CL::ChangeLog log;
    std::string fileName;
};

ChangelogListModel::ChangelogListModel(QObject* parent) : QAbstractListModel(parent) {}

ChangelogListModel::~ChangelogListModel() = default;

// The parent is ignored because the list is flat.
int ChangelogListModel::rowCount(const QModelIndex&) const { return static_cast<int>(rows.size()); }

// An unknown role gives an invalid QVariant, as a row outside the list does.
QVariant ChangelogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (role == VersionRole) return VersionString(index.row());
    if (role == ModifiedRole) return ModifiedString(index.row());
    return {};
}

QHash<int, QByteArray> ChangelogListModel::roleNames() const {
    return {{VersionRole, QByteArrayLiteral("version")}, {ModifiedRole, QByteArrayLiteral("modified")}};
}

QString ChangelogListModel::VersionString(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return QString::fromStdString(rows[static_cast<size_t>(row)].log.GetVersion().GetAsString());
}

QString ChangelogListModel::ModifiedString(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const QDateTime time =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(rows[static_cast<size_t>(row)].log.GetModifiedTime()));
    // English month names and AM/PM whatever the system's language.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time.toLocalTime(), QStringLiteral("MMM dd yyyy hh:mm AP"));
}

int ChangelogListModel::RowOf(const CL::ChangeLog& log) const {
    const auto found = std::find_if(rows.begin(), rows.end(), [&log](const Row& row) { return row.log == log; });
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

void ChangelogListModel::AddLog(const CL::ChangeLog& log, const std::string& fileName) {
    if (RowOf(log) >= 0) return;
    const int row = rowCount();
    // Qt needs the new row's position before the vector grows; as the log is appended, that is the
    // old count.
    beginInsertRows(QModelIndex(), row, row);
    rows.push_back({log, fileName});
    endInsertRows();
}

std::string ChangelogListModel::FileName(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return rows[static_cast<size_t>(row)].fileName;
}

void ChangelogListModel::Clear() {
    // Rows go one at a time from the front, so each removal is announced as row 0 and the views
    // stay in step with the vector throughout.
    while (!rows.empty()) {
        beginRemoveRows(QModelIndex(), 0, 0);
        rows.erase(rows.begin());
        endRemoveRows();
    }
}

void ChangelogListModel::SortByVersion() {
    // Stable, so logs of equal version keep the order in which they were added.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.log.GetVersion() < b.log.GetVersion(); });
}

void ChangelogListModel::NotifyAllChanged() {
    // An empty list has no first or last index to report.
    if (rows.empty()) return;
    // Naming no roles tells the views that every role may have changed.
    emit dataChanged(index(0), index(rowCount() - 1));
}

}  // namespace zarn::qt
