/*
 * Runs the sound-effects window, where the operator adds audio files, makes, edits and deletes
 * instances, and listens to them. Each action looks the instance up afresh in the change log by
 * its event id, makes its edit through the edit controller and then calls Refresh, which rebuilds
 * both lists. A second window, made on first use and then kept, collects an instance's values and
 * sends them back as requests. Sounds being tried out are kept as mixer voices by event id, and a
 * timer that runs only while there are some tells the window when they end.
 */
#include "musical_ui/controllers/Sources/sfx_manager_controller.h"

#include <QQuickItem>
#include <QStandardItemModel>
#include <QTimer>
#include <QWindow>
#include <exception>
#include <iostream>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/show_sfx_files.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun2/effect_audio.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "midi/Sources/platform/clock.h"
#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/sfx_file_copy.h"
#include "player_core/Sources/interface/interface.h"
#include "sfx/Sources/cross_platform/sfx_manifest.h"

namespace zarn::qt {
namespace {

const QUrl kSfxManagerUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/zarn_ui/qml/SfxManagerTool.qml"));
const QUrl kInstanceToolUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/zarn_ui/qml/StandaloneSfxTool.qml"));
constexpr const char* kSfxTitle = "Sound Effects";

// Both enums start at the same number. They belong to separate models, so a role has meaning only
// together with its own model.
enum SourceRole { kSourceIdRole = Qt::UserRole + 1, kSourceNameRole };
enum InstanceRole { kInstanceIdRole = Qt::UserRole + 1, kInstanceSummaryRole, kInstanceReadyRole };

std::unique_ptr<QStandardItemModel> MakeRoleModel(const QHash<int, QByteArray>& roles) {
    auto model = std::make_unique<QStandardItemModel>();
    model->setItemRoleNames(roles);
    return model;
}

// The stock effects, when their manifest is installed; a damaged manifest
// is the sound-effect library's to report, and lists nothing here.
std::vector<std::pair<std::string, std::string>> StockEffects() {
    std::vector<std::pair<std::string, std::string>> effects;
    try {
        const sfx::SfxManifest manifest;
        if (!manifest.Found()) return effects;
        for (const auto& list : {manifest.SoundEffects(), manifest.AmbientEffects()}) {
            for (size_t i = 0; i < list.Count(); ++i) {
                const std::string id = list.Get(i);
                // An effect without a display name in the manifest is listed under its id.
                effects.emplace_back(id, manifest.displayName(id).value_or(id));
            }
        }
    } catch (const std::exception& failure) {
        std::cerr << "The stock sound effects are not listed: " << failure.what() << std::endl;
    }
    return effects;
}

// Returns copies, so the shared lock is released before a caller goes on to edit or draw. An
// instance found this way is a snapshot and may be gone from the change log later.
std::vector<CL::Sfx> ShowInstances() {
    std::vector<CL::Sfx> copies;
    try {
        const ActiveChangeLogShared lock;
        for (const auto& effect : lock.Get().GetSoundEffects()) copies.push_back(*effect);
    } catch (const std::exception&) {
        // No change log: no instances.
    }
    return copies;
}

// Packs the arguments by position, so their order must match the fields of SfxToolRequest.
// Neighbours of the same type, such as volume and pan or the two fades, would swap without a
// compile error.
SfxToolRequest Request(QString name, QString outputPath, int outputPathIndex, QString effectId, int effectIdIndex,
                       double volume, double pan, int reverb, int fadeIn, int fadeOut, int repeats) {
    return {std::move(name), std::move(outputPath), outputPathIndex, std::move(effectId), effectIdIndex, volume,
            pan, reverb, fadeIn, fadeOut, repeats};
}

}  // namespace

SfxManagerController::SfxManagerController(QQmlApplicationEngine* engine_, std::shared_ptr<Interface> player_,
                                           EditController* editController_, std::string showFolder_,
                                           QObject* parent)
    : QmlController(engine_, kSfxManagerUrl, ManagerParentItem(parent), true,
                    {{QStringLiteral("modality"), static_cast<int>(Qt::ApplicationModal)}}),
      player(std::move(player_)),
      editController(editController_),
      showFolder(std::move(showFolder_)),
      sources(MakeRoleModel({{kSourceIdRole, "sfxid"}, {kSourceNameRole, "displayname"}})),
      instances(MakeRoleModel({{kInstanceIdRole, "eventId"}, {kInstanceSummaryRole, "summary"}, {kInstanceReadyRole, "isReady"}})),
      auditionPoll(std::make_unique<QTimer>()) {
    // The models are filled before the window gets them, so the lists have their rows from the
    // start.
    Refresh();
    // The timer is only prepared here; playing an instance starts it, and the poll stops it once
    // nothing is left to watch.
    auditionPoll->setInterval(100);
    connect(auditionPoll.get(), &QTimer::timeout, this, &SfxManagerController::PollAuditions_);
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    qmlObject->setProperty("availableSoundEffectsModel", QVariant::fromValue(static_cast<QObject*>(sources.get())));
    qmlObject->setProperty("soundEffectInstancesModel", QVariant::fromValue(static_cast<QObject*>(instances.get())));
    ConnectByName(qmlObject, SIGNAL(addSoundEffectInstanceClicked(QString)), this, SLOT(onCreateClicked_(QString)));
    ConnectByName(qmlObject, SIGNAL(editSoundEffectInstanceClicked(QString)), this, SLOT(onEditClicked_(QString)));
    ConnectByName(qmlObject, SIGNAL(deleteSoundEffectInstanceClicked(QString)), this,
                  SLOT(onDeleteClicked_(QString)));
    ConnectByName(qmlObject, SIGNAL(addFileChosen(QUrl)), this, SLOT(onAddFileChosen_(QUrl)));
    ConnectByName(qmlObject, SIGNAL(playSfx(QString)), this, SLOT(onPlay_(QString)));
    ConnectByName(qmlObject, SIGNAL(stopSfx(QString)), this, SLOT(onStop_(QString)));
    ConnectByName(qmlObject, SIGNAL(requestClose()), this, SLOT(onRequestClose_()));
    // Tells the window at once whether the output is silent, before anything is played.
    ShowOutputSilence_();
}

SfxManagerController::~SfxManagerController() {
    // The loop runs over a copy, because onStop_ erases the entry from the map that would
    // otherwise be walked.
    for (const auto& [id, voice] : std::map<QString, std::uint64_t>(auditions)) onStop_(id);
    // The instance window sits under this window and shows the same source model, so it goes
    // before either of them.
    instanceTool.reset();
    // The window may still paint the lists until its deferred deletion.
    if (qmlObject) {
        qmlObject->setProperty("availableSoundEffectsModel", QVariant());
        qmlObject->setProperty("soundEffectInstancesModel", QVariant());
    }
    // The window goes last, since the lines above still set properties on it.
    DeleteQmlObject();
}

namespace {

// Rows are changed in place, added whole or removed at the end, so the lists
// keep their current rows across an edit and a new row never shows empty.
void SetModelRows(QStandardItemModel& model, const std::vector<std::map<int, QVariant>>& rows) {
    const int count = static_cast<int>(rows.size());
    for (int row = 0; row < count; ++row) {
        // With five rows present and three wanted, rows 0 to 2 are overwritten and the two from
        // row 3 on are removed. A role missing from the new data would keep its old value in a
        // reused row, so each row has to carry the full set of roles.
        QStandardItem* item = row < model.rowCount() ? model.item(row) : new QStandardItem;
        for (const auto& [role, value] : rows[static_cast<size_t>(row)]) item->setData(value, role);
        if (row >= model.rowCount()) model.appendRow(item);
    }
    if (model.rowCount() > count) model.removeRows(count, model.rowCount() - count);
}

}  // namespace

// Rebuilds both lists from the show folder, the stock manifest and the change log. The sources
// must be set first, because the ready flag of each instance is found by searching them.
void SfxManagerController::Refresh() {
    std::vector<std::map<int, QVariant>> files;
    // The show's own files come before the stock effects. SourceRow_ returns the first match, so a
    // show file hides a stock effect with the same id.
    for (const std::string& id : CL::ListShowSfxFiles(showFolder)) {
        files.push_back({{kSourceIdRole, QString::fromStdString(id)}, {kSourceNameRole, QString::fromStdString(id)}});
    }
    for (const auto& [id, name] : StockEffects()) {
        files.push_back({{kSourceIdRole, QString::fromStdString(id)}, {kSourceNameRole, QString::fromStdString(name)}});
    }
    SetModelRows(*sources, files);
    std::vector<std::map<int, QVariant>> rows;
    for (const CL::Sfx& stored : ShowInstances()) {
        const CL::SfxProperties properties = stored.sfx_properties();
        rows.push_back({{kInstanceIdRole, QString::fromStdString(stored.EventId())},
                        {kInstanceSummaryRole, InstanceSummary(properties)},
                        {kInstanceReadyRole, SourceRow_(QString::fromStdString(properties.effectId())) >= 0}});
    }
    SetModelRows(*instances, rows);
}

// Gives the first row with this id, or -1, which serves both as "not ready" and as "no row
// selected" in the instance tool.
int SfxManagerController::SourceRow_(const QString& effectId) const {
    for (int row = 0; row < sources->rowCount(); ++row) {
        if (sources->item(row)->data(kSourceIdRole).toString() == effectId) return row;
    }
    return -1;
}

// Searches fresh copies on each call, so an id from an outdated row gives an empty result instead
// of a stale instance.
std::optional<CL::Sfx> SfxManagerController::StoredInstance_(const QString& eventId) const {
    for (const CL::Sfx& effect : ShowInstances()) {
        if (QString::fromStdString(effect.EventId()) == eventId) return effect;
    }
    return std::nullopt;
}

// Opens the instance window for a new instance of effectId, or for the edited one when that is
// given. The window is created and connected only once, so each opening has to set the values over
// those left from the last use.
void SfxManagerController::OpenTool_(const QString& effectId, const CL::Sfx* edited) {
    if (!instanceTool) {
        instanceTool = std::make_unique<QmlController>(engine, kInstanceToolUrl, ManagerParentItem(qmlObject), true,
                                                       QVariantMap{});
        QObject* tool = instanceTool->GetQmlObject();
        // A failed load is dropped, so the next click tries to create the window again.
        if (!tool) {
            instanceTool.reset();
            emit error("The instance tool could not be opened.", kSfxTitle);
            return;
        }
        MakeTransientFor(tool, qmlObject);
        tool->setProperty("effectModel", QVariant::fromValue(static_cast<QObject*>(sources.get())));
        ConnectByName(tool,
                      SIGNAL(createRequest(QString, QString, int, QString, int, double, double, int, int, int, int)),
                      this, SLOT(onCreateRequest_(QString, QString, int, QString, int, double, double, int, int, int, int)));
        ConnectByName(tool,
                      SIGNAL(changeRequest(QString, QString, int, QString, int, double, double, int, int, int, int)),
                      this, SLOT(onChangeRequest_(QString, QString, int, QString, int, double, double, int, int, int, int)));
    }
    QObject* tool = instanceTool->GetQmlObject();
    tool->setProperty("isEdit", edited != nullptr);
    // For a new instance this is a preview of the next id. The id that is stored is asked for
    // again when the create request is carried out.
    tool->setProperty("eventId", edited ? QString::fromStdString(edited->EventId())
                                        : QString::fromStdString(player->GetChangeLogEditor()->PreviewNextSfxEventId()));
    // A later change request goes to this id. It is cleared for a new instance, so it cannot point
    // to one edited earlier.
    editedEventId = edited ? QString::fromStdString(edited->EventId()) : QString();
    if (edited) {
        const CL::SfxProperties properties = edited->sfx_properties();
        // The row is -1 when the instance's file is no longer listed. The preset does not contain
        // the row, so it is set separately.
        tool->setProperty("effectIdIndex", SourceRow_(QString::fromStdString(properties.effectId())));
        const QVariantMap preset = ToolPresetOf(properties);
        // The preset's keys are the property names of the QML tool, so a renamed property there
        // must be renamed in ToolPresetOf as well.
        for (auto it = preset.begin(); it != preset.end(); ++it) tool->setProperty(it.key().toUtf8(), it.value());
    } else {
        // A new instance starts from the tool's defaults, named after its file.
        tool->setProperty("isNameDirty", false);
        tool->setProperty("effectIdIndex", SourceRow_(effectId));
        tool->setProperty("volume", 1.0);
        tool->setProperty("pan", 50.0);
        tool->setProperty("fadeIn", QString());
        tool->setProperty("fadeOut", QString());
        tool->setProperty("loop", false);
    }
    instanceTool->SetVisible(true);
}

void SfxManagerController::onCreateClicked_(QString effectId) {
    if (effectId.isEmpty()) return;
    OpenTool_(effectId, nullptr);
}

void SfxManagerController::onEditClicked_(QString eventId) {
    const std::optional<CL::Sfx> stored = StoredInstance_(eventId);
    // The pointer leads to a local copy. That is enough, since OpenTool_ reads it only during the
    // call and keeps just the id.
    if (stored) OpenTool_(QString(), &*stored);
}

// Nothing happens when the instance is already gone or there is no edit controller. Cues made from
// the instance hold their own properties, and this slot does not touch them.
void SfxManagerController::onDeleteClicked_(QString eventId) {
    const std::optional<CL::Sfx> stored = StoredInstance_(eventId);
    if (!stored || !editController) return;
    editController->EditShowSoundEffects([&](CL::Editor& editor) { editor.DeleteSoundEffect(*stored); });
    Refresh();
}

// Shared end of the create and change requests. The values are converted first, so a refused
// request ends with a message before the change log is touched.
void SfxManagerController::ApplyRequest_(const SfxToolRequest& request, bool change) {
    if (!editController) return;
    CL::SfxProperties properties;
    try {
        properties = PropertiesOfRequest(request);
    } catch (const std::exception& refusal) {
        emit error(std::string("The instance was not ") + (change ? "changed" : "made") + ": " + refusal.what(),
                   kSfxTitle);
        return;
    }
    if (change) {
        // The instance is looked up again by id, because it may have been deleted while the tool
        // was open.
        const std::optional<CL::Sfx> stored = StoredInstance_(editedEventId);
        if (!stored) {
            emit error("The instance was not changed: it is no longer in the change log.", kSfxTitle);
            return;
        }
        editController->EditShowSoundEffects(
            [&](CL::Editor& editor) { editor.EditSoundEffectSFXPropertyValues(*stored, properties); });
    } else {
        editController->EditShowSoundEffects([&](CL::Editor& editor) {
            // The instance is stored at tick 0. Its id suffix is taken from the same editor that
            // adds it, inside the edit, and not from the preview shown in the tool.
            editor.AddSoundEffect(CL::Sfx(0, "sfx." + editor.GetNextSfxEventIdSuffix(), properties));
        });
    }
    // Brings the new or changed row into the list; the existing rows are updated in place.
    Refresh();
}

void SfxManagerController::onCreateRequest_(QString name, QString outputPath, int outputPathIndex, QString effectId,
                                            int effectIdIndex, double volume, double pan, int reverb, int fadeIn,
                                            int fadeOut, int repeats) {
    ApplyRequest_(Request(name, outputPath, outputPathIndex, effectId, effectIdIndex, volume, pan, reverb, fadeIn,
                          fadeOut, repeats),
                  false);
}

void SfxManagerController::onChangeRequest_(QString name, QString outputPath, int outputPathIndex, QString effectId,
                                            int effectIdIndex, double volume, double pan, int reverb, int fadeIn,
                                            int fadeOut, int repeats) {
    ApplyRequest_(Request(name, outputPath, outputPathIndex, effectId, effectIdIndex, volume, pan, reverb, fadeIn,
                          fadeOut, repeats),
                  true);
}

// Returns the new effect id, or nothing after the failure has been reported through the error
// signal, so a caller needs no message of its own.
std::optional<QString> SfxManagerController::AddFile(const QString& path) {
    try {
        const std::string id = CopyAudioIntoShow(path.toStdString(), showFolder);
        // An instance or cue that names this file plays it from now on.
        if (auto* engine2 = dynamic_cast<Ke2AudioInterface*>(player.get())) engine2->ReloadShowSfx();
        // This can also make existing instances ready: if one names a missing "door.wav" and a
        // file of that name is added, the copy gets exactly that name and the row finds its
        // source.
        Refresh();
        return QString::fromStdString(id);
    } catch (const std::exception& failure) {
        emit error(PlainTextForDialog(failure.what()), "Sound Effect Not Added");
        return std::nullopt;
    }
}

void SfxManagerController::onAddFileChosen_(QUrl file) {
    // A URL that is not a local file is passed on as its full text, and a failure message then
    // names it in that form.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty()) return;
    AddFile(path);
}

// Decodes the instance's file and starts it on the mixer as a new voice. Each way out without
// sound announces the end, so the window does not go on showing the instance as playing.
void SfxManagerController::onPlay_(QString eventId) {
    auto* engine2 = dynamic_cast<Ke2AudioInterface*>(player.get());
    const std::optional<CL::Sfx> stored = StoredInstance_(eventId);
    // With no output nothing can be heard: the window says so, and the
    // button is play again at once.
    if (!engine2 || !engine2->ShowEffectMixer() || !stored || ShowOutputSilence_()) {
        AnnounceFinished_(eventId);
        return;
    }
    const CL::SfxProperties properties = stored->sfx_properties();
    try {
        ke2::EffectPlayback playback;
        // The file is decoded on each play, so a replaced file is heard at once. This happens
        // before the mixer is touched, and a failure starts no voice.
        playback.audio = ke2::DecodeEffectAudio(CL::ShowSfxFilePath(showFolder, properties.effectId()));
        playback.volume = properties.volume();
        playback.pan = properties.pan();
        playback.fadeInMs = properties.fadeInMs();
        playback.fadeOutMs = properties.fadeOutMs();
        playback.repeats = properties.repeats();
        // An earlier voice of the same instance is stopped before its number is overwritten;
        // otherwise it would sound on with nothing left here to stop it.
        onStop_(eventId);
        auditions[eventId] = engine2->ShowEffectMixer()->Start(std::move(playback), midi_platform::NowNs());
        auditionPoll->start();
    } catch (const std::exception& failure) {
        AnnounceFinished_(eventId);
        emit error(PlainTextForDialog("\"" + properties.effectId() + "\" does not play: " + failure.what()),
                   "Sound Effect Not Played");
    }
}

// Unknown ids are ignored, so stopping twice does no harm. The entry is removed even when there is
// no mixer. No end is announced here, and the timer is left to the next poll, which stops it if
// the map is empty.
void SfxManagerController::onStop_(QString eventId) {
    const auto found = auditions.find(eventId);
    if (found == auditions.end()) return;
    if (auto* engine2 = dynamic_cast<Ke2AudioInterface*>(player.get()); engine2 && engine2->ShowEffectMixer()) {
        engine2->ShowEffectMixer()->Stop(found->second, midi_platform::NowNs());
    }
    auditions.erase(found);
}

// Checks each voice against one common time and drops those that no longer sound. Without a mixer
// every entry counts as finished, so the window is not left waiting.
void SfxManagerController::PollAuditions_() {
    auto* engine2 = dynamic_cast<Ke2AudioInterface*>(player.get());
    ke2::EffectMixer* mixer = engine2 ? engine2->ShowEffectMixer() : nullptr;
    const std::int64_t now = midi_platform::NowNs();
    for (auto it = auditions.begin(); it != auditions.end();) {
        if (mixer && mixer->Sounding(it->second, now)) {
            ++it;
            continue;
        }
        if (mixer) mixer->DropUnheard(it->second);
        // The id is copied first, because erasing the entry destroys the key. The erase returns
        // the next entry, which keeps the loop valid.
        const QString id = it->first;
        it = auditions.erase(it);
        AnnounceFinished_(id);
    }
    if (auditions.empty()) auditionPoll->stop();
}

// Returns true when there is a reason why nothing can be heard. The window gets the text either
// way, so an empty reason clears an earlier one.
bool SfxManagerController::ShowOutputSilence_() {
    const std::string reason = ke2::OutputSilenceReason();
    if (qmlObject) qmlObject->setProperty("silentOutputReason", QString::fromStdString(reason));
    return !reason.empty();
}

void SfxManagerController::AnnounceFinished_(const QString& eventId) {
    // Queued: the window counts a sound as playing only after its play
    // request returns, so a refusal said during it would come too early.
    if (qmlObject) QMetaObject::invokeMethod(qmlObject, "sfxFinished", Qt::QueuedConnection, Q_ARG(QString, eventId));
}

void SfxManagerController::onRequestClose_() {
    // Goes over a copy, as in the destructor, because each stop erases its entry. The sounds end
    // before the signal goes out, so none plays on after the close.
    for (const auto& [id, voice] : std::map<QString, std::uint64_t>(auditions)) onStop_(id);
    emit closed();
}

}  // namespace zarn::qt
