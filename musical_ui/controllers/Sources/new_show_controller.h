#pragma once
// The New Show window: the operator chooses MIDI files (several at once, or
// a folder of them), arranges the songs (order, titles, attacca, skip),
// names the show and may add a score and a sound-effect folder; Make runs the
// packager off the GUI thread, with a progress bar song by song. A refusal is
// listed in the window (each file with its reason; nothing is written) and
// the choices stay for another try; a made show is handed on to be opened.
// A show of that name already in the data folder is asked about first.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <string>
#include <thread>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "packaging/Sources/show/show_request.h"

namespace zarn::qt {

class NewShowController : public QmlController {
    Q_OBJECT
public:
    NewShowController(QQmlApplicationEngine* engine, const std::string& dataFolder,
                      const std::string& currentFolderName, QObject* parent);
    // Waits for a make that still runs.
    ~NewShowController() override;

    bool IsMaking() const { return worker.joinable(); }

    // A refusal line and what it names: a song's file, or a field of the
    // window ("showName", "scorePath", ..., "list" for the song list); the
    // window drops the line once that changes.
    struct Refusal {
        std::string text;
        std::string file;
        std::string field;
    };

signals:
    // The show is made; its folder name in the data folder.
    void ShowMade(QString folderName);
    // A make ended, made or refused (for tests and the window).
    void MakeFinished(bool made);

public slots:
    void AddFiles_(const QVariant& urls);
    void AddFolder_(const QUrl& folder);
    void Make_();
    void ReplaceAnswered_();

private:
    void AddFile_(const std::string& path);
    // The request from the window's fields; refusals of the choices themselves.
    packaging::ShowRequest Request_(std::vector<Refusal>& refusals) const;
    void Run_(packaging::ShowRequest request);
    void Finished_(const packaging::ShowResult& result, const std::string& folderName);
    void ShowRefusals_(const std::vector<Refusal>& refusals);

    std::string dataFolder;
    std::string currentFolderName;
    // The request of the make that runs or ran last: what its refusals name.
    packaging::ShowRequest made;
    std::thread worker;
};

}  // namespace zarn::qt
