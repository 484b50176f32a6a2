#pragma once
// One list of change-log versions for the change-log manager window: the
// logs are owned by the model, each row shows its content version and when
// it was written (a local file's last write, a server version's update time).
#include <QAbstractListModel>
#include <QString>
#include <string>
#include <vector>

namespace CL {
class ChangeLog;
}

namespace zarn::qt {

class ChangelogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { VersionRole = Qt::UserRole + 1, ModifiedRole = Qt::UserRole + 2 };

    explicit ChangelogListModel(QObject* parent = nullptr);
    ~ChangelogListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "major.minor".
    QString VersionString(int row) const;
    // Local time, "MMM dd yyyy hh:mm AP" with English month names.
    QString ModifiedString(int row) const;
    // The row of a log equal to this one (modified time aside); -1 for none.
    int RowOf(const CL::ChangeLog& log) const;
    // Appends the log unless an equal one (modified time aside) is listed;
    // `fileName` is the file in the show folder it was read from, if any.
    void AddLog(const CL::ChangeLog& log, const std::string& fileName = {});
    // The file the row was read from ("" for a row of no local file): the
    // row loads that file, whatever version its name carries.
    std::string FileName(int row) const;
    void Clear();
    // Ascending by version; no notification (NotifyAllChanged follows).
    void SortByVersion();
    void NotifyAllChanged();

private:
    // A listed log and the file in the show folder it was read from ("" for
    // none). Defined beside the code: the change log stays out of this
    // header, as its types must not become complete in the program's
    // meta-object code before their declarations.
    struct Row;
    std::vector<Row> rows;
};

}  // namespace zarn::qt

Q_DECLARE_METATYPE(zarn::qt::ChangelogListModel*)
