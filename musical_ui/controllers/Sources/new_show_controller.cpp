/*
 * Runs the window in which a new show is put together: it lists the chosen song files, reads the
 * form into a request, and has the show packaged on a worker thread. Make_ checks the form and
 * either starts Run_ or asks about replacing a folder, in which case ReplaceAnswered_ starts it.
 * The worker never touches the window itself; it queues its progress and its result to this
 * object's thread, where Finished_ joins it and reports. Refusals from the form and from the
 * packager both end in ShowRefusals_, tied to a song file or a form field where one is known.
 */
#include "musical_ui/controllers/Sources/new_show_controller.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "packaging/Sources/show/show_packager.h"
#include "packaging/Sources/show/song_source.h"
#include "packaging/Sources/show/midi_folder.h"
#include "packaging/Sources/show/staged_folder.h"

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

const QUrl kNewShowWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/NewShowWindow.qml"));

QString NewShowText(const std::string& text) { return QString::fromStdString(text); }

std::string LocalPath(const QVariant& value) {
    const QUrl url = value.toUrl();
    return (url.isLocalFile() ? url.toLocalFile() : value.toString()).toStdString();
}

bool StartsWith(const std::string& text, const std::string& start) {
    // Searching back from position 0 can match only at the very start. An empty start would match
    // every text, so it is turned away first.
    return !start.empty() && text.rfind(start, 0) == 0;
}

// What a packager's refusal names, by how it begins: a song's file, the
// score, the SoundFont, the show folder (so the name), the page turns or the
// name itself.
NewShowController::Refusal Named(const std::string& text, const packaging::ShowRequest& request) {
    // The separator is part of the match, so a path that merely begins like another does not claim
    // its refusal: "/a/x.mid: unreadable" names "/a/x.mid" and not "/a/x". The wording tested here
    // and below must keep in step with the packager's messages, or a refusal loses its link to the
    // form and is shown as text alone.
    for (const packaging::SongChoice& song : request.songs) {
        if (StartsWith(text, song.path + ": ")) return {text, song.path, ""};
    }
    if (StartsWith(text, request.score + ": ")) return {text, "", "scorePath"};
    if (StartsWith(text, request.soundFont + ": ")) return {text, "", "soundFont"};
    if (StartsWith(text, request.target + ": ") || StartsWith(text, "The show name") ||
        StartsWith(text, "The show has no name")) {
        return {text, "", "showName"};
    }
    if (StartsWith(text, "The page turn") || StartsWith(text, "Page turns")) return {text, "", "pageTurns"};
    if (StartsWith(text, "No MIDI file")) return {text, "", "list"};
    return {text, "", ""};
}


}  // namespace

NewShowController::NewShowController(QQmlApplicationEngine* engine_, const std::string& dataFolder_,
                                     const std::string& currentFolderName_, QObject* parent)
    : QmlController(engine_, kNewShowWindowUrl, ManagerParentItem(parent), true, {}),
      dataFolder(dataFolder_),
      currentFolderName(currentFolderName_) {
    // Without a window there is nothing to connect; the later methods that can be reached test
    // qmlObject again for the same reason.
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    // Connected by signature text, because signals declared in QML are not known to the C++
    // compiler. A signal renamed in the QML file must be renamed here as well.
    ConnectByName(qmlObject, SIGNAL(filesChosen(QVariant)), this, SLOT(AddFiles_(QVariant)));
    ConnectByName(qmlObject, SIGNAL(folderChosen(QUrl)), this, SLOT(AddFolder_(QUrl)));
    ConnectByName(qmlObject, SIGNAL(make()), this, SLOT(Make_()));
    if (auto* question = qvariant_cast<QObject*>(qmlObject->property("replaceQuestion"))) {
        ConnectByName(question, SIGNAL(replaceRequested()), this, SLOT(ReplaceAnswered_()));
    }
}

NewShowController::~NewShowController() {
    // Destroying a joinable std::thread ends the program, and the worker uses this object, so
    // closing during a make waits until the packaging returns. Calls it has queued by then are
    // dropped by Qt together with this object.
    if (worker.joinable()) worker.join();
}

void NewShowController::AddFiles_(const QVariant& urls) {
    // The import's warnings are process-wide: no file is read beside a make.
    if (IsMaking()) return;
    for (const QVariant& url : urls.toList()) AddFile_(LocalPath(url));
}

void NewShowController::AddFolder_(const QUrl& folder) {
    if (IsMaking()) return;
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    std::vector<std::string> files;
    try {
        files = packaging::SongFilesInFolder(path.toStdString());
    } catch (const std::exception& unreadable) {
        // The text is for the list as a whole: no song row exists yet that it could be attached
        // to.
        ShowRefusals_({{std::string("The songs were not added: ") + unreadable.what() + ".", "", "list"}});
        return;
    }
    if (files.empty()) {
        ShowRefusals_({{"The folder \"" + path.toStdString() +
                            "\" holds no MIDI files (\".mid\", \".midi\", \".smf\", \".kar\") or MusicXML "
                            "scores (\".musicxml\", \".xml\", \".mxl\").",
                        "", "list"}});
        return;
    }
    for (const std::string& file : files) AddFile_(file);
}

