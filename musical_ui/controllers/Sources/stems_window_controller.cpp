/*
 * Runs the stems window: requests from the QML window become edits of the change log, and the
 * result is read back into the window. Both edit slots go through EditStems_, which hands the edit
 * to the EditController and sorts the outcome into done, refused or failed. Refresh is the only
 * place that fills the stem names and track rows, always from the player's current editor.
 */
#include "musical_ui/controllers/Sources/stems_window_controller.h"

#include <QStringList>
#include <QVariant>
#include <exception>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/StemsWindow.qml"));
constexpr const char* kStemsTitle = "Stems";

QStringList ToStringList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << QString::fromStdString(text);
    return list;
}

}  // namespace

// The stems "Keys" and "Drums" become "Keys, Drums"; an empty list gives an empty text.
QString StemListText(const std::vector<std::string>& stems) { return ToStringList(stems).join(QStringLiteral(", ")); }

StemsWindowController::StemsWindowController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                             EditController* editController_, bool editable_, QObject* parent)
    : QmlController(engine_, kWindowUrl, ManagerParentItem(parent), true, {}),
      player(std::move(player_)),
      editController(editController_),
      editable(editable_),
      tracks(std::make_unique<StemTracksModel>()) {
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    qmlObject->setProperty("editable", editable);
    qmlObject->setProperty("tracksModel", QVariant::fromValue(static_cast<QObject*>(tracks.get())));
    ConnectByName(qmlObject, SIGNAL(moveTrackRequest(int, QString)), this, SLOT(onMoveTrack_(int, QString)));
    ConnectByName(qmlObject, SIGNAL(newStemRequest(QString)), this, SLOT(onNewStem_(QString)));
    ConnectByName(qmlObject, SIGNAL(requestClose()), this, SLOT(onRequestClose_()));
    // Filled before the window is made visible, so it does not appear with an empty list first.
    Refresh();
    SetVisible(true);
}

StemsWindowController::~StemsWindowController() {
    // The window may still paint the list until its deferred deletion.
    if (qmlObject) qmlObject->setProperty("tracksModel", QVariant());
    DeleteQmlObject();
}

void StemsWindowController::Refresh() {
    // Asked for on each refresh and not stored, so a change of editor in the player is picked up
    // here.
    const CL::Editor* editor = player ? player->GetChangeLogEditor() : nullptr;
    if (!editor) return;
    // The names first: the rows' choosers find their stems among them.
    if (qmlObject) {
        qmlObject->setProperty("stemNames", ToStringList(editor->GetStems().AllStems()));
        qmlObject->setProperty("soundingStems", StemListText(editor->GetSoundingStems()));
    }
    tracks->SetTracks(editor->GetStemTracks());
}

// Returns true only when the edit went through. Without a window or an edit controller, or when
// the window is not editable, the edit is not tried and nothing is reported.
template <typename Edit>
bool StemsWindowController::EditStems_(Edit&& edit) {
    if (!qmlObject || !editController || !editable) return false;
    try {
        editController->EditShow(edit);
    } catch (const CL::EditorEditNotAllowed& refusal) {
        // A refusal is shown inside the window and leaves the lists alone. This handler has to
        // stand before the one for std::exception, which would otherwise take the refusal too if
        // it derives from that class.
        qmlObject->setProperty("problem", QString::fromStdString(refusal.what()));
        return false;
    } catch (const std::exception& failure) {
        // The edit may have stopped partway, so the window is brought back to what the editor
        // holds before the error is announced.
        Refresh();
        emit error(std::string("The stems could not be changed: ") + failure.what(), kStemsTitle);
        return false;
    }
    // Clears the text of an earlier refusal, which no longer applies.
    qmlObject->setProperty("problem", QString());
    Refresh();
    return true;
}

void StemsWindowController::onMoveTrack_(int trackId, QString stem) {
    // Keeps the cast below from changing the number: 65536 would become track 0 and move the wrong
    // track.
    if (trackId < 0 || trackId > 0xFFFF) return;
    const std::string name = stem.toStdString();
    EditStems_([&](CL::Editor& editor) { editor.MoveTrackToStem(static_cast<std::uint16_t>(trackId), name); });
}

void StemsWindowController::onNewStem_(QString name) {
    // Blanks around a name are not seen in the list: " Keys" would read as
    // the "Keys" it is refused beside.
    const std::string stem = name.trimmed().toStdString();
    // The input field is emptied only after success, so a refused name stays there to be
    // corrected.
    if (EditStems_([&](CL::Editor& editor) { editor.AddStem(stem); })) {
        qmlObject->setProperty("newStemName", QString());
    }
}

void StemsWindowController::onRequestClose_() { emit closed(); }

}  // namespace zarn::qt
