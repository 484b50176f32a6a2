#pragma once
// The song list of the edit panel (its SongListView, the "Playlist"): one row
// per song of the show, a row click loads that song, a click on a row's state
// icon cycles its attacca state (plays, attacca, skipped). GUI thread only.
#include <QPointer>
#include <QString>
#include <memory>
#include <string>

#include "musical_ui/controllers/Sources/edit_signal_types.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "musical_ui/controllers/Sources/song_list_model.h"

class Interface;
class QQuickItem;

namespace zarn::qt {

class SongListController : public QmlController {
    Q_OBJECT
public:
    // The player must outlive the controller.
    SongListController(QQuickItem* view, Interface* player);
    ~SongListController() override;

    // Makes the loaded song's row current (the row count when it is not listed).
    void SelectSongRow(const std::string& songNumber);
    // Re-reads every song's state and updates the rows that differ.
    void RefreshAttacca();
    SongListModel* GetModel() const { return model.get(); }

signals:
    void AttaccaStateChanged(std::string songNum, UInt8 state);

public slots:
    void ItemClicked_(int index);
    void AttaccaStateChanged_(QString songNumber);

private:
    // The next state of the song's row; 0 for a song not listed.
    UInt8 CycleAttacca(const std::string& songNumber);

    std::unique_ptr<SongListModel> model;
    Interface* player = nullptr;
    QPointer<QObject> view;
};

}  // namespace zarn::qt
