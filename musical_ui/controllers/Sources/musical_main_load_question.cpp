// The question before a load replaces a change log that holds unsaved
// edits: the operator saves first, loads without saving, or keeps
// everything as it was. Nothing replaces those edits without an answer, as
// quitting asks; another request that arrives while the question is open
// is not carried out.
#include <QMetaObject>
#include <QPointer>
#include <QWindow>
#include <iostream>
#include <utility>

#include "kit/path.h"
#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/local_change_logs.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/unsaved_changes_prompt.h"
#include "player_core/Sources/interface/interface.h"
#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"

namespace zarn::qt {
namespace {

// Close to the quit question's words: what is about to be loaded, and that
// the edits of the log in use would be lost.
std::string LoadQuestionText(const std::string& inUse, const std::string& incoming) {
    const std::string logInUse = inUse.empty() ? "the event log in use" : "the event log in use (v" + inUse + ")";
    return "You have unsaved changes to " + logInUse + ".  If you load " + incoming +
           " now, they will be lost forever.\n\n\"Save and Load\" keeps them as a new local version first.";
}

std::string LogInUseVersion(const std::shared_ptr<ShowManager>& showManager) {
    try {
        if (showManager) return showManager->GetLogVersion();
    } catch (const std::exception&) {
        // The question still asks; it only names the log in use less exactly.
    }
    return {};
}

}  // namespace

void MusicalMainController::LoadAskingFirst_(const std::string& incoming, HeldLoad load) {
    if (!HasUnsavedEditsToLose()) {
        load(std::nullopt);
        return;
    }
    AskFirst_({LoadQuestionText(LogInUseVersion(showManager), incoming), QStringLiteral("Save and Load"),
               QStringLiteral("Load Without Saving")},
              std::move(load));
}

void MusicalMainController::AskFirst_(const LoadQuestionWords& words, HeldLoad load) {
    if (!HasUnsavedEditsToLose()) {
        load(std::nullopt);
        return;
    }
    EndLoadQuestion_();
    DropSpentLoadQuestion_();
    loadQuestion = ShowUnsavedChangesPrompt(engine, nullptr, words.text, words.saveFirst, words.withoutSaving,
                                            UnsavedChangesDefault::Cancel);
    QObject* window = loadQuestion->GetQmlObject();
    if (!window) {
        // Without its question the load does not go ahead: the edits stay.
        loadQuestion.reset();
        onError("The question about your unsaved changes could not be shown, so nothing was loaded. Save first, "
                "then load again.",
                "Load Not Done");
        return;
    }
    heldLoad = std::move(load);
    connect(window, SIGNAL(accepted()), this, SLOT(LoadQuestionSaveFirst_()));
    connect(window, SIGNAL(cancelled()), this, SLOT(LoadQuestionWithoutSaving_()));
    connect(window, SIGNAL(negated()), this, SLOT(LoadQuestionCancelled_()));
    connect(window, SIGNAL(closing(QQuickCloseEvent*)), this, SLOT(LoadQuestionClosing_()));
}

bool MusicalMainController::LoadWaitsForAnswer_(const char* request) {
    QObject* window = loadQuestion ? loadQuestion->GetQmlObject() : nullptr;
    if (!window) return false;
    std::cerr << request << " was not carried out: the question about unsaved changes waits for an answer."
              << std::endl;
    if (auto* shown = qobject_cast<QWindow*>(window)) {
        shown->raise();
        shown->requestActivate();
    }
    return true;
}

void MusicalMainController::EndLoadQuestion_() {
    heldLoad = nullptr;
    if (!loadQuestion) return;
    // The window answered from inside its own signal, and the load that
    // follows may wait on the network in a nested event loop, which would
    // carry out a deferred delete under that signal: it is only hidden now
    // and goes with the next question or with this controller.
    DropSpentLoadQuestion_();
    if (QObject* window = loadQuestion->GetQmlObject()) {
        disconnect(window, nullptr, this, nullptr);
        window->setProperty("visible", false);
        spentLoadQuestion = window;
    }
    loadQuestion.reset();
}

void MusicalMainController::DropSpentLoadQuestion_() {
    if (spentLoadQuestion) spentLoadQuestion->deleteLater();
    spentLoadQuestion.clear();
}

void MusicalMainController::LoadQuestionSaveFirst_() {
    HeldLoad load = std::exchange(heldLoad, nullptr);
    EndLoadQuestion_();
    // A save that fails says so and keeps the edits; then nothing is loaded.
    if (!load || !SaveLocally_()) return;
    load(player ? VersionOfLogFileName(kit::path::basename(player->GetChangelogFilename())) : std::nullopt);
}

bool MusicalMainController::RefuseLoadOverSave_(const std::optional<cmn::ZARNVersion>& justSaved,
                                                const cmn::ZARNVersion& incoming, const std::string& what) {
    if (!justSaved || *justSaved != incoming) return false;
    const std::string saved = player ? kit::path::basename(player->GetChangelogFilename()) : std::string();
    onError(PlainTextForDialog(what + " was not loaded: your edits were just saved as version " +
                               incoming.GetAsString() + " (\"" + saved + "\"), and the server's version " +
                               incoming.GetAsString() + " would replace that file. Your edits are saved and in use."),
            "Load Not Done");
    return true;
}

void MusicalMainController::LoadQuestionWithoutSaving_() {
    HeldLoad load = std::exchange(heldLoad, nullptr);
    EndLoadQuestion_();
    if (load) load(std::nullopt);
}

void MusicalMainController::LoadQuestionCancelled_() { EndLoadQuestion_(); }

void MusicalMainController::LoadQuestionClosing_() {
    // Every answer closes the window first and signals after; only a close
    // without an answer (the title bar's button) still finds this question
    // open once the answer would have run.
    QPointer<QObject> closed = sender();
    QMetaObject::invokeMethod(
        this,
        [this, closed] {
            if (closed && loadQuestion && loadQuestion->GetQmlObject() == closed) EndLoadQuestion_();
        },
        Qt::QueuedConnection);
}

}  // namespace zarn::qt
