/*
 * Connects the song list view to the player through a SongListModel filled once at construction. A
 * row click goes to the player as LoadSong. A click on the state icon changes the model first and
 * then leaves as the AttaccaStateChanged signal; the player is not written here. RefreshAttacca
 * works the other way and copies the player's states into the rows.
 */
#include "musical_ui/controllers/Sources/song_list_controller.h"

#include <QQuickItem>
#include <algorithm>
#include <iostream>

#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

std::vector<SongRow> ReadSongs(Interface& player) {
    std::vector<SongRow> rows;
    for (const auto& [number, name] : player.GetSongNamesBySongNumber()) {
        rows.push_back({number, name, player.GetAttacca(number)});
    }
    return rows;
}

}  // namespace

SongListController::SongListController(QQuickItem* view_, Interface* player_)
    : QmlController(view_, nullptr), player(player_), view(view_) {
    static const int kModelType = qRegisterMetaType<SongListModel*>("SongListModel*");
    (void)kModelType;
    // Built before the view is checked, so the methods that use the model work without a QML
    // object too.
    model = std::make_unique<SongListModel>(ReadSongs(*player));
    if (!qmlObject) return;
    qmlObject->setProperty("model", QVariant::fromValue(model.get()));
    ConnectByName(qmlObject, SIGNAL(itemClicked(int)), this, SLOT(ItemClicked_(int)));
    ConnectByName(qmlObject, SIGNAL(attaccaStateChanged(QString)), this, SLOT(AttaccaStateChanged_(QString)));
}

SongListController::~SongListController() {
    // The model is destroyed after this body, so the view has to let go of it first. The QPointer
    // is null if the view went earlier.
    if (view) view->setProperty("model", QVariant());
}

void SongListController::ItemClicked_(int index) {
    std::cout << "Index Changed: " << index << std::endl;
    // Rejects an index outside the list, such as -1 when no row is meant, before it is used on the
    // rows.
    if (index < 0 || index >= model->rowCount()) return;
    const std::string& number = model->Rows()[static_cast<std::size_t>(index)].number;
    // A click on the song that is already loaded does not load it again.
    if (number != player->GetCurrentSongNumber()) player->LoadSong(number);
}

void SongListController::AttaccaStateChanged_(QString songNumber) {
    const std::string number = songNumber.toStdString();
    const UInt8 state = CycleAttacca(number);
    emit AttaccaStateChanged(number, state);
}

UInt8 SongListController::CycleAttacca(const std::string& songNumber) {
    const int row = model->FindRow(songNumber);
    // FindRow answers with the row count for an unlisted number, so this test catches it before
    // the row is read.
    if (row >= model->rowCount()) {
        std::cerr << "Invalid index for attacca state change.";
        return 0;
    }
    // Steps 0 to 1, 1 to 2 and 2 back to 0, since (2 + 1) % 3 is 0.
    const auto state = static_cast<UInt8>((model->Rows()[static_cast<std::size_t>(row)].attacca + 1) % 3);
    model->SetAttacca(row, state);
    std::cout << "New state = " << SongListModel::StatusText(state).toStdString() << std::endl;
    return state;
}

void SongListController::SelectSongRow(const std::string& songNumber) {
    const int row = model->FindRow(songNumber);
    if (!qmlObject) return;
    if (qmlObject->property("currentIndex").toInt() == row) {
        std::cout << "Already at loaded song index" << std::endl;
    } else {
        qmlObject->setProperty("currentIndex", row);
        std::cout << "Setting to New Index!" << std::endl;
    }
}

void SongListController::RefreshAttacca() {
    std::vector<UInt8> states;
    for (const auto& entry : player->GetSongNamesBySongNumber()) states.push_back(player->GetAttacca(entry.first));
    // States and rows are matched by position, which relies on both following the player's song
    // order. The smaller count keeps the loop inside both lists if their lengths differ.
    const std::size_t count = std::min(states.size(), model->Rows().size());
    for (std::size_t row = 0; row < count; ++row) {
        if (model->Rows()[row].attacca != states[row]) model->SetAttacca(static_cast<int>(row), states[row]);
    }
}

}  // namespace zarn::qt
