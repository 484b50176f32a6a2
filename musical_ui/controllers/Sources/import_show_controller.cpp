/*
 * Takes a show folder picked in the window, checks it and copies it into the data folder on a
 * worker thread. Check_ stores the source and the target name and sets the window's "checked"
 * property; Import_ and ReplaceAnswered_ go on only while that property is true, and both end in
 * Copy_. The thread leaves the window alone: it posts its result, and Finished_ joins it on this
 * object's thread. A joinable worker is what marks a copy as running, so the slots ignore requests
 * until that join.
 */
#include "musical_ui/controllers/Sources/import_show_controller.h"

#include <QMetaObject>
#include <exception>
#include <system_error>

#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_catalogue.h"
#include "packaging/Sources/show/show_packager.h"
#include "packaging/Sources/show/staged_folder.h"

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

const QUrl kImportShowWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/ImportShowWindow.qml"));

QString ImportText(const std::string& text) { return QString::fromStdString(text); }

// True when `inner` is `outer` or lies inside it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    std::error_code ignored;
    const fs::path a = fs::weakly_canonical(inner, ignored);
    const fs::path b = fs::weakly_canonical(outer, ignored);
    // Whole path components are compared, not characters: "/data/shows2" is not inside
    // "/data/shows", because "shows2" differs from "shows".
    auto it = a.begin();
    for (const fs::path& part : b) {
        // A path ending in a separator has an empty last component, which would match nothing in
        // the inner path.
        if (part.empty()) continue;
        if (it == a.end() || *it != part) return false;
        ++it;
    }
    return true;
}

}  // namespace

