// The mixer view over the real models, loaded as the program loads it and
// driven with the mouse only through the names the views declare.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>

#include "musical_ui/controllers/Sources/mixer_model.h"
#include "musical_ui/controllers/Sources/mixer_tracks_model.h"
#include "tests/support/mixer/mixer_models_builder.h"
#include "tests/support/quick/qml_test_environment.h"

namespace {

// The tests add a document's name and ".qml" to this prefix, so the views come from the resources
// built into the program and not from files on disk.
const QString kViews = QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/");

// The names one document must offer. Signals are given with their parameter types, so a signal
// whose argument changes type counts as missing.
struct ViewNames {
    const char* document;
    QStringList properties;
    QStringList signalSignatures;
};

void PrintTo(const ViewNames& names, std::ostream* out) { *out << names.document; }

// One case per document, so a view that does not load does not hide the results of the others.
class MixerViewNames : public testing::TestWithParam<ViewNames> {};

// The names a mixer controller and the views' users set, read and connect.
TEST_P(MixerViewNames, DocumentLoadsAndCarriesTheNames) {
    // The engine is declared first and so destroyed last, after the component and the object that
    // need it.
    QQmlEngine engine;
    // The import path has to be in place before the component loads, or the document's imports
    // would not be found.
    zarn::test::AddProgramImportPath(engine);
    QQmlComponent component(&engine, QUrl(kViews + GetParam().document + QStringLiteral(".qml")));
    // create() returns null when the document has errors, and otherwise hands the object to the
    // caller. The error text is printed because it names the failing line of QML.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    const QMetaObject* meta = object->metaObject();
    for (const QString& property : GetParam().properties) {
        // The lookup gives -1 for a missing name and also finds inherited properties, so a name
        // may come from a base type.
        EXPECT_GE(meta->indexOfProperty(property.toUtf8().constData()), 0) << "property " << property.toStdString();
    }
    for (const QString& signature : GetParam().signalSignatures) {
        // indexOfSignal compares text, so the signature is first brought to the form the
        // meta-object stores, without extra spaces.
        const QByteArray normalised = QMetaObject::normalizedSignature(signature.toUtf8().constData());
        EXPECT_GE(meta->indexOfSignal(normalised.constData()), 0) << "signal " << signature.toStdString();
    }
}

// MixerSection declares no signals to check; its empty list makes the second loop run zero times.
INSTANTIATE_TEST_SUITE_P(
    Views, MixerViewNames,
    testing::Values(
        ViewNames{"MixerView",
                  {"mixerModel", "showTempoScale", "showTranspose", "showClickVolume", "prevTempoScale", "prevTranspose",
                   "clickVolumeControlValueScaledDb", "minClickVolumeDB"},
                  {"clickVolumeSet(double)", "tempoScaleSet(double)", "transposeSet(double)", "resetMixerClicked()"}},
        ViewNames{"OutlineButton",
                  {"text", "makeSquare", "textPadding", "checked", "toolTipText", "uncheckedColor", "controlColor",
                   "activeColor", "activeFillColor", "uncheckedFillColor", "checkedFillColor", "activeFontColor",
                   "checkedFontColor", "uncheckedFontColor", "hovered"},
                  {"clicked()"}},
        ViewNames{"MixerSection", {"title", "toolTipText", "mainContent", "preTitleContent"}, {}},
        ViewNames{"MixerSectionInstruments",
                  {"title", "toolTipText", "tracksModel", "mainMargin", "isMuted", "isSolo"},
                  {"muteClicked()", "soloClicked()"}},
        ViewNames{"MixerTrack",
                  {"name", "isMuted", "isSolo", "volumeScaledDb", "pan", "enableMute", "enableSolo", "muteToolTip",
                   "soloToolTip", "instrumentModel", "currentInstrumentIndex", "instrumentControl"},
                  {"instrumentSet(int)", "muteClicked()", "panSet(double)", "soloClicked()", "volumeSet(double)"}}),
    [](const testing::TestParamInfo<ViewNames>& info) { return std::string(info.param.document); });

// Every item below `root` (the visual tree: Repeater rows are not QObject
// children) that `match` takes.
void Collect(QQuickItem* root, const std::function<bool(QQuickItem*)>& match, QList<QQuickItem*>& found) {
    // Walks depth first, an item before its children, so the results follow the tree. A match does
    // not end the descent, so matches inside a match are found too, while root itself is not
    // tested.
    for (QQuickItem* child : root->childItems()) {
        if (match(child)) found << child;
        Collect(child, match, found);
    }
}

// Gives an item only when exactly one matches. None or several both give null, so a test cannot
// silently go on with the first of two alike. Without a property the object name alone decides.
QQuickItem* FindNamed(QQuickItem* root, const QString& objectName, const char* property = nullptr,
                      const QVariant& value = {}) {
    QList<QQuickItem*> found;
    Collect(
        root,
        [&](QQuickItem* item) {
            return item->objectName() == objectName && (!property || item->property(property) == value);
        },
        found);
    return found.size() == 1 ? found.first() : nullptr;
}

// The counterpart for names that are meant to repeat, such as the rows of a Repeater. An empty
// list means that none was found.
QList<QQuickItem*> FindAllNamed(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    Collect(root, [&](QQuickItem* item) { return item->objectName() == objectName; }, found);
    return found;
}

// The mouse functions of QTest take whole window coordinates, so the item's centre is mapped to
// the scene and rounded.
QPoint SceneCentre(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The members are destroyed in reverse order: the view goes first, then the window that shows it,
// the engine that runs it and, last, the model it is bound to.
class MixerViewOverRealModels : public testing::Test {
protected:
    void SetUp() override {
        zarn::test::AddProgramImportPath(engine);
        QQmlComponent component(&engine, QUrl(kViews + QStringLiteral("MixerView.qml")));
        // The model is passed as an initial property, so it is set before the view completes and
        // its bindings never have to run without it.
        view.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("mixerModel"), QVariant::fromValue(model.get())}})));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded view.
        ASSERT_TRUE(view) << component.errorString().toStdString();
        window.resize(900, 600);
        // This sets the visual parent. The unique_ptr still owns the view and deletes it before
        // the window.
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(900, 600));
        window.show();
        // Mouse positions mean something only once the window is on screen. The short wait after
        // it lets pending layout run before positions are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
    }

    // Many items share the object name, so the displayed name picks the row. It must be unique in
    // the view, or the result is null.
    QQuickItem* Track(const QString& name) { return FindNamed(view.get(), "mixerTrack", "name", name); }
    QQuickItem* Section(const QString& title) { return FindNamed(view.get(), "mixerSection", "title", title); }

    // Every track's M and S state, in the order of the view.
    QList<bool> TrackButtonStates() {
        // Two entries per track: track n has its mute state at 2n and its solo state at 2n + 1.
        QList<bool> states;
        for (QQuickItem* track : FindAllNamed(view.get(), "mixerTrack")) {
            states << track->property("isMuted").toBool() << track->property("isSolo").toBool();
        }
        return states;
    }

    // Presses the slider's handle and drags it to the position of `value`.
    void DragSliderTo(QQuickItem* slider, double value) {
        auto* handle = slider->property("handle").value<QQuickItem*>();
        ASSERT_NE(handle, nullptr);
        const double from = slider->property("from").toDouble();
        const double to = slider->property("to").toDouble();
        const double left = slider->property("leftPadding").toDouble();
        // The handle stays inside the slider, so its centre travels the available width less the
        // handle's own width.
        const double travel = slider->property("availableWidth").toDouble() - handle->width();
        // The centre's position for a value. With no padding, a range of 0 to 1, a width of 110
        // and a handle of 10, the value 0.5 gives 5 + 0.5 * 100 = 55.
        const double x = left + handle->width() / 2 + (value - from) / (to - from) * travel;
        // Both points are worked out before the press, because the handle moves during the drag.
        const QPoint start = SceneCentre(handle);
        const QPoint end = slider->mapToScene(QPointF(x, slider->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, start);
        // A drag begins only after the pointer has moved some distance, so the way is split into
        // eight moves. The eighth lands exactly on the end point, where the button is released.
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(&window, start + (end - start) * step / 8);
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, end);
    }

    std::unique_ptr<zarn::qt::MixerModel> model = zarn::test::BuildMixerModel(zarn::test::StringsAndBrass());
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
};

