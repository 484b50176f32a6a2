// The window's message box: one message on screen at a time, the others
// waiting their turn. A message never replaces one the operator has not
// seen; errors go before the notices still waiting.
#include <algorithm>
#include <iostream>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::qt {
namespace {

constexpr std::size_t kLongMessage = 160;

}  // namespace

void MusicalMainController::ShowMessage(const std::string& message, const std::string& title, int kind) {
    // The console keeps a record of what the operator is told.
    (kind == 2 ? std::cout : std::cerr) << title << ": " << message << std::endl;
    // A long report (file names, several reasons) gets the wider window, so a
    // long file name stays on one line.
    const bool wide = message.size() > kLongMessage;
    EnqueueMessage_(kind == 0, [this, message, title, kind, wide] {
        return std::make_unique<DialogController>(message, title, kind, qmlObject, engine, nullptr, false,
                                                  std::string(), false, wide, false, "Acknowledge");
    });
}

void MusicalMainController::onError(std::string message, std::string title) { ShowMessage(message, title, 0); }

void MusicalMainController::onInformation(std::string message, std::string title) {
    ShowMessage(message, title, 2);
}

bool MusicalMainController::MessageOnScreen() const {
    return messageDialog && messageDialog->GetQmlObject() &&
           messageDialog->GetQmlObject()->property("visible").toBool();
}

void MusicalMainController::EnqueueMessage_(bool isError, MessageMaker make) {
    auto at = waitingMessages.end();
    if (isError) {
        at = std::find_if(waitingMessages.begin(), waitingMessages.end(),
                          [](const WaitingMessage& waiting) { return !waiting.isError; });
    }
    waitingMessages.insert(at, WaitingMessage{isError, std::move(make)});
    ShowNextMessage_();
}

void MusicalMainController::ShowNextMessage_() {
    while (!MessageOnScreen() && !waitingMessages.empty()) {
        MessageMaker make = std::move(waitingMessages.front().make);
        waitingMessages.pop_front();
        // The dismissed dialog may be inside its own close: it goes later.
        if (messageDialog) messageDialog.release()->deleteLater();
        messageDialog = make();
        if (QObject* window = messageDialog->GetQmlObject()) {
            connect(window, SIGNAL(visibleChanged(bool)), this, SLOT(MessageVisibleChanged_(bool)));
        }
        if (MessageOnScreen()) {
            std::cout << "Message shown: "
                      << messageDialog->GetQmlObject()->property("title").toString().toStdString() << std::endl;
        }
        emit controllerCreated(QStringLiteral("Dialog"), messageDialog.get());
    }
}

void MusicalMainController::MessageVisibleChanged_(bool visible) {
    if (!visible) ShowNextMessage_();
}

}  // namespace zarn::qt