std::string CopyShowFolder(const fs::path& source, const fs::path& target, bool replace) {
    try {
        packaging::StagedFolder staged(target);
        std::error_code error;
        fs::copy(source, staged.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (error) return "The folder could not be copied: " + error.message() + ".";
        // Read back: the copy is the show that was checked, or nothing.
        if (const ShowFolderCheck check = CheckShowFolder(staged.path()); !check.ok()) {
            return "The copy does not read as a show: " + check.problem;
        }
        // The only step that puts the copy under the target name; a failed copy or check has
        // returned before it.
        staged.Commit(replace);
        return {};
    } catch (const std::exception& failure) {
        // Copy_ runs this function on a bare std::thread, where an escaping exception would end
        // the program, so failures leave as text.
        return failure.what();
    }
}

ImportShowController::ImportShowController(QQmlApplicationEngine* engine_, const std::string& dataFolder_,
                                           const std::string& currentFolderName_, QObject* parent)
    : QmlController(engine_, kImportShowWindowUrl, ManagerParentItem(parent), true, {}),
      dataFolder(dataFolder_),
      currentFolderName(currentFolderName_) {
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    ConnectByName(qmlObject, SIGNAL(folderChosen(QUrl)), this, SLOT(Check_(QUrl)));
    ConnectByName(qmlObject, SIGNAL(importShow()), this, SLOT(Import_()));
    // The question is an object of its own with its own signal, so it is connected separately from
    // the window.
    if (auto* question = qvariant_cast<QObject*>(qmlObject->property("replaceQuestion"))) {
        ConnectByName(question, SIGNAL(replaceRequested()), this, SLOT(ReplaceAnswered_()));
    }
}

ImportShowController::~ImportShowController() {
    // Destroying a joinable std::thread ends the program. Joining also keeps this object alive
    // until the thread has posted its result; Qt drops the posted call together with its receiver.
    if (worker.joinable()) worker.join();
}

void ImportShowController::Refuse_(const std::string& problem) {
    qmlObject->setProperty("problem", ImportText(problem));
    // Locks out Import_ and ReplaceAnswered_ until another folder passes Check_.
    qmlObject->setProperty("checked", false);
}

void ImportShowController::Check_(const QUrl& folder) {
    if (!qmlObject || IsCopying()) return;
    source = fs::path((folder.isLocalFile() ? folder.toLocalFile() : folder.toString()).toStdString());
    qmlObject->setProperty("sourceFolder", ImportText(source.string()));
    // Cleared before the checks, since a refusal returns early and would leave the previous
    // folder's summary standing.
    qmlObject->setProperty("summary", QString());
    const ShowFolderCheck check = CheckShowFolder(source);
    if (!check.ok()) {
        Refuse_("\"" + source.string() + "\" is not a show that can be imported. " + check.problem +
                "\n\nNothing was copied.");
        return;
    }
    // The target is named after the source, so a show directly in the data folder would be its own
    // target.
    if (IsWithin(source, dataFolder)) {
        Refuse_("\"" + source.string() + "\" is already in the data folder: open it with Open Show.");
        return;
    }
    folderName = source.filename().string();
    // A path ending in a separator has an empty filename ("/media/stick/" gives ""), and a leading
    // dot covers ".", ".." and hidden folders; the name is then made from the show's own name.
    if (folderName.empty() || folderName.front() == '.') folderName = packaging::ShowFolderName(check.showName);
    qmlObject->setProperty("problem", QString());
    qmlObject->setProperty("checked", true);
    qmlObject->setProperty(
        "summary", ImportText("\"" + check.showName + "\"" + (check.customerName.empty() ? "" : " for " + check.customerName) +
                     ": " + std::to_string(check.songCount) + (check.songCount == 1 ? " song" : " songs") +
                     ", change log " + check.logVersion + " of " + check.logDate + ". It will be copied to \"" +
                     (dataFolder / folderName).string() + "\"."));
}

void ImportShowController::Import_() {
    if (!qmlObject || IsCopying() || !qmlObject->property("checked").toBool()) return;
    if (folderName == currentFolderName) {
        Refuse_("A show in the folder \"" + folderName +
                "\" is open in the window, so it cannot be replaced now. Open another show first.");
        return;
    }
    // A taken name copies nothing yet: only the question's replaceRequested signal leads on,
    // through ReplaceAnswered_, to Copy_(true).
    if (packaging::PathIsTaken(dataFolder / folderName)) {
        if (auto* question = qvariant_cast<QObject*>(qmlObject->property("replaceQuestion"))) {
            question->setProperty("question", ImportText("The data folder already holds a show folder \"" + folderName +
                                                "\". Replace it with the imported show? The old show stays until "
                                                "the copy is complete."));
            question->setProperty("visible", true);
        }
        return;
    }
    Copy_(false);
}

void ImportShowController::ReplaceAnswered_() {
    // The answer arrives in a later event than Import_, so the state is tested again.
    if (!qmlObject || IsCopying() || !qmlObject->property("checked").toBool()) return;
    Copy_(true);
}

void ImportShowController::Copy_(bool replace) {
    qmlObject->setProperty("busy", true);
    // The paths are captured by value, so the thread reads no member that the GUI thread could
    // change.
    worker = std::thread([this, from = source, to = dataFolder / folderName, replace] {
        const std::string problem = CopyShowFolder(from, to, replace);
        // Queued, so that Finished_ runs on this object's thread; a thread cannot join itself.
        QMetaObject::invokeMethod(this, [this, problem] { Finished_(problem); }, Qt::QueuedConnection);
    });
}

void ImportShowController::Finished_(const std::string& problem) {
    // Joined before the signals go out, so IsCopying() is already false for whoever receives them.
    // The wait is short, as posting this call is the thread's last step.
    if (worker.joinable()) worker.join();
    if (!qmlObject) return;
    qmlObject->setProperty("busy", false);
    if (!problem.empty()) {
        Refuse_("The show was not imported: " + problem + "\n\nNothing was copied into the data folder.");
        emit ImportFinished(false);
        return;
    }
    SetVisible(false);
    emit ImportFinished(true);
    emit ShowImported(ImportText(folderName));
}

}  // namespace zarn::qt
