/*
 * Lets the operator place or change a sound-effect cue, either at one point or over a range of
 * bars. The constructor copies the show's instances out of the change log and lists them for the
 * window. Opening the tool fills in the bars, beats and chosen instance; a request from the window
 * then comes back as text and an instance id, which are resolved to ticks and properties before an
 * event is added or changed. Whether the tool is ranged is fixed at construction and decides the
 * event type and whether the end inputs count.
 */
#include "musical_ui/controllers/Sources/sfx_cue_tool_controller.h"

#include <QStandardItemModel>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

const QUrl kCueToolUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/SfxCueTool.qml");
enum CueToolRole { kCueInstanceId = Qt::UserRole + 1, kCueInstanceText };

}  // namespace

// The event code settles the mode for the tool's whole life: the ambient code makes it ranged, and
// other codes make a cue with a single position. The instance list is read once here, so effects
// added to the show later do not appear in a tool that is already made.
SfxCueToolController::SfxCueToolController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                           EditController* editController_, QObject* parent, unsigned char code)
    : EditToolController(engine_, kCueToolUrl, editController_, std::move(player_), code, parent, true),
      ranged(code == CL::SfxAmbient::evt_code),
      instanceModel(std::make_unique<QStandardItemModel>()) {
    instanceModel->setItemRoleNames({{kCueInstanceId, "sfxid"}, {kCueInstanceText, "displayname"}});
    try {
        // The shared lock lasts only for this block. Ids and properties are copied into the list,
        // so nothing here points into the change log afterwards.
        const ActiveChangeLogShared lock;
        for (const auto& effect : lock.Get().GetSoundEffects()) {
            instances.push_back({QString::fromStdString(effect->EventId()), effect->sfx_properties()});
        }
    } catch (const std::exception&) {
        // No change log: no instances to choose.
    }
    // Model rows are added in the order of the instances, so row i of the window's list is entry i
    // of the vector. The edit slot relies on this when it sets the row by vector index.
    for (const Instance& instance : instances) {
        auto* item = new QStandardItem;
        item->setData(instance.eventId, kCueInstanceId);
        item->setData(QString::fromStdString(instance.properties.name() + " (" + instance.properties.effectId() + ")"),
                      kCueInstanceText);
        instanceModel->appendRow(item);
    }
    if (!qmlObject) return;
    SetWindowProperty("ranged", ranged);
    SetWindowProperty("instanceModel", QVariant::fromValue(static_cast<QObject*>(instanceModel.get())));
    // Row 0 is chosen at the start, or -1 when there is nothing to choose, which also brings up
    // the problem text below.
    SetWindowProperty("instanceIndex", instances.empty() ? -1 : 0);
    if (instances.empty()) {
        SetWindowProperty("problem", QStringLiteral("The show has no sound-effect instances yet. Make one in Sound "
                                                    "Effects... (menu), from an audio file of the show."));
    }
}

// The model belongs to this class and is destroyed right after this body, so the window has to let
// go of it first.
SfxCueToolController::~SfxCueToolController() {
    if (qmlObject) qmlObject->setProperty("instanceModel", QVariant());
}

// The signal and slot signatures are matched as text at run time, so a change to a slot's
// parameters must be repeated in these strings and in the QML signal.
void SfxCueToolController::ConnectSignals() {
    if (!qmlObject) return;
    ConnectByName(qmlObject, SIGNAL(createCueRequest(QString, int, QString, int, QString)), this,
                  SLOT(onCreateRequest(QString, int, QString, int, QString)));
    ConnectByName(qmlObject, SIGNAL(changeCueRequest(QString, int, QString, int, QString)), this,
                  SLOT(onChangeRequest(QString, int, QString, int, QString)));
    if (QObject* panel = FindChild("barAndBeatPanel")) {
        ConnectByName(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onInBeatInputUpdateRequest(QVariant)));
        ConnectByName(panel, SIGNAL(outBeatInputUpdateRequest(QVariant)), this,
                      SLOT(onOutBeatInputUpdateRequest(QVariant)));
    }
    ConnectByName(qmlObject, SIGNAL(cueToolClosing()), this, SLOT(onCueToolClosing()));
}

