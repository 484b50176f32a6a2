#pragma once
// The Import Show Folder window: a show folder from elsewhere (a memory
// stick, a download) is read and checked as the player reads a show, then
// copied beside its place in the data folder and renamed into place, off the
// GUI thread; a folder that is no show is refused in words with nothing
// copied. A show of that folder name already there is asked about first.
// The imported show is handed on to be opened.
#include <QString>
#include <QUrl>
#include <filesystem>
#include <string>
#include <thread>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn::qt {

class ImportShowController : public QmlController {
    Q_OBJECT
public:
    ImportShowController(QQmlApplicationEngine* engine, const std::string& dataFolder,
                         const std::string& currentFolderName, QObject* parent);
    // Waits for a copy that still runs.
    ~ImportShowController() override;

    bool IsCopying() const { return worker.joinable(); }

signals:
    void ShowImported(QString folderName);
    // A copy ended, imported or refused (for tests and the window).
    void ImportFinished(bool imported);

public slots:
    void Check_(const QUrl& folder);
    void Import_();
    void ReplaceAnswered_();

private:
    void Refuse_(const std::string& problem);
    void Copy_(bool replace);
    void Finished_(const std::string& problem);

    std::filesystem::path dataFolder;
    std::string currentFolderName;
    std::filesystem::path source;
    std::string folderName;
    std::thread worker;
};

// Copies `source` into `target` through a folder beside it, checks the copy
// as a show and renames it into place; the reason in words on failure, and
// then nothing is left behind.
std::string CopyShowFolder(const std::filesystem::path& source, const std::filesystem::path& target, bool replace);

}  // namespace zarn::qt
