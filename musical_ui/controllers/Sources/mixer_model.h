#pragma once
// The sections of the mixer. Mute and solo writes from the view are stored
// and turned into requests with the section's row; the model owns its
// sections.
#include <QAbstractListModel>
#include <QList>
#include <memory>

#include "musical_ui/controllers/Sources/mixer_section_item.h"

namespace zarn::qt {

class MixerModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        IsMutedRole,
        IsSoloRole,
        TracksModelRole,
        TooltipRole,
    };

    explicit MixerModel(QObject* parent = nullptr);

    // Appends a row and takes the section.
    MixerSectionItem* appendSection(std::unique_ptr<MixerSectionItem> section);
    MixerSectionItem* sectionAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void muteSectionRequested(int index, bool value);
    void soloSectionRequested(int index, bool value);

private:
    QList<MixerSectionItem*> sections_;
};

}  // namespace zarn::qt
