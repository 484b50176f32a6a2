// The sound-effect views as an owner drives them: views made by URL, models
// and values set by name, signals connected by signature string, and the
// active-audio list on the sound-effect library's real model.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <functional>
#include <memory>

#include "sfx/Sources/cross_platform/active_audio_list_model.h"
#include "tests/support/quick/qml_test_environment.h"

namespace {

// Make() appends a path relative to this folder, so the trailing slash is needed.
const QString kModule = QStringLiteral("qrc:/qt/qml/com/tallowmere/zarn_ui/qml/");

// Gives expected events the same one-per-line form as SfxOwner::Log(), so the two strings can be
// compared directly.
std::string Joined(const QStringList& events) { return events.join(QLatin1Char('\n')).toStdString(); }

// Clicks, bindings and new delegates may need more than one turn of the event loop, hence several
// short passes.
void ProcessEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Connects `signal` of `sender` to `slot` of `receiver` by their signature
// strings, as an owner does; a misspelt or retyped signal fails.
void ConnectBySignature(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
    const QMetaObject* meta = sender->metaObject();
    // Normalising removes spaces and other spelling differences that would make the lookup miss.
    // An unknown signature gives -1, which the assertion reports by name; it leaves only this
    // helper, not the calling test.
    const int signalIndex = meta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    ASSERT_GE(signalIndex, 0) << "no signal " << signal;
    const int slotIndex = receiver->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot).constData());
    ASSERT_GE(slotIndex, 0) << "no slot " << slot;
    ASSERT_TRUE(QObject::connect(sender, meta->method(signalIndex), receiver,
                                 receiver->metaObject()->method(slotIndex)));
}

// Items of the scene below `root` whose objectName is `name`, depth first.
void CollectItems(QQuickItem* root, const QString& name, QList<QQuickItem*>& found) {
    // Walks the visual tree rather than QObject children, because delegates made by a view need
    // not be QObject children of the items that show them. A parent is listed before its
    // descendants.
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) found << child;
        CollectItems(child, name, found);
    }
}

// Returns the first match in depth-first order, so a name that every row repeats needs either a
// predicate or a search that starts inside the row. Without a match it records a failure and
// returns null.
QQuickItem* FindItem(QQuickItem* root, const QString& name,
                     const std::function<bool(QQuickItem*)>& matches = [](QQuickItem*) { return true; }) {
    QList<QQuickItem*> found;
    CollectItems(root, name, found);
    for (QQuickItem* item : found) {
        if (matches(item)) return item;
    }
    ADD_FAILURE() << "no item " << name.toStdString();
    return nullptr;
}

void Click(QQuickItem* item, QPointF at = {-1, -1}) {
    ASSERT_TRUE(item);
    // A negative x means no point was given, and the item's centre is used. Points are in the
    // item's own coordinates and are mapped to the scene before the click.
    if (at.x() < 0) at = QPointF(item->width() / 2, item->height() / 2);
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    ProcessEvents();
}

// Values are matched to roles by position: with roles {"sfxid", "displayname"}, the first value of
// a row goes under Qt::UserRole + 1 and the second under Qt::UserRole + 2. A row should therefore
// not hold more values than there are roles.
std::unique_ptr<QStandardItemModel> RoleModel(const QList<QByteArray>& roles, const QList<QVariantList>& rows) {
    auto model = std::make_unique<QStandardItemModel>();
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles.size(); ++i) names.insert(Qt::UserRole + 1 + i, roles[i]);
    model->setItemRoleNames(names);
    for (const QVariantList& row : rows) {
        auto* item = new QStandardItem;
        for (int i = 0; i < row.size(); ++i) item->setData(row[i], Qt::UserRole + 1 + i);
        model->appendRow(item);
    }
    return model;
}

// Stands in for the owner of the sound-effect views: it records what the
// views emit, in order.
class SfxOwner : public QObject {
    Q_OBJECT
public:
    // All slots append to this one list, which is what lets a test check the order between
    // different signals. Tests clear it between steps.
    QStringList events;