void NewShowController::AddFile_(const std::string& path) {
    // The title and attacca the file gives; a file that does not read is
    // listed with its reason, and Make refuses it until it is fixed.
    QString title = NewShowText(fs::path(path).stem().string());
    bool attacca = false;
    QString problem;
    try {
        // Title and attacca are replaced only after the whole file has been read. If reading
        // throws, "/songs/02 Aria.mid" stays listed as "02 Aria" without attacca, and the error
        // goes into the row as its problem.
        const packaging::PreparedSong song = packaging::PrepareSong({path, {}, {}});
        title = NewShowText(song.title);
        attacca = song.attacca == 1;
    } catch (const std::exception& error) {
        problem = NewShowText(error.what());
    }
    InvokeQmlFunction(qmlObject, "addSong", {NewShowText(path), title, attacca, problem});
}

packaging::ShowRequest NewShowController::Request_(std::vector<Refusal>& refusals) const {
    // The request is returned even when refusals were added, so a caller must find the list empty
    // before using it. Problems are gathered rather than stopping at the first, to show them
    // together.
    packaging::ShowRequest request;
    request.showName = qmlObject->property("showName").toString().trimmed().toStdString();
    request.customerName = qmlObject->property("customerName").toString().trimmed().toStdString();
    request.score = qmlObject->property("scorePath").toString().trimmed().toStdString();
    request.pageTurns = qmlObject->property("pageTurns").toString().trimmed().toStdString();
    request.sfxFolder = qmlObject->property("sfxFolder").toString().trimmed().toStdString();
    request.soundFont = qmlObject->property("soundFontPath").toString().trimmed().toStdString();
    QVariant choices;
    // If the call fails, choices stays invalid and converts to an empty list, which ends in the
    // refusal for having no songs.
    QMetaObject::invokeMethod(qmlObject, "songChoices", Q_RETURN_ARG(QVariant, choices));
    for (const QVariant& entry : choices.toList()) {
        const QVariantMap song = entry.toMap();
        if (song.value(QStringLiteral("skip")).toBool()) continue;
        packaging::SongChoice choice;
        choice.path = song.value(QStringLiteral("path")).toString().toStdString();
        choice.title = song.value(QStringLiteral("title")).toString().trimmed().toStdString();
        choice.attacca = song.value(QStringLiteral("attacca")).toBool();
        request.songs.push_back(std::move(choice));
    }
    if (request.showName.empty()) refusals.push_back({"Give the show a name.", "", "showName"});
    if (request.songs.empty()) refusals.push_back({"Choose at least one MIDI or MusicXML file that is not skipped.", "", "list"});
    const std::string folderName = packaging::ShowFolderName(request.showName);
    request.target = (fs::path(dataFolder) / folderName).string();
    // Folder names are compared, since the folder is what a make would replace: two show names
    // that give the same folder count as the same show. An empty name has its own refusal above
    // and is left out here.
    if (!request.showName.empty() && folderName == currentFolderName) {
        refusals.push_back({"\"" + request.showName +
                                "\" is the show open in the window, so it cannot be replaced now. Give the new show "
                                "another name, or open another show first.",
                            "", "showName"});
    }
    return request;
}

void NewShowController::Make_() {
    if (!qmlObject || IsMaking()) return;
    std::vector<Refusal> refusals;
    packaging::ShowRequest request = Request_(refusals);
    if (!refusals.empty()) {
        ShowRefusals_(refusals);
        return;
    }
    // Nothing starts while the question is open. This call ends, and the make goes on only if the
    // answer arrives in ReplaceAnswered_.
    if (packaging::PathIsTaken(request.target)) {
        auto* question = qvariant_cast<QObject*>(qmlObject->property("replaceQuestion"));
        if (question) {
            question->setProperty(
                "question", NewShowText("A show named \"" + request.showName + "\" is already in the data folder (\"" +
                              request.target + "\"). Replace it with the new one? The old show stays until the "
                                               "new one is complete."));
            question->setProperty("visible", true);
        }
        return;
    }
    Run_(std::move(request));
}

void NewShowController::ReplaceAnswered_() {
    if (!qmlObject || IsMaking()) return;
    std::vector<Refusal> refusals;
    // The form is read and checked anew, because the request built by Make_ was not kept while the
    // question was shown.
    packaging::ShowRequest request = Request_(refusals);
    if (!refusals.empty()) {
        ShowRefusals_(refusals);
        return;
    }
    // The one place that allows an existing folder to be replaced; a request coming straight from
    // Make_ leaves this as it was.
    request.replace = true;
    Run_(std::move(request));
}