void SfxCueToolController::onToolButtonClicked(TL::BarsBeats start, TL::BarsBeats end) {
    if (!qmlObject) return;
    // A cue without a range gets its start in the end inputs too, so they hold no leftover
    // position.
    SetBarInputs(start, ranged ? end : start);
    SetBeatInputs(start, ranged ? end : start);
    SetWindowProperty("visible", true);
}

// Fills the window from the event before showing it, and takes hold of the event last so that a
// later change request has something to apply to.
void SfxCueToolController::onToolEdit(cmn::ZarnEvent* event) {
    if (!qmlObject || !event) return;
    SetWindowProperty("isEdit", true);
    const TL::BarsBeats start = player->GetBarBeatByTick(event->start());
    const TL::BarsBeats end = player->GetBarBeatByTick(ranged ? event->end() : event->start());
    SetBarInputs(start, end);
    SetBeatInputs(start, end);
    // The instance the cue was made from: the one whose values it holds.
    const CL::SfxProperties held = event->sfx_properties();
    // The first instance with equal properties and an equal name is taken as the source. An
    // instance edited since the cue was made no longer matches, and the row stays -1 with nothing
    // selected.
    int row = -1;
    for (size_t i = 0; i < instances.size(); ++i) {
        if (instances[i].properties == held && instances[i].properties.name() == held.name()) {
            row = static_cast<int>(i);
            break;
        }
    }
    SetWindowProperty("instanceIndex", row);
    // With no instances at all, the constructor's message about making one stays in place.
    if (row < 0 && !instances.empty()) {
        SetWindowProperty("problem", QStringLiteral("This cue plays \"%1\", which is no instance of the show any "
                                                    "more; choose one to play instead.")
                                         .arg(QString::fromStdString(held.name())));
    }
    SetWindowProperty("eventId", QString::fromStdString(event->EventId()));
    SetWindowProperty("visible", true);
    HoldEditedEvent(*event);
}

// The pointer leads into the instance vector, which does not change after construction. An unknown
// or empty choice gives null, and both request slots then do nothing.
const SfxCueToolController::Instance* SfxCueToolController::FindInstance(const QString& eventId) const {
    for (const Instance& instance : instances) {
        if (instance.eventId == eventId) return &instance;
    }
    return nullptr;
}

// The start is resolved first, and if it fails the end is not looked at. Without a range the end
// inputs are ignored and both ticks are the raised start, so first equals second.
std::optional<std::pair<uint32_t, uint32_t>> SfxCueToolController::RequestRange(const QString& inBar, int inBeat,
                                                                                const QString& outBar, int outBeat) {
    const std::optional<uint32_t> start = RequestTick(inBar, inBeat, Side::In);
    if (!start) return std::nullopt;
    if (!ranged) return std::make_pair(RaisedToSongStart(*start), RaisedToSongStart(*start));
    const std::optional<uint32_t> end = RequestTick(outBar, outBeat, Side::Out);
    if (!end) return std::nullopt;
    return std::make_pair(RaisedToSongStart(*start), RaisedToSongStart(*end));
}

void SfxCueToolController::onCreateRequest(QString inBar, int inBeat, QString outBar, int outBeat,
                                           QString instanceId) {
    const Instance* instance = FindInstance(instanceId);
    const auto range = RequestRange(inBar, inBeat, outBar, outBeat);
    if (!instance || !range) return;
    // The new event takes the id that the window currently holds in its eventId property.
    const std::string id = WindowProperty("eventId").toString().toStdString();
    if (ranged) {
        AddEvent(CL::SfxAmbient(range->first, range->second, id, instance->properties));
    } else {
        AddEvent(CL::Sfx(range->first, id, instance->properties));
    }
    emit valuesUpdated();
}

void SfxCueToolController::onChangeRequest(QString inBar, int inBeat, QString outBar, int outBeat,
                                           QString instanceId) {
    const Instance* instance = FindInstance(instanceId);
    const auto range = RequestRange(inBar, inBeat, outBar, outBeat);
    if (!editedEvent || !instance || !range) return;
    const CL::SfxProperties properties = instance->properties;
    // Position and properties change in one call, so the cue gets both together. The cue receives
    // a full copy of the chosen instance's values and keeps no link to the instance.
    ChangeEditedEvent(range->first, range->second,
                      [&properties](cmn::ZarnEvent& cue) { cue.sfx_properties(properties); });
    emit valuesUpdated();
}

void SfxCueToolController::onCueToolClosing() { emit cueToolClosing(); }

}  // namespace zarn::qt