    // One event a line, for readable failures.
    std::string Log() const { return events.join(QLatin1Char('\n')).toStdString(); }

public slots:
    void onPlay(QString id) { events << "play " + id; }
    void onStop(QString id) { events << "stop " + id; }
    void onSelected(QVariant index) { events << "selected " + index.toString(); }
    void onAdd(QString id) { events << "add " + id; }
    void onEdit(QString id) { events << "edit " + id; }
    void onDelete(QString id) { events << "delete " + id; }
    void onPlayState() { events << "state"; }
    void onRequestClose() { events << "close"; }
    // The parameter types must stay the same as in the signature strings that the tests look up,
    // because the slot is found by those strings.
    void onInstance(QString name, QString outputPath, int outputPathIndex, QString effectId, int effectIdIndex,
                    double volume, double pan, int reverb, int fadeIn, int fadeOut, int repeats) {
        // Each arg() call fills the lowest placeholder left, so the calls must follow the order of
        // the numbers. The volume is written with four fixed decimals, which keeps floating-point
        // noise out of the comparison.
        events << QStringLiteral("instance %1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
                      .arg(name, outputPath)
                      .arg(outputPathIndex)
                      .arg(effectId)
                      .arg(effectIdIndex)
                      .arg(volume, 0, 'f', 4)
                      .arg(pan)
                      .arg(reverb)
                      .arg(fadeIn)
                      .arg(fadeOut)
                      .arg(repeats);
    }
    void onCustomAudio(QUrl file, int command, double volume, double pan, int fadeIn, int fadeOut, bool loop) {
        events << QStringLiteral("custom %1|%2|%3|%4|%5|%6|%7")
                      .arg(file.toString())
                      .arg(command)
                      .arg(volume, 0, 'f', 4)
                      .arg(pan)
                      .arg(fadeIn)
                      .arg(fadeOut)
                      .arg(loop ? "true" : "false");
    }
    void onToolClosing() { events << "tool closing"; }
};

class SfxOwnerContract : public testing::Test {
protected:
    // The import path is set in the constructor, not in SetUp, so a derived fixture can override
    // SetUp without calling the base version.
    SfxOwnerContract() { zarn::test::AddProgramImportPath(engine_); }

    // The caller owns the view, and it must be destroyed before engine_, which a local variable in
    // a test ensures. On a load error the message is recorded and null returned, so each test
    // asserts the result before using it.
    std::unique_ptr<QObject> Make(const QString& path) {
        QQmlComponent component(&engine_, QUrl(kModule + path));
        std::unique_ptr<QObject> view(component.create());
        EXPECT_TRUE(view) << component.errorString().toStdString();
        return view;
    }

    QQmlEngine engine_;
    SfxOwner owner_;
};

TEST_F(SfxOwnerContract, ManagerSignalsReachTheOwnerAndSfxFinishedIsTakenByName) {
    const std::unique_ptr<QObject> manager = Make(QStringLiteral("SfxManagerTool.qml"));
    ASSERT_TRUE(manager);
    auto* window = qobject_cast<QQuickWindow*>(manager.get());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible()) << "the window shows itself";
    ConnectBySignature(window, "playSfx(QString)", &owner_, "onPlay(QString)");
    ConnectBySignature(window, "stopSfx(QString)", &owner_, "onStop(QString)");
    ConnectBySignature(window, "soundEffectSelected(QVariant)", &owner_, "onSelected(QVariant)");
    ConnectBySignature(window, "addSoundEffectInstanceClicked(QString)", &owner_, "onAdd(QString)");
    ConnectBySignature(window, "editSoundEffectInstanceClicked(QString)", &owner_, "onEdit(QString)");
    ConnectBySignature(window, "deleteSoundEffectInstanceClicked(QString)", &owner_, "onDelete(QString)");
    ConnectBySignature(window, "playStateUpdated()", &owner_, "onPlayState()");
    ConnectBySignature(window, "requestClose()", &owner_, "onRequestClose()");

    // The window is given plain pointers to these models, so the test has to keep them alive while
    // it uses the window.
    const auto sources = RoleModel({"sfxid", "displayname"}, {{"fx-door", "Door slam"}, {"fx-rain", "Rain"}});
    const auto instances = RoleModel({"eventId", "summary", "isReady"},
                                     {{"ev-1", "Door slam, full volume", true}, {"ev-2", "Rain, loop", true}});
    window->setProperty("availableSoundEffectsModel", QVariant::fromValue<QObject*>(sources.get()));
    window->setProperty("soundEffectInstancesModel", QVariant::fromValue<QObject*>(instances.get()));
    ProcessEvents();
    // Filling the models is enough to select the first row of each list; nothing has been clicked
    // yet.
    EXPECT_EQ(window->property("selectedSfxEffectId").toString(), "fx-door");
    EXPECT_EQ(window->property("selectedSfxInstanceEventId").toString(), "ev-1");
    // The first selection is announced once, followed by one state update. A second "selected 0"
    // would fail here.
    EXPECT_EQ(owner_.Log(), Joined((QStringList{"selected 0", "state"})));
    owner_.events.clear();