void NewShowController::Run_(packaging::ShowRequest request) {
    // The empty list clears the refusals of an earlier try.
    InvokeQmlFunction(qmlObject, "showRefusals", {QVariantList(), QStringLiteral("Reading the songs...")});
    qmlObject->setProperty("busy", true);
    qmlObject->setProperty("progress", 0.0);
    // Kept for Finished_, which needs the paths of this very request to match refusals to songs
    // and fields. The form may read differently by then, and the request itself is moved into the
    // worker below.
    made = request;
    const std::string folderName = packaging::ShowFolderName(request.showName);
    // The previous thread must have been joined before this assignment, as assigning over a
    // joinable std::thread ends the program; Finished_ does that. The worker has its own copies of
    // the request and folder name.
    worker = std::thread([this, request = std::move(request), folderName] {
        const auto progress = [this](size_t index, size_t count, const std::string& file) {
            // The packager calls this on the worker thread, so the values are copied and the
            // window is updated later on this object's thread. Index counts from 0: index 2 of 4
            // songs gives 0.75 and "song 3 of 4". The file name is filled in last, so a "%1"
            // inside it is not taken for a placeholder.
            QMetaObject::invokeMethod(
                this,
                [this, index, count, file] {
                    if (!qmlObject) return;
                    qmlObject->setProperty("progress", static_cast<double>(index + 1) / static_cast<double>(count));
                    qmlObject->setProperty("songsRead", static_cast<int>(index + 1));
                    qmlObject->setProperty("statusText",
                                           QStringLiteral("Read song %1 of %2: %3")
                                               .arg(index + 1)
                                               .arg(count)
                                               .arg(QFileInfo(NewShowText(file)).fileName()));
                },
                Qt::QueuedConnection);
        };
        // A long PDF score takes a while to draw, after the songs.
        const auto scorePages = [this](int page, int count) {
            // The same bar starts over for the score. Pages are used without adding one, so page
            // 10 of 40 shows 0.25.
            QMetaObject::invokeMethod(
                this,
                [this, page, count] {
                    if (!qmlObject) return;
                    qmlObject->setProperty("progress", static_cast<double>(page) / static_cast<double>(count));
                    qmlObject->setProperty("statusText",
                                           QStringLiteral("Drew page %1 of the score's %2").arg(page).arg(count));
                },
                Qt::QueuedConnection);
        };
        packaging::ShowResult result;
        // An exception leaving a thread's function would end the program; as a refusal it reaches
        // the operator by the usual way.
        try {
            result = packaging::PackageShow(request, progress, scorePages);
        } catch (const std::exception& error) {
            result.refusals.push_back(error.what());
        }
        // Queued last from the same thread to the same object, so Qt delivers it after the
        // progress updates and none can overwrite the final status.
        QMetaObject::invokeMethod(
            this, [this, result, folderName] { Finished_(result, folderName); }, Qt::QueuedConnection);
    });
}

void NewShowController::Finished_(const packaging::ShowResult& result, const std::string& folderName) {
    // Posting this call was the worker's last step, so the wait is short. It comes before the
    // window check so that the thread is joined even when the window is gone.
    if (worker.joinable()) worker.join();
    if (!qmlObject) return;
    qmlObject->setProperty("busy", false);
    if (!result.ok()) {
        std::vector<Refusal> refusals;
        for (const std::string& text : result.refusals) refusals.push_back(Named(text, made));
        ShowRefusals_(refusals);
        emit MakeFinished(false);
        return;
    }
    qmlObject->setProperty("statusText", QStringLiteral("The show is made."));
    // Only success hides the window; after a refusal it stays open with the form as filled in.
    SetVisible(false);
    emit MakeFinished(true);
    emit ShowMade(NewShowText(folderName));
}

void NewShowController::ShowRefusals_(const std::vector<Refusal>& refusals) {
    QVariantList lines;
    for (const Refusal& refusal : refusals) {
        // The keys are what the QML side reads. An empty file or field means the refusal is not
        // tied to one.
        lines << QVariantMap{{QStringLiteral("text"), NewShowText(refusal.text)},
                             {QStringLiteral("file"), NewShowText(refusal.file)},
                             {QStringLiteral("field"), NewShowText(refusal.field)}};
    }
    InvokeQmlFunction(qmlObject, "showRefusals",
                      {lines, QStringLiteral("Nothing was written. Correct what is listed below, then press Make "
                                             "again.")});
    // Takes back what a failed make had already counted, so the next try starts from zero.
    qmlObject->setProperty("progress", 0.0);
    qmlObject->setProperty("songsRead", 0);
}

}  // namespace zarn::qt