// Checks the view before any input, so that the tests below can rely on this starting state.
TEST_F(MixerViewOverRealModels, RowsShowTheModelsState) {
    EXPECT_EQ(FindAllNamed(view.get(), "mixerSection").size(), 2);
    EXPECT_EQ(FindAllNamed(view.get(), "mixerTrack").size(), 5);
    ASSERT_TRUE(Section("Brass") && Track("Violin II") && Track("Cello"));
    // The Brass section is muted while none of its tracks is: the two states are shown separately.
    EXPECT_TRUE(Section("Brass")->property("isMuted").toBool());
    EXPECT_FALSE(Section("Strings")->property("isMuted").toBool());
    // Five tracks give ten entries. The one true value, at index 3, is the solo state of the
    // second track, Violin II.
    EXPECT_EQ(TrackButtonStates(), (QList<bool>{false, false, false, true, false, false, false, false, false, false}));
    EXPECT_NEAR(FindNamed(Track("Cello"), "volumeControl")->property("value").toDouble(), 0.9, 1e-6);
    EXPECT_EQ(FindNamed(Track("Cello"), "instrumentControl")->property("displayText").toString(), "Cello");
}

// -6.5 dB lies inside the snap distance of the -6 dB mark: the row reports
// the mark, which the model requests as its gain.
TEST_F(MixerViewOverRealModels, DraggingATrackVolumeNearTheMarkRequestsMinus6Db) {
    // A signal named by text is looked up at run time, so a misspelt one gives an invalid spy.
    // Without the check below, its count would just stay 0.
    QSignalSpy requests(model->sectionAt(0)->tracks, SIGNAL(volumeTrackRequested(int, double)));
    ASSERT_TRUE(requests.isValid());
    QQuickItem* slider = FindNamed(Track("Cello"), "volumeControl");
    ASSERT_NE(slider, nullptr);

    // exp(-6.5 / 25) is about 0.7711, while the mark lies at exp(-6 / 25), about 0.7866. The
    // rounding to whole pixels does not matter, because the snap replaces the exact position.
    DragSliderTo(slider, std::exp(-6.5 / 25));

    // A drag may send several requests on its way, so just the last one, where the handle came to
    // rest, is checked.
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last()[0].toInt(), 13);
    // The request carries a gain, 10^(-6 / 20) = 0.501187, while the slider and the model below
    // keep the position 0.7866.
    EXPECT_NEAR(requests.last()[1].toDouble(), 0.501187, 1e-5);
    EXPECT_NEAR(slider->property("value").toDouble(), 0.7866278611, 1e-6);
    EXPECT_NEAR(model->sectionAt(0)->tracks->trackAt(2)->volume, 0.7866278611, 1e-6);
}