    // The row is found by its event id and the play area is then sought inside that row, since
    // each row has a play area of the same name.
    QQuickItem* second = FindItem(window->contentItem(), "instanceRow",
                                  [](QQuickItem* row) { return row->property("eventId") == "ev-2"; });
    ASSERT_TRUE(second);
    Click(FindItem(second, "playArea"));
    EXPECT_EQ(owner_.Log(), Joined((QStringList{"play ev-2", "state"})));
    EXPECT_EQ(window->property("playing").toStringList(), QStringList{"ev-2"});
    // While an instance plays, nothing new can be created; the button comes back when the playing
    // list is empty again.
    EXPECT_FALSE(FindItem(window->contentItem(), "createButton")->isEnabled());

    owner_.events.clear();
    // The owner reports the end of a sound by invoking this by name. The id leaves the playing
    // list and only "state" is logged: no stop is requested for a sound that has already ended.
    QMetaObject::invokeMethod(window, "sfxFinished", Q_ARG(QString, QStringLiteral("ev-2")));
    EXPECT_EQ(owner_.Log(), Joined(QStringList{"state"}));
    EXPECT_TRUE(window->property("playing").toStringList().isEmpty());
    EXPECT_TRUE(FindItem(window->contentItem(), "createButton")->isEnabled());

    owner_.events.clear();
    Click(FindItem(window->contentItem(), "createButton"));
    Click(FindItem(window->contentItem(), "editButton"));
    Click(FindItem(window->contentItem(), "deleteButton"));
    // Edit and delete first ask to stop the selected instance, while add does not. The id is ev-1
    // throughout, so playing ev-2 did not move the selection.
    EXPECT_EQ(owner_.Log(), Joined((QStringList{"add fx-door", "state", "stop ev-1", "edit ev-1", "state", "stop ev-1",
                                          "delete ev-1", "state"})));

    owner_.events.clear();
    Click(FindItem(window->contentItem(), "closeButton"));
    EXPECT_EQ(owner_.Log(), Joined(QStringList{"close"}));
    EXPECT_FALSE(window->isVisible());
}

// One way of opening the tool. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores; expected is the event that must come before "tool
// closing".
struct InstanceToolCase {
    const char* name;
    bool isEdit;
    const char* expected;
};

class InstanceToolContract : public SfxOwnerContract, public testing::WithParamInterface<InstanceToolCase> {};

TEST_P(InstanceToolContract, OkSendsOneRequestWithEveryValueThenClosing) {
    const std::unique_ptr<QObject> tool = Make(QStringLiteral("StandaloneSfxTool.qml"));
    ASSERT_TRUE(tool);
    auto* window = qobject_cast<QQuickWindow*>(tool.get());
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible()) << "the owner shows it";
    ConnectBySignature(window, "createRequest(QString,QString,int,QString,int,double,double,int,int,int,int)",
                       &owner_, "onInstance(QString,QString,int,QString,int,double,double,int,int,int,int)");
    // Both requests have the same arguments and share one slot. Whichever is sent is logged as
    // "instance", and sending both would add a line and fail the comparison.
    ConnectBySignature(window, "changeRequest(QString,QString,int,QString,int,double,double,int,int,int,int)",
                       &owner_, "onInstance(QString,QString,int,QString,int,double,double,int,int,int,int)");
    ConnectBySignature(window, "toolClosing()", &owner_, "onToolClosing()");

    const auto effects = RoleModel({"displayname", "sfxid"}, {{"Door slam", "fx-door"}, {"Rain", "fx-rain"}});
    const auto paths = RoleModel({"path_name", "path_id"}, {{"Main", "p-main"}, {"Foyer", "p-foyer"}});
    // The models are set before the indexes, because looking up an output path needs the rows to
    // be there.
    window->setProperty("effectModel", QVariant::fromValue<QObject*>(effects.get()));
    window->setProperty("outputPathsModel", QVariant::fromValue<QObject*>(paths.get()));
    window->setProperty("isEdit", GetParam().isEdit);
    window->setProperty("effectIdIndex", 1);
    // The lookup goes by path_id: "p-foyer" is the second row and gives index 1. The argument is
    // wrapped as a QVariant because that is the parameter type of an untyped QML function.
    QMetaObject::invokeMethod(window, "setOutputPathIndexFromName", Q_ARG(QVariant, QStringLiteral("p-foyer")));
    // Typed in seconds and sent in milliseconds: "1.5" arrives as 1500.
    window->setProperty("fadeIn", QStringLiteral("1.5"));
    // Looping has no argument of its own; it arrives as -1 in the repeats value.
    window->setProperty("loop", true);
    window->setProperty("visible", true);
    ProcessEvents();
    EXPECT_EQ(window->title(), GetParam().isEdit ? "Edit Instance" : "Create Instance");

    Click(FindItem(window->contentItem(), "okButton"));
    EXPECT_EQ(owner_.Log(), Joined((QStringList{GetParam().expected, "tool closing"})));
    EXPECT_FALSE(window->isVisible());
}

