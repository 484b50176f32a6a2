// The message dialog through its controller: kinds, "Do not show again" in the
// settings, keys and the secret box, reached only by the window's names.
#include <QSignalSpy>

#include "dialog_test_kit.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/quick/qml_test_environment.h"

namespace {

using zarn::qt::DialogController;
using zarn::test::AsWindow;
using zarn::test::DialogTest;
using zarn::test::Part;
using zarn::test::SignalLog;
using zarn::test::TemporarySettings;

// The constructor arguments that the tests vary. They are filled by position, so the field order
// matters: {nullptr, false, "", false, true} turns on only acknowledgeCheckbox.
struct DialogOptions {
    std::shared_ptr<zarn::AppSettings> settings;
    bool showCheckbox = false;
    std::string name;
    bool makeNeverShowSecret = false;
    bool acknowledgeCheckbox = false;
};

std::unique_ptr<DialogController> MakeDialog(QQmlApplicationEngine& engine, const DialogOptions& options,
                                             int kind = 0) {
    return std::make_unique<DialogController>("The show could not be loaded.", "Load Failed", kind, nullptr,
                                              &engine, options.settings, options.showCheckbox, options.name,
                                              options.makeNeverShowSecret, false, options.acknowledgeCheckbox,
                                              "I have read this");
}

struct KindCase {
    int kind;
    const char* type;
};

class DialogKinds : public DialogTest, public testing::WithParamInterface<KindCase> {};

TEST_P(DialogKinds, GiveTheWindowItsType) {
    // Uses the short constructor, which passes no settings, so no stored refusal can keep the
    // window hidden.
    DialogController dialog("Saved.", "Done", GetParam().kind, nullptr, &engine);
    QQuickWindow* window = AsWindow(dialog.GetQmlObject());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->property("type").toString(), QString::fromLatin1(GetParam().type));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->property("title").toString(), QStringLiteral("Done"));
    EXPECT_EQ(window->property("text").toString(), QStringLiteral("Saved."));
}

// 2 and 7 both take the default branch of the kind switch, which stands for all values other than
// 0 and 1.
INSTANTIATE_TEST_SUITE_P(Kinds, DialogKinds,
                         testing::Values(KindCase{0, "error"}, KindCase{1, "warning"}, KindCase{2, "info"},
                                         KindCase{7, "info"}));

enum class CloseBy { Ok, WindowSystem };

// One way of leaving the dialog. `stored` is the expected result: true means that the refusal is
// in the file and that the next dialog of that name stays hidden.
struct NeverShowCase {
    const char* label;
    bool withSettings;
    const char* name;
    bool tick;
    CloseBy close;
    bool stored;
};

class DoNotShowAgain : public DialogTest, public testing::WithParamInterface<NeverShowCase> {};

TEST_P(DoNotShowAgain, IsStoredOnlyWhenTickedAndConfirmed) {
    const NeverShowCase& c = GetParam();
    TemporarySettings file;
    {
        // Settings and dialogs live only in this block. QSettings writes pending changes at the
        // latest when it is destroyed, so the file is checked after the block and not inside it.
        auto settings = c.withSettings ? file.Make() : nullptr;
        auto dialog = MakeDialog(engine, {settings, true, c.name});
        QQuickWindow* window = AsWindow(dialog->GetQmlObject());
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->isVisible());
        if (c.tick) zarn::test::TickBox(window, "neverShowCheckbox");
        if (c.close == CloseBy::Ok) {
            zarn::test::ClickItem(Part(window, "okButton"));
        } else {
            // Closes the window without confirming, so even a ticked box must not be stored.
            window->close();
        }
        EXPECT_FALSE(window->isVisible());

        // The next dialog of that name.
        auto next = MakeDialog(engine, {settings, true, c.name});
        ASSERT_TRUE(next->GetQmlObject());
        // A refused dialog still has a window object, so visibility is what tells the cases apart.
        // In TickedThenOk `stored` is true and the window must be hidden; in the other rows it
        // must show.
        EXPECT_EQ(next->GetQmlObject()->property("visible").toBool(), !c.stored);
    }
    if (c.stored) {
        EXPECT_EQ(file.DialogKeys(), QStringList{QString::fromLatin1(c.name)});
        // An INI file holds text, so the stored boolean comes back as the single string "false".
        EXPECT_EQ(file.DialogValue(QString::fromLatin1(c.name)), QStringList{QStringLiteral("false")});
    } else {
        EXPECT_TRUE(file.DialogKeys().isEmpty()) << file.DialogKeys().join(',').toStdString();
    }
}