// Muting a section must not write to its tracks, so the track states are taken before the click
// and compared after it, and track requests are counted as well.
TEST_F(MixerViewOverRealModels, ASectionsMuteWritesItsRowOnly) {
    QSignalSpy sectionMutes(model.get(), SIGNAL(muteSectionRequested(int, bool)));
    QSignalSpy trackMutes(model->sectionAt(0)->tracks, SIGNAL(muteTrackRequested(int, bool)));
    ASSERT_TRUE(sectionMutes.isValid() && trackMutes.isValid());
    const QList<bool> before = TrackButtonStates();
    QQuickItem* mute = FindNamed(Section("Strings"), "sectionMute");
    ASSERT_NE(mute, nullptr);

    QTest::mouseClick(&window, Qt::LeftButton, {}, SceneCentre(mute));

    ASSERT_EQ(sectionMutes.count(), 1);
    EXPECT_EQ(sectionMutes[0][0].toInt(), 0);
    EXPECT_TRUE(sectionMutes[0][1].toBool());
    // The button shows the state that came back through the model, which is what the second click
    // then negates.
    EXPECT_TRUE(mute->property("checked").toBool());
    EXPECT_EQ(TrackButtonStates(), before);
    EXPECT_EQ(trackMutes.count(), 0);

    // A second click asks to unmute the group that the model now says is muted.
    QTest::mouseClick(&window, Qt::LeftButton, {}, SceneCentre(mute));
    // The spy still holds the first request, so the new one is entry 1.
    ASSERT_EQ(sectionMutes.count(), 2);
    EXPECT_FALSE(sectionMutes[1][1].toBool());
}

