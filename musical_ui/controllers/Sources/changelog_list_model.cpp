#include "musical_ui/controllers/Sources/changelog_list_model.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "core/Sources/changelog/change_log.h"

namespace zarn::qt {

ChangelogListModel::ChangelogListModel(QObject* parent) : QAbstractListModel(parent) {}

ChangelogListModel::~ChangelogListModel() = default;

int ChangelogListModel::rowCount(const QModelIndex&) const { return static_cast<int>(logs.size()); }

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
    return QString::fromStdString(logs[static_cast<size_t>(row)].GetVersion().GetAsString());
}

QString ChangelogListModel::ModifiedString(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const QDateTime time =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(logs[static_cast<size_t>(row)].GetModifiedTime()));
    // English month names and AM/PM whatever the system's language.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time.toLocalTime(), QStringLiteral("MMM dd yyyy hh:mm AP"));
}

int ChangelogListModel::RowOf(const CL::ChangeLog& log) const {
    const auto found = std::find(logs.begin(), logs.end(), log);
    return found == logs.end() ? -1 : static_cast<int>(found - logs.begin());
}

void ChangelogListModel::AddLog(const CL::ChangeLog& log, const std::string& fileName) {
    if (RowOf(log) >= 0) return;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    logs.push_back(log);
    fileNames.push_back(fileName);
    endInsertRows();
}

std::string ChangelogListModel::FileName(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return fileNames[static_cast<size_t>(row)];
}

void ChangelogListModel::Clear() {
    while (!logs.empty()) {
        beginRemoveRows(QModelIndex(), 0, 0);
        logs.erase(logs.begin());
        fileNames.erase(fileNames.begin());
        endRemoveRows();
    }
}

void ChangelogListModel::SortByVersion() {
    std::vector<size_t> order(logs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return logs[a].GetVersion() < logs[b].GetVersion(); });
    std::vector<CL::ChangeLog> sortedLogs;
    std::vector<std::string> sortedNames;
    sortedLogs.reserve(order.size());
    sortedNames.reserve(order.size());
    for (size_t i : order) {
        sortedLogs.push_back(std::move(logs[i]));
        sortedNames.push_back(std::move(fileNames[i]));
    }
    logs = std::move(sortedLogs);
    fileNames = std::move(sortedNames);
}

void ChangelogListModel::NotifyAllChanged() {
    if (logs.empty()) return;
    emit dataChanged(index(0), index(rowCount() - 1));
}

}  // namespace zarn::qt
