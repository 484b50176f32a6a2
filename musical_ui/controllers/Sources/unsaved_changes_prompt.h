#pragma once
// The question asked before unsaved change-log edits would be lost, by
// quitting or by loading another change log: a warning titled "Unsaved
// Changes" with three answers, save first, go on without saving, and
// "Cancel" (also Escape). Return takes the default answer: saving first at
// quit, where the operator has already chosen to leave, and Cancel before a
// load, where nothing has been decided yet. The caller connects the window's
// accepted(), cancelled() and negated() and decides when the window goes.
#include <QString>
#include <memory>
#include <string>

class QObject;
class QQmlApplicationEngine;

namespace zarn::qt {

class InputDialogController;

enum class UnsavedChangesDefault { SaveFirst, Cancel };

// The prompt, on screen at once. `parent` is the controller's parent.
std::unique_ptr<InputDialogController> ShowUnsavedChangesPrompt(QQmlApplicationEngine* engine, QObject* parent,
                                                                const std::string& message,
                                                                const QString& saveFirstText,
                                                                const QString& withoutSavingText,
                                                                UnsavedChangesDefault defaultAnswer);

}  // namespace zarn::qt