// The volume, pan, reverb and fade-out in the expected strings are the tool's own starting values,
// as the test leaves them alone. The name "Rain" is not set either; it matches the text of the
// chosen effect, row 1.
INSTANTIATE_TEST_SUITE_P(
    Requests, InstanceToolContract,
    testing::Values(InstanceToolCase{"Create", false, "instance Rain|p-foyer|1|fx-rain|1|0.1360|50|50|1500|0|-1"},
                    InstanceToolCase{"Change", true, "instance Rain|p-foyer|1|fx-rain|1|0.1360|50|50|1500|0|-1"}),
    [](const testing::TestParamInfo<InstanceToolCase>& info) { return std::string(info.param.name); });

TEST_F(SfxOwnerContract, PropertyToolSendsTheEntryThenClosing) {
    const std::unique_ptr<QObject> tool = Make(QStringLiteral("organisms/SfxPropertyTool.qml"));
    ASSERT_TRUE(tool);
    auto* window = qobject_cast<QQuickWindow*>(tool.get());
    ASSERT_TRUE(window);
    ConnectBySignature(window, "updateCustomAudioEntry(QUrl,int,double,double,int,int,bool)", &owner_,
                       "onCustomAudio(QUrl,int,double,double,int,int,bool)");
    ConnectBySignature(window, "toolClosing()", &owner_, "onToolClosing()");
    // Again seconds in and milliseconds out, so "2" is expected as 2000, while the untouched
    // fade-in stays 0.
    window->setProperty("fadeOut", QStringLiteral("2"));
    window->setProperty("visible", true);
    ProcessEvents();

    Click(FindItem(window->contentItem(), "okButton"));
    // No file is chosen here, and the entry then carries the address of the qml/molecules/ folder.
    // The other values, apart from the fade-out, are the tool's starting ones.
    EXPECT_EQ(owner_.Log(),
              Joined({"custom qrc:/qt/qml/com/tallowmere/zarn_ui/qml/molecules/|0|0.5012|50|0|2000|false",
                      "tool closing"}));
    EXPECT_FALSE(window->isVisible());
}

