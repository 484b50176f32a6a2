#pragma once
// The stems window (StemsWindow): the show's voice tracks with the stem each
// sounds in. Moving a track to another stem and making a new stem go through
// the edit controller, so each is one undo step of the window's Undo, marks
// the change log unsaved and is kept by Save. A name the editor refuses
// (empty, taken, unfit for a file or a port) is said in the window, in
// words, and changes nothing. GUI thread only.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "musical_ui/controllers/Sources/stem_tracks_model.h"

class Interface;

namespace zarn::qt {

class EditController;

// The stems as a list the operator reads: "Keys, Strings, Effects".
QString StemListText(const std::vector<std::string>& stems);

class StemsWindowController : public QmlController {
    Q_OBJECT
public:
    // The window is made shown and application-modal above `parent` (the
    // main window, or the Audio Manager it was opened from). Not `editable`:
    // the change log may not be edited, and the stems are only shown.
    StemsWindowController(QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                          EditController* editController, bool editable, QObject* parent);
    ~StemsWindowController() override;

    // Reads the tracks and the stems again from the change log in use.
    void Refresh();
    StemTracksModel* GetTracks() const { return tracks.get(); }

signals:
    // The window asked to close; the owner releases the controller.
    void closed();

public slots:
    void onMoveTrack_(int trackId, QString stem);
    void onNewStem_(QString name);
    void onRequestClose_();

private:
    // Runs one stem edit; the editor's refusal goes to the window's problem
    // line, any other failure to a message. True when the edit was made.
    template <typename Edit>
    bool EditStems_(Edit&& edit);

    std::shared_ptr<Interface> player;
    EditController* editController = nullptr;
    bool editable = false;
    std::unique_ptr<StemTracksModel> tracks;
};

}  // namespace zarn::qt
