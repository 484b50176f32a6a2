#pragma once
// The rows of the song list (the panel's playlist): number, name and attacca
// state of every song, in the player's song-number order.
#include <QAbstractListModel>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::qt {

struct SongRow {
    std::string number;
    std::string name;
    // 0 plays when cued, 1 attacca, 2 skipped.
    std::uint8_t attacca = 0;
};

class SongListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SongNumberRole = Qt::UserRole + 1, StatusRole, SongNameRole };

    explicit SongListModel(std::vector<SongRow> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<SongRow>& Rows() const { return rows; }
    // The first row with exactly that number; the row count when none.
    int FindRow(const std::string& songNumber) const;
    // Stores the state and reports the row changed.
    void SetAttacca(int row, std::uint8_t state);
    // "plays", "continue" or "x"; empty for any other state.
    static QString StatusText(std::uint8_t state);

private:
    std::vector<SongRow> rows;
};

}  // namespace zarn::qt

Q_DECLARE_METATYPE(zarn::qt::SongListModel*)
