// The input dialog through its controller: the launcher's unsaved-changes
// prompt, the text handed to the callback, confirmation and keys, and a
// window that is gone or was never made.
#include <QSignalSpy>

#include "dialog_test_kit.h"
#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"
#include "tests/support/quick/qml_test_environment.h"

namespace {

using zarn::qt::InputDialogController;
using zarn::test::AsWindow;
using zarn::test::DialogTest;
using zarn::test::Part;
using zarn::test::SignalLog;
using zarn::test::WindowGuard;

// The prompt as the launcher makes it when the main window closes with edits.
std::unique_ptr<InputDialogController> MakeUnsavedChangesPrompt(QQmlApplicationEngine& engine) {
    auto prompt = std::make_unique<InputDialogController>(
        "You have unsaved changes.  If you quit now, they will be lost forever.", "Unsaved Changes", 1, nullptr,
        &engine, nullptr, false);
    prompt->SetConfirmationPreamble(QStringLiteral("Unsaved Changes Detected:"));
    prompt->SetProperty(QStringLiteral("acceptButtonText"), QStringLiteral("Save and Close"));
    prompt->SetProperty(QStringLiteral("cancelButtonText"), QStringLiteral("Close Without Saving"));
    prompt->SetProperty(QStringLiteral("negateButtonText"), QStringLiteral("Cancel"));
    prompt->SetProperty(QStringLiteral("showNegateButton"), true);
    prompt->SetProperty(QStringLiteral("showInputField"), false);
    prompt->SetProperty(QStringLiteral("escToNegate"), true);
    prompt->SetProperty(QStringLiteral("visible"), true);
    return prompt;
}

QString ButtonText(QObject* window, const char* name) { return Part(window, name)->property("text").toString(); }

TEST_F(DialogTest, UnsavedChangesPromptReadsCloseWithoutSavingSaveAndCloseCancelFromLeftToRight) {
    auto prompt = MakeUnsavedChangesPrompt(engine);
    QQuickWindow* window = AsWindow(prompt->GetQmlObject());
    WindowGuard windowGuard(window);
    ASSERT_TRUE(zarn::test::WaitActive(window));
    EXPECT_EQ(window->property("type").toString(), QStringLiteral("warning"));
    EXPECT_EQ(window->property("title").toString(), QStringLiteral("Unsaved Changes"));
    EXPECT_EQ(window->property("confirmationPreamble").toString(), QStringLiteral("Unsaved Changes Detected:"));
    EXPECT_FALSE(Part(window, "preamble")->isVisible());
    EXPECT_FALSE(Part(window, "inputField")->isVisible());

    const char* order[] = {"cancelButton", "okButton", "negateButton"};
    const QString texts[] = {"Close Without Saving", "Save and Close", "Cancel"};
    qreal previousRight = -1;
    for (int i = 0; i < 3; ++i) {
        QQuickItem* button = Part(window, order[i]);
        ASSERT_TRUE(button) << order[i];
        EXPECT_TRUE(button->isVisible()) << order[i];
        EXPECT_EQ(ButtonText(window, order[i]), texts[i]);
        const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        EXPECT_GE(box.left(), previousRight) << order[i] << " overlaps its left neighbour";
        EXPECT_GE(box.left(), 0);
        EXPECT_LE(box.right(), window->width());
        previousRight = box.right();
    }
    EXPECT_TRUE(Part(window, "okButton")->property("isDefault").toBool());
}

struct AnswerCase {
    const char* label;
    const char* button;  // clicked, or null for Escape
    const char* signal;
};

class PromptAnswers : public DialogTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(PromptAnswers, CloseTheWindowBeforeTheirSignal) {
    auto prompt = MakeUnsavedChangesPrompt(engine);
    QQuickWindow* window = AsWindow(prompt->GetQmlObject());
    WindowGuard windowGuard(window);
    ASSERT_TRUE(zarn::test::WaitActive(window));
    SignalLog log(window);
    for (const char* signal : {"accepted()", "cancelled()", "negated()"}) log.Watch(signal);
    if (GetParam().button) {
        zarn::test::ClickItem(Part(window, GetParam().button));
    } else {
        QTest::keyClick(window, Qt::Key_Escape);
    }
    EXPECT_EQ(log.names, QStringList{QString::fromLatin1(GetParam().signal)});
    EXPECT_EQ(log.visibleAtSignal, QList<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(Answers, PromptAnswers,
                         testing::Values(AnswerCase{"SaveAndClose", "okButton", "accepted()"},
                                         AnswerCase{"CloseWithoutSaving", "cancelButton", "cancelled()"},
                                         AnswerCase{"Cancel", "negateButton", "negated()"},
                                         AnswerCase{"Escape", nullptr, "negated()"}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.label); });

struct Entered {
    std::vector<std::string> texts;
    InputDialogController::AcceptCallback Callback() {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

struct FieldCase {
    const char* label;
    const char* value;  // UTF-8
    bool okEnabled;
};

class EnteredText : public DialogTest, public testing::WithParamInterface<FieldCase> {};

TEST_P(EnteredText, ReachesTheCallbackUntrimmedInUtf8OnReturn) {
    Entered entered;
    InputDialogController dialog("Name the marker.", "Marker", 2, nullptr, &engine, entered.Callback(), false);
    QQuickWindow* window = AsWindow(dialog.GetQmlObject());
    WindowGuard windowGuard(window);
    ASSERT_TRUE(zarn::test::WaitActive(window));
    dialog.SetProperty(QStringLiteral("value"), QString::fromUtf8(GetParam().value));
    EXPECT_EQ(Part(window, "okButton")->isEnabled(), GetParam().okEnabled);

    QSignalSpy accepted(window, SIGNAL(accepted()));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(entered.texts, std::vector<std::string>{GetParam().value});
}

INSTANTIATE_TEST_SUITE_P(Fields, EnteredText,
                         testing::Values(FieldCase{"Accented", "  caf\xc3\xa9 ", true},
                                         FieldCase{"Empty", "", false},
                                         FieldCase{"Blank", "   ", false}),
                         [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.label); });

TEST_F(DialogTest, TypedTextReachesTheCallbackWhenOkIsClicked) {
    Entered entered;
    InputDialogController dialog("Name the marker.", "Marker", 2, nullptr, &engine, entered.Callback(), false);
    QQuickWindow* window = AsWindow(dialog.GetQmlObject());
    WindowGuard windowGuard(window);
    ASSERT_TRUE(zarn::test::WaitActive(window));
    for (char c : std::string("Verse 2")) QTest::keyClick(window, c);
    zarn::test::ClickItem(Part(window, "okButton"));
    EXPECT_EQ(entered.texts, std::vector<std::string>{"Verse 2"});
}

TEST_F(DialogTest, ConfirmationHoldsOkAndReturnUntilTickedButEscapeStillCancels) {
    Entered entered;
    auto dialog = std::make_unique<InputDialogController>("Delete every local log?", "Delete", 0, nullptr, &engine,
                                                          entered.Callback(), true);
    QQuickWindow* window = AsWindow(dialog->GetQmlObject());
    WindowGuard windowGuard(window);
    ASSERT_TRUE(zarn::test::WaitActive(window));
    dialog->SetProperty(QStringLiteral("value"), QStringLiteral("yes"));
    SignalLog log(window);
    for (const char* signal : {"accepted()", "cancelled()", "negated()"}) log.Watch(signal);

    EXPECT_FALSE(Part(window, "okButton")->isEnabled());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_TRUE(window->isVisible());

    zarn::test::TickBox(window, "confirmationCheckbox");
    EXPECT_TRUE(Part(window, "okButton")->isEnabled());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(log.names, QStringList{"accepted()"});
    EXPECT_EQ(entered.texts, std::vector<std::string>{"yes"});

    // A second dialog: Escape cancels although nothing is ticked.
    auto second = std::make_unique<InputDialogController>("Delete?", "Delete", 0, nullptr, &engine, nullptr, true);
    QQuickWindow* secondWindow = AsWindow(second->GetQmlObject());
    WindowGuard secondWindowGuard(secondWindow);
    ASSERT_TRUE(zarn::test::WaitActive(secondWindow));
    QSignalSpy cancelled(secondWindow, SIGNAL(cancelled()));
    QTest::keyClick(secondWindow, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(DialogTest, EscapeNegatesWithEscToNegateEvenWithTheNegateButtonHidden) {
    InputDialogController dialog("Keep going?", "Question", 2, nullptr, &engine, nullptr, false);
    QQuickWindow* window = AsWindow(dialog.GetQmlObject());
    WindowGuard windowGuard(window);
    ASSERT_TRUE(zarn::test::WaitActive(window));
    dialog.SetProperty(QStringLiteral("escToNegate"), true);
    ASSERT_FALSE(Part(window, "negateButton")->isVisible());
    QSignalSpy negated(window, SIGNAL(negated()));
    QSignalSpy cancelled(window, SIGNAL(cancelled()));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(negated.count(), 1);
    EXPECT_EQ(cancelled.count(), 0);
}

TEST_F(DialogTest, CloseByTheWindowSystemSignalsNothing) {
    Entered entered;
    InputDialogController dialog("Name?", "Name", 2, nullptr, &engine, entered.Callback(), false);
    QQuickWindow* window = AsWindow(dialog.GetQmlObject());
    WindowGuard windowGuard(window);
    ASSERT_TRUE(window);
    SignalLog log(window);
    for (const char* signal : {"accepted()", "cancelled()", "negated()"}) log.Watch(signal);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_TRUE(entered.texts.empty());
}

TEST_F(DialogTest, UnknownPropertyNameIsHarmless) {
    InputDialogController dialog("Name?", "Name", 2, nullptr, &engine, nullptr, false);
    WindowGuard guard(dialog.GetQmlObject());
    ASSERT_TRUE(dialog.GetQmlObject());
    dialog.SetProperty(QStringLiteral("noSuchProperty"), 3);
    EXPECT_TRUE(dialog.GetQmlObject()->property("visible").toBool());
}

TEST_F(DialogTest, AWindowItsUserDeletedLeavesTheSettersDoingNothing) {
    Entered entered;
    InputDialogController dialog("Name?", "Name", 2, nullptr, &engine, entered.Callback(), false);
    ASSERT_TRUE(dialog.GetQmlObject());
    dialog.GetQmlObject()->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog.GetQmlObject(), nullptr);
    dialog.SetProperty(QStringLiteral("visible"), true);
    dialog.SetConfirmationPreamble(QStringLiteral("gone"));
    dialog.accepted();
    EXPECT_TRUE(entered.texts.empty());
}

TEST(InputDialogWithoutModule, MakesNoWindowAndLeavesTheErrorsOnStandardError) {
    QQmlApplicationEngine engine;  // no import path: the module's types cannot be resolved
    zarn::test::AllowQtWarnings allow({QStringLiteral("is not a type")});
    testing::internal::CaptureStderr();
    InputDialogController dialog("Name?", "Name", 2, nullptr, &engine, nullptr, false);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialog.GetQmlObject(), nullptr);
    EXPECT_NE(errors.find("FlatInputWindow is not a type"), std::string::npos) << errors;
    dialog.SetProperty(QStringLiteral("visible"), true);
    dialog.SetConfirmationPreamble(QStringLiteral("nothing to set"));
}

}  // namespace
