/*
 * Turns a general input dialog into a warning with three answers: accept saves first, cancel goes
 * on without saving and negate calls the whole action off. The dialog is built without an accept
 * callback, so the answers reach the caller through the window's signals. The caller owns the
 * returned controller.
 */
#include "musical_ui/controllers/Sources/unsaved_changes_prompt.h"

#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"

namespace zarn::qt {

std::unique_ptr<InputDialogController> ShowUnsavedChangesPrompt(QQmlApplicationEngine* engine, QObject* parent,
                                                                const std::string& message,
                                                                const QString& saveFirstText,
                                                                const QString& withoutSavingText,
                                                                UnsavedChangesDefault defaultAnswer) {
    auto prompt = std::make_unique<InputDialogController>(message, "Unsaved Changes", 1, parent, engine,
                                                          InputDialogController::AcceptCallback{}, false);
    prompt->SetConfirmationPreamble(QStringLiteral("Unsaved Changes Detected:"));
    prompt->SetProperty(QStringLiteral("acceptButtonText"), saveFirstText);
    prompt->SetProperty(QStringLiteral("cancelButtonText"), withoutSavingText);
    prompt->SetProperty(QStringLiteral("negateButtonText"), QStringLiteral("Cancel"));
    prompt->SetProperty(QStringLiteral("showNegateButton"), true);
    prompt->SetProperty(QStringLiteral("showInputField"), false);
    prompt->SetProperty(QStringLiteral("escToNegate"), true);
    // Escape negates in both cases. With SaveFirst this is false, which leaves Return to the
    // accept button.
    prompt->SetProperty(QStringLiteral("returnToNegate"), defaultAnswer == UnsavedChangesDefault::Cancel);
    // Set last, so that the texts and flags above are in place before the window is shown.
    prompt->SetProperty(QStringLiteral("visible"), true);
    return prompt;
}

}  // namespace zarn::qt