TEST_F(MixerViewOverRealModels, ATracksButtonsWriteTheNegatedShownState) {
    QSignalSpy solos(model->sectionAt(0)->tracks, SIGNAL(soloTrackRequested(int, bool)));
    QSignalSpy mutes(model->sectionAt(0)->tracks, SIGNAL(muteTrackRequested(int, bool)));
    ASSERT_TRUE(solos.isValid() && mutes.isValid());
    QQuickItem* solo = FindNamed(Track("Violin II"), "soloButton");
    QQuickItem* mute = FindNamed(Track("Violin I"), "muteButton");
    ASSERT_TRUE(solo && mute);

    QTest::mouseClick(&window, Qt::LeftButton, {}, SceneCentre(solo));
    QTest::mouseClick(&window, Qt::LeftButton, {}, SceneCentre(mute));

    ASSERT_EQ(solos.count(), 1);
    // The whole argument list is compared: the track's id, 12, and not its row, 1, together with
    // the new state.
    EXPECT_EQ(solos[0], (QList<QVariant>{12, false}));
    ASSERT_EQ(mutes.count(), 1);
    EXPECT_EQ(mutes[0], (QList<QVariant>{11, true}));
    // The buttons must follow the writes, so a request that was sent but not stored would fail
    // here.
    EXPECT_FALSE(solo->property("checked").toBool());
    EXPECT_TRUE(mute->property("checked").toBool());
}

// The instrument list is the track's own value-and-name model: its rows
// read the names, and a pick of another one reaches the model twice.
TEST_F(MixerViewOverRealModels, PickingAnInstrumentFromTheRealList) {
    QSignalSpy requests(model->sectionAt(0)->tracks, SIGNAL(instrumentTrackRequested(int, int)));
    ASSERT_TRUE(requests.isValid());
    QQuickItem* box = FindNamed(Track("Cello"), "instrumentControl");
    ASSERT_NE(box, nullptr);
    // The instrument control exposes its popup and its combo box as properties, which spares the
    // test from searching the tree for them.
    auto* popup = box->property("choices").value<QObject*>();
    auto* combo = box->property("comboControl").value<QObject*>();
    ASSERT_TRUE(popup && combo);
    QMetaObject::invokeMethod(popup, "open");
    // opened turns true when the popup has finished opening, so the rows are not clicked while it
    // is still moving.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
    QTest::qWait(50);
    auto* list = combo->property("popupList").value<QObject*>();
    ASSERT_NE(list, nullptr);

    QStringList rows;
    QQuickItem* trumpet = nullptr;
    const auto& instruments = zarn::test::MixerInstruments();
    for (int i = 0; i < int(instruments.size()); ++i) {
        QQuickItem* row = nullptr;
        // itemAtIndex gives null for a row the list has not created, so every instrument must have
        // a row at this point. The index in the failure message tells which one is absent.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
        ASSERT_NE(row, nullptr) << i;
        rows << row->property("rowText").toString();
        // The row to click is found by the instrument's value, so the test does not depend on
        // where Trumpet stands in the list.
        if (instruments[i].value == 56) trumpet = row;
    }
    QStringList names;
    for (const auto& instrument : instruments) names << instrument.name;
    // Joining the names makes one comparison of order, count and text, and a failure prints both
    // lists in full.
    EXPECT_EQ(rows.join(" | ").toStdString(), names.join(" | ").toStdString());

    ASSERT_NE(trumpet, nullptr);
    QTest::mouseClick(&window, Qt::LeftButton, {}, SceneCentre(trumpet));

    // The count is exact, so a change in how often a pick reaches the model shows here. Both
    // requests must carry Cello's id, 13, and the value 56, not the row in the list.
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests[0], (QList<QVariant>{13, 56}));
    EXPECT_EQ(requests[1], (QList<QVariant>{13, 56}));
    // The closed control must show the new name, so the pick has to reach the display as well as
    // the model.
    EXPECT_EQ(box->property("displayText").toString(), "Trumpet");
}

}  // namespace