// The first row is the only one that meets all conditions: settings, a name, a tick and OK. Each
// other row drops exactly one of them. The labels become test names, so they have to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoNotShowAgain,
    testing::Values(NeverShowCase{"TickedThenOk", true, "ClickToolNotification", true, CloseBy::Ok, true},
                    NeverShowCase{"UntickedThenOk", true, "ClickToolNotification", false, CloseBy::Ok, false},
                    NeverShowCase{"TickedButClosedByWindowSystem", true, "ClickToolNotification", true,
                                  CloseBy::WindowSystem, false},
                    NeverShowCase{"NoSettings", false, "ClickToolNotification", true, CloseBy::Ok, false},
                    NeverShowCase{"EmptyName", true, "", true, CloseBy::Ok, false}),
    [](const testing::TestParamInfo<NeverShowCase>& info) { return std::string(info.param.label); });

TEST_F(DialogTest, AStoredRefusalShowsNothingAndConnectsNothing) {
    TemporarySettings file;
    auto settings = file.Make();
    // Puts the refusal in place before the controller exists, because the constructor reads it
    // once and does not look again.
    settings->SetShowDialog(QStringLiteral("WelcomeNotice"), false);
    auto dialog = MakeDialog(engine, {settings, true, "WelcomeNotice"});
    QObject* window = dialog->GetQmlObject();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->property("visible").toBool());
    // Untouched defaults: the controller stopped before filling the window.
    EXPECT_EQ(window->property("type").toString(), QStringLiteral("INFO"));
    // The options asked for the checkbox, so false here proves that the constructor returned
    // before it set that property.
    EXPECT_FALSE(window->property("showCheckbox").toBool());
}

struct KeyCase {
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class MessageKeys : public DialogTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(MessageKeys, AcceptOnceAndCloseEvenWithTheAcknowledgementUnticked) {
    auto dialog = MakeDialog(engine, {nullptr, false, "", false, true});
    QQuickWindow* window = AsWindow(dialog->GetQmlObject());
    ASSERT_TRUE(zarn::test::WaitActive(window));
    ASSERT_TRUE(Part(window, "acknowledgeCheckbox")->isVisible());
    // The unticked box blocks the button, yet the keys below are expected to accept all the same.
    EXPECT_FALSE(Part(window, "okButton")->isEnabled());

    QSignalSpy accepted(window, SIGNAL(accepted()));
    QTest::keyClick(window, GetParam().key, GetParam().modifiers);
    // An exact count, because a key handled in two places would accept twice.
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

// Qt has separate codes for the two Enter keys: Key_Return on the main block and Key_Enter on the
// keypad, which also carries KeypadModifier.
INSTANTIATE_TEST_SUITE_P(Keys, MessageKeys,
                         testing::Values(KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier},
                                         KeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                         KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.label); });

TEST_F(DialogTest, AcknowledgementTickEnablesOk) {
    auto dialog = MakeDialog(engine, {nullptr, false, "", false, true});
    QQuickWindow* window = AsWindow(dialog->GetQmlObject());
    ASSERT_TRUE(window);
    EXPECT_FALSE(Part(window, "okButton")->isEnabled());
    zarn::test::TickBox(window, "acknowledgeCheckbox");
    EXPECT_TRUE(Part(window, "okButton")->isEnabled());
    EXPECT_EQ(window->property("okCheckboxString").toString(), QStringLiteral("I have read this"));
}

// The order matters to callers: code that deletes the dialog on accepted() finds the refusal
// already stored.
TEST_F(DialogTest, CheckboxConfirmedComesBeforeAccepted) {
    // With no settings and no name the controller's slot stores nothing, so only the window's
    // signals are under test.
    auto dialog = MakeDialog(engine, {nullptr, true, ""});
    QQuickWindow* window = AsWindow(dialog->GetQmlObject());
    ASSERT_TRUE(zarn::test::WaitActive(window));
    SignalLog log(window);
    log.Watch("checkboxConfirmed()");
    log.Watch("accepted()");
    zarn::test::TickBox(window, "neverShowCheckbox");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(log.names, (QStringList{"checkboxConfirmed()", "accepted()"}));
}