// The list's rows drive the library's model: play and stop by its signals,
// seek and pin through its data setter.
class ActiveAudioListContract : public SfxOwnerContract {
protected:
    void SetUp() override {
        // Track 7 is added stopped and track 9 playing; the play and stop test relies on that
        // difference.
        model_.addOrPlayTrack(7, QStringLiteral("Thunder"), QStringLiteral("/sfx/thunder.wav"), 1.0, 10.0, 0.0,
                              false, false);
        model_.addOrPlayTrack(9, QStringLiteral("Rain"), QStringLiteral("/sfx/rain.wav"), 1.0, 20.0, 0.25, true,
                              false);
        QQmlComponent component(&engine_);
        component.setData(R"(
import QtQuick
import com.tallowmere.zarn_ui
Window {
    width: 400
    height: 200
    visible: true
    ActiveAudioList { objectName: "activeAudioList"; anchors.fill: parent }
}
)",
                          QUrl(QStringLiteral("file:///sfx_views/ActiveAudioHolder.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window_) << component.errorString().toStdString();
        list_ = FindItem(window_->contentItem(), "activeAudioList");
        ASSERT_TRUE(list_);
        // The model is set by name after creation, as an owner would do it. The event passes then
        // give the list time to build its rows, which the tests look up at once.
        list_->setProperty("model", QVariant::fromValue<QObject*>(&model_));
        ProcessEvents();
    }

    // Finds a row by player id rather than position, and anew on each call, so no pointer is kept
    // to a delegate that the list might replace.
    QQuickItem* Row(quint64 id) {
        return FindItem(list_, "activeAudioRow",
                        [id](QQuickItem* row) { return row->property("playerId").toULongLong() == id; });
    }

    // Declared before window_ so that it is destroyed after it: the list in the window points to
    // this model until the window is gone.
    zarn::sfx::ActiveAudioListModel model_;
    std::unique_ptr<QQuickWindow> window_;
    // Owned by the window; valid only as long as window_ is.
    QQuickItem* list_ = nullptr;
};

TEST_F(ActiveAudioListContract, PlayOnAStoppedRowAndStopOnAPlayingRowAreTheModelsSignals) {
    QSignalSpy plays(&model_, &zarn::sfx::ActiveAudioListModel::playTrack);
    QSignalSpy stops(&model_, &zarn::sfx::ActiveAudioListModel::stopTrack);
    Click(FindItem(Row(7), "playArea"));
    ASSERT_EQ(plays.size(), 1);
    EXPECT_EQ(plays[0][0].toULongLong(), 7u);
    EXPECT_EQ(stops.size(), 0);

    Click(FindItem(Row(9), "playArea"));
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops[0][0].toULongLong(), 9u);
    // The second argument of stopTrack is false for a stop that comes from a click on the row.
    EXPECT_FALSE(stops[0][1].toBool());
    // Still the one play from the first click, so a click on a playing row sends a stop and
    // nothing else.
    EXPECT_EQ(plays.size(), 1);
}

TEST_F(ActiveAudioListContract, SeekAndPinAreWrittenThroughTheDataSetter) {
    QSignalSpy changes(&model_, &QAbstractItemModel::dataChanged);
    QSignalSpy pins(&model_, &zarn::sfx::ActiveAudioListModel::isPinnedChanged);
    // The signal is declared in QML and has no C++ member to point to, so the spy needs the
    // signature string.
    QSignalSpy seeks(list_, SIGNAL(setPosition(int, double)));

    QQuickItem* centre = FindItem(Row(7), "centre");
    ASSERT_TRUE(centre);
    // A click halfway along the area should seek to half of the track, which is the 0.5 read back
    // below.
    Click(centre, QPointF(centre->width() / 2, centre->height() / 2));
    const QModelIndex thunder = model_.index(0);
    // The role is given as a number here, so a change in the model's role numbering fails this
    // test. Role 262 returns the position as a fraction, and 264 further down the pinned flag.
    EXPECT_DOUBLE_EQ(model_.data(thunder, 262).toDouble(), 0.5);
    ASSERT_EQ(seeks.size(), 1);
    // The list's signal carries the player id, 7, and not the row number, which is 0.
    EXPECT_EQ(seeks[0][0].toInt(), 7);
    EXPECT_DOUBLE_EQ(seeks[0][1].toDouble(), 0.5);

    Click(FindItem(Row(7), "pinArea"));
    EXPECT_TRUE(model_.data(thunder, 264).toBool());
    ASSERT_EQ(pins.size(), 1);
    EXPECT_EQ(pins[0][0].toULongLong(), 7u);

    // Gathers the roles of every dataChanged signal in order. One seek and one pin must give
    // exactly 262 and 264, both on the same row, so an additional write or a write to another row
    // fails.
    QList<int> writtenRoles;
    for (const QList<QVariant>& change : changes) {
        EXPECT_EQ(change[0].toModelIndex(), thunder);
        for (int role : change[2].value<QList<int>>()) writtenRoles << role;
    }
    EXPECT_EQ(writtenRoles, (QList<int>{262, 264}));
}

}  // namespace

#include "sfx_owner_contract_test.moc"