TEST_F(DialogTest, SecretBoxShowsOnlyWhileControlIsHeldAndItsTickStillCounts) {
    // Only makeNeverShowSecret is on, so the box starts hidden.
    auto dialog = MakeDialog(engine, {nullptr, false, "", true});
    QQuickWindow* window = AsWindow(dialog->GetQmlObject());
    ASSERT_TRUE(zarn::test::WaitActive(window));
    QQuickItem* box = Part(window, "neverShowCheckbox");
    EXPECT_FALSE(box->isVisible());

    QTest::keyPress(window, Qt::Key_Control);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(window->property("toggleNeverShowHeld").toBool());
    QTest::keyRelease(window, Qt::Key_Control);
    EXPECT_FALSE(box->isVisible());

    QTest::keyPress(window, Qt::Key_Control);
    // Ticked while Control is held, so that releasing the key afterwards shows whether hiding the
    // box loses the tick.
    zarn::test::TickBox(window, "neverShowCheckbox");
    QTest::keyRelease(window, Qt::Key_Control);
    EXPECT_FALSE(box->isVisible());

    // Attached only now, so the log holds nothing from the key presses above.
    SignalLog log(window);
    log.Watch("checkboxConfirmed()");
    log.Watch("accepted()");
    QTest::keyClick(window, Qt::Key_Return);
    // The box is hidden by this time; checkboxConfirmed() in the log means that its tick was kept.
    EXPECT_EQ(log.names, (QStringList{"checkboxConfirmed()", "accepted()"}));
}

TEST_F(DialogTest, SecretBoxThatWasShownHidesAfterTheFirstControlPressAndRelease) {
    // Both flags are on: showCheckbox makes the box visible from the start, and the secret mode
    // takes over when Control is first released.
    auto dialog = MakeDialog(engine, {nullptr, true, "", true});
    QQuickWindow* window = AsWindow(dialog->GetQmlObject());
    ASSERT_TRUE(zarn::test::WaitActive(window));
    QQuickItem* box = Part(window, "neverShowCheckbox");
    EXPECT_TRUE(box->isVisible());
    QTest::keyPress(window, Qt::Key_Control);
    EXPECT_TRUE(box->isVisible());
    QTest::keyRelease(window, Qt::Key_Control);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(DialogTest, DeletingTheControllerRemovesTheWindow) {
    auto dialog = MakeDialog(engine, {});
    QPointer<QObject> window = dialog->GetQmlObject();
    ASSERT_TRUE(window);
    dialog.reset();
    // Carries out the deletion that the controller only scheduled; the pointer would otherwise
    // still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(DialogTest, StaysAboveAParentWindow) {
    QQuickWindow mainWindow;
    // The parent is a window and not an item, so this covers the branch in which the dialog's
    // constructor sets the transient parent itself.
    DialogController dialog("Saved.", "Done", 2, &mainWindow, &engine);
    QQuickWindow* window = AsWindow(dialog.GetQmlObject());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->transientParent(), &mainWindow);
}

// Stays outside the DialogTest fixture, whose constructor would add the import path that this test
// has to do without.
TEST(DialogWithoutModule, ShowsNothingAndLeavesTheErrorsOnStandardError) {
    QQmlApplicationEngine engine;  // no import path: the module's types cannot be resolved
    zarn::test::AllowQtWarnings allow({QStringLiteral("is not a type")});
    // Has to start before the dialog is made, since the errors are printed during construction.
    testing::internal::CaptureStderr();
    // Declared outside the macro below so that the dialog outlives that statement and can be
    // examined.
    std::unique_ptr<DialogController> dialog;
    EXPECT_NO_THROW(dialog = std::make_unique<DialogController>("Saved.", "Done", 2, nullptr, &engine));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialog->GetQmlObject(), nullptr);
    EXPECT_NE(errors.find("FlatDialogWindow.qml"), std::string::npos) << errors;
    EXPECT_NE(errors.find("is not a type"), std::string::npos) << errors;
}

}  // namespace
