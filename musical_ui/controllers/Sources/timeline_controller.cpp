#include "musical_ui/controllers/Sources/timeline_controller.h"

#include <QDebug>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/keys/keys.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "core/Sources/timeline/timeline.h"
#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {
int ToPixels(double ticks) { return static_cast<int>(ticks / TimelineController::kTicksPerPixel); }

QString TempoLabel(const TL::Tempo& tempo) {
    char text[32];
    std::snprintf(text, sizeof text, " %.2f", tempo.bpm(24));
    return QString::fromLatin1(text);
}

QString MeterLabel(const TL::Meter& meter) {
    return QStringLiteral(" %1/%2").arg(unsigned{meter.numerator()}).arg(unsigned{meter.denominator()});
}
}  // namespace

TimelineController::TimelineController(QQuickItem* timeline, QQmlApplicationEngine* engine_,
                                       std::shared_ptr<Interface> player_, std::shared_ptr<EditModel> editModel_,
                                       bool showAudioFadeRegion, bool oscEnabled_)
    : QmlController(timeline, engine_), player(std::move(player_)), editModel(std::move(editModel_)),
      oscEnabled(oscEnabled_) {
    followPause.setSingleShot(true);
    connect(&followPause, &QTimer::timeout, this, [this] {
        viewStartConnection = connect(this, SIGNAL(SetViewStart_(int)), qmlObject, SIGNAL(setViewStart(int)));
    });
    Connect_(showAudioFadeRegion);
}

TimelineController::~TimelineController() {
    playheadItem = nullptr;
    notify::callbackDispatcher.RemoveCallbacksForTarget(this);
    barRuler.reset();
    editModel.reset();
    followPause.stop();
    disconnect(viewStartConnection);
    regionItems.clear();
    caesuraItems.clear();
    markerItems.clear();
    keyItems.clear();
    tempoItems.clear();
    meterItems.clear();
    glyphItems.clear();
    player.reset();
}

QQuickItem* TimelineController::ReadItem(const char* name) const {
    return qmlObject->property(name).value<QQuickItem*>();
}

void TimelineController::Connect_(bool showAudioFadeRegion) {
    if (!ConnectByName(qmlObject, SIGNAL(timelineScaleChanged(double, bool)), this,
                       SLOT(ViewScaleChanged_(double, bool))) ||
        !ConnectByName(qmlObject, SIGNAL(timelineClicked(int)), this, SLOT(TimelineClicked_(int)))) {
        qWarning() << "TimeLine.qml: the view lacks timelineScaleChanged or timelineClicked";
    }
    viewStartConnection = connect(this, SIGNAL(SetViewStart_(int)), qmlObject, SIGNAL(setViewStart(int)));
    if (!viewStartConnection) qWarning() << "TimeLine.qml: the view lacks setViewStart(int)";
    keyMarkersBar = ReadItem("keyMarkersBar");
    tempoMarkersBar = ReadItem("tempoMarkersBar");
    meterMarkersBar = ReadItem("meterMarkersBar");
    markersBar = ReadItem("markersBar");
    editsBar = ReadItem("editsBar");
    effectBar = ReadItem("effectBar");
    barsRegion = ReadItem("barsRegion");
    playheadItem = ReadItem("playheadItem");
    barRuler = std::make_unique<BarsBeatsViewController>(barsRegion, kTicksPerPixel, engine, editModel.get(),
                                                         showAudioFadeRegion);
    notify::callbackDispatcher.AddCallback(this, notify::names::editControllerMarkerListSelected, [this](void* datum) {
        const auto* selection = static_cast<const MarkerListSelection*>(datum);
        if (!selection || selection->playing) return;
        const int tick = static_cast<int>(selection->tick);
        SetPlayhead(tick);
        if (tick < GetViewStartTick() || tick > GetViewEndTick()) ShowPicked(ToPixels(tick));
    });
}

void TimelineController::ApplyViewScale(double scale) {
    viewScale = scale;
    qmlObject->setProperty("viewScale", scale);
}

void TimelineController::SetBaseWidth(uint32_t ticks) {
    qmlObject->setProperty("baseWidth", ticks / kTicksPerPixel + 200);
}

void TimelineController::LoadSong(const std::string& songNumber) {
    // A selection is a stretch of the song it was made on: on another song
    // (or show) it would mark unrelated bars, even bars that song lacks, and
    // the edit tools would open on them. A reload of the same song keeps it.
    const bool newSong = shownSong != songNumber;
    if (newSong) qmlObject->setProperty("selectionActive", false);
    shownSong = songNumber;
    ApplyViewScale(1.0);
    editModel->currentSongNumber = songNumber;
    editModel->showManager->SelectSongLogForEditing(songNumber);
    editModel->RefreshBarsBeats();
    SetBaseWidth(std::max(player->GetSongLength(songNumber), player->GetSongAudioEndTick(songNumber)));
    Rebuild(true);
    if (newSong) ShowSongStart_();
}

void TimelineController::ShowSongStart_() {
    // The old song's scroll would cut the new song's first labels (its key
    // and meter at bar 0), and the playhead at bar 1 would not scroll them
    // back: a new song shows from its start, unless its playhead is already
    // past the first view. Set directly: a paused following must not keep
    // the old song's place.
    QMetaObject::invokeMethod(qmlObject, "setViewStart", Q_ARG(int, 0));
    const int playhead = static_cast<int>(player->GetTickIndex());
    if (playhead > GetViewEndTick()) QMetaObject::invokeMethod(qmlObject, "setViewStart", Q_ARG(int, ToPixels(playhead)));
}

void TimelineController::ClearItems() {
    regionItems.clear();
    caesuraItems.clear();
    markerItems.clear();
    keyItems.clear();
    tempoItems.clear();
    meterItems.clear();
    glyphItems.clear();
    barRuler->Rebuild();
}

void TimelineController::Rebuild(bool initializing) {
    ClearItems();
    ApplyViewScale(viewScale);
    CreateItems();
    ForEachEventItem([this](ZarnEventController* item) { ConnectEventItem(item); });
    UpdateMarkerLabels();
    ViewScaleChanged_(viewScale, initializing);
}

void TimelineController::CreateItems() {
    const CL::SongLog* log = player->GetSongLog();
    const TL::Timeline timeline = player->GetTimeline();
    auto region = [this](const cmn::ZarnEvent& event, int colorKey, QQuickItem* row) {
        regionItems.push_back(std::make_unique<TimeRegionController>(
            &event, true, ToPixels(event.start()), ToPixels(static_cast<double>(event.end()) - event.start()),
            colorKey, engine, row));
    };
    auto regions = [&](const auto& sequence, int colorKey, QQuickItem* row) {
        for (const auto& event : sequence) region(event, colorKey, row);
    };
    auto labels = [this](auto& list, QQuickItem* row, const auto& sequence, auto text) {
        for (const auto& value : sequence)
            list.push_back(std::make_unique<TimeLineMarkerController>(nullptr, false, text(value),
                                                                      ToPixels(value.abs_time()), engine, row));
    };
    if (log) {
        regions(log->GetFermatas(), 1, editsBar);
        regions(log->GetVamps(), 3, editsBar);
        regions(log->GetCuts(), 0, editsBar);
        regions(log->GetRepeats(), 2, editsBar);
        for (const CL::Caesura& caesura : log->GetDisplayCaesurasRef())
            caesuraItems.push_back(std::make_unique<TimeLineCaesuraController>(
                &caesura, true, ToPixels(caesura.abs_time()), engine, editsBar));
        for (const auto& marker : log->GetMarkers())
            markerItems.push_back(std::make_unique<TimeLineMarkerController>(
                &marker, true, " " + QString::fromStdString(marker.value()), ToPixels(marker.abs_time()), engine,
                markersBar));
    }
    labels(keyItems, keyMarkersBar, timeline.GetKeys(), [](const TL::Key& key) {
        return " " + QString::fromStdString(Keys::keyNameFromSig(key.mode(), key.sharps()));
    });
    if (log) regions(log->GetTranspositions(), 5, keyMarkersBar);
    labels(tempoItems, tempoMarkersBar, timeline.GetTempos(), TempoLabel);
    labels(meterItems, meterMarkersBar, timeline.GetMeters(), MeterLabel);
    if (log) {
        regions(log->GetClicks(), 6, meterMarkersBar);
        regions(log->GetTempoScales(), 4, tempoMarkersBar);
        for (const auto& osc : log->GetOscs())
            glyphItems.push_back(std::make_unique<TimeLineGlyphController>(
                &osc, true, ToPixels(osc.abs_time()), engine, effectBar, QStringLiteral("qrc:/images/lan.svg"),
                oscEnabled));
        // The show's sound effects share the lane: ambient regions under the cues.
        regions(log->GetSfxAmbients(), 7, effectBar);
        for (const auto& sfx : log->GetSfxs())
            glyphItems.push_back(std::make_unique<TimeLineGlyphController>(
                &sfx, true, ToPixels(sfx.abs_time()), engine, effectBar, QStringLiteral("qrc:/images/sfx.svg"), true));
    }
}

template <class F>
void TimelineController::ForEachEventItem(F f) {
    for (auto& item : regionItems) f(item.get());
    for (auto& item : caesuraItems) f(item.get());
    for (auto& item : markerItems) f(item.get());
    for (auto& item : glyphItems) f(item.get());
}

void TimelineController::ConnectEventItem(ZarnEventController* item) {
    connect(item, &ZarnEventController::SelectedSignal, this, &TimelineController::onEditRegionSelected);
    connect(item, &ZarnEventController::DoubleClickedSignal, this, &TimelineController::onEditRegionDoubleClicked);
    connect(item, &ZarnEventController::DraggedSignal, this, &TimelineController::onEditRegionDragged);
}

int TimelineController::GetViewStartTick() const {
    return qmlObject->property("viewStart").toInt() * static_cast<int>(kTicksPerPixel);
}

int TimelineController::GetViewEndTick() const {
    return qmlObject->property("viewEnd").toInt() * static_cast<int>(kTicksPerPixel);
}

void TimelineController::SetPlayhead(int tick) {
    if (!playheadItem) return;
    playheadItem->setProperty("basePos", (tick - 8) / kTicksPerPixel);
    if (tick < GetViewStartTick() || tick > GetViewEndTick()) emit SetViewStart_(ToPixels(tick));
}

void TimelineController::TimelineClicked_(int pos) {
    emit timelineClicked();
    uint32_t t = static_cast<uint32_t>(pos * kTicksPerPixel);
    t = std::min(t, player->GetSongLength(player->GetCurrentSongNumber()));
    const uint32_t target = editModel->barsBeats ? editModel->barsBeats->NearestPosition(t) : 0;
    player->Seek(target);
}

void TimelineController::ViewScaleChanged_(double val, bool) {
    viewScale = val;
    for (auto& item : regionItems) emit item->SetViewScale(val);
    for (auto& item : caesuraItems) item->SetItemViewScale(val);
    for (auto* list : {&markerItems, &keyItems, &tempoItems, &meterItems})
        for (auto& item : *list) item->SetItemViewScale(val);
    for (auto& item : glyphItems) item->SetItemViewScale(val);
    UpdateMarkerLabels();
    if (playheadItem) playheadItem->setProperty("viewScale", val);
    barRuler->SetViewScale(val, false);
    emit SetViewStart_(ToPixels(GetViewStartTick()));
}

void TimelineController::UpdateMarkerLabels() {
    // Each row thins its own labels: a label shows only where it ends more
    // than 10 px before the next one begins; the last keeps its state.
    for (auto* list : {&markerItems, &keyItems, &tempoItems, &meterItems}) {
        for (size_t i = 0; i + 1 < list->size(); ++i) {
            TimeLineMarkerController* item = (*list)[i].get();
            if (!item->GetQmlObject()) continue;
            const int next = (*list)[i + 1]->GetQmlObject() ? (*list)[i + 1]->GetX() : 0;
            item->SetViewProperty("visibleLabel", item->GetRight() + 10 < next);
        }
    }
}

void TimelineController::PauseViewFollowing(int milliseconds) {
    // A pause already running (no connection left) is neither extended nor
    // shortened.
    if (!disconnect(viewStartConnection)) return;
    viewStartConnection = {};
    followPause.start(milliseconds);
}

void TimelineController::onEditRegionSelected(const cmn::ZarnEvent* event) {
    ForEachEventItem([event](ZarnEventController* item) { item->SetSelected(item->GetEvent() == event); });
    emit EditSelectedSignal(event);
}

void TimelineController::SelectEventItem(const EventInfoItem& row) {
    bool found = false;
    ForEachEventItem([this, &row, &found](ZarnEventController* item) {
        const bool equal = item->GetEvent() && MakeEventInfoItem(*item->GetEvent()) == row;
        item->SetSelected(equal);
        if (equal) {
            found = true;
            emit SetViewStart_(static_cast<int>(row.startTick / kTicksPerPixel));
        }
    });
    if (found) ShowPicked(static_cast<int>(row.startTick / kTicksPerPixel));
}

void TimelineController::ShowPicked(int unscaledX) {
    // Picking a row in a list pauses the following first (so that the
    // playhead does not pull the view away from the pick), which swallows the
    // scroll to the pick itself: what the operator picked is shown all the
    // same.
    if (!viewStartConnection && qmlObject) QMetaObject::invokeMethod(qmlObject, "setViewStart", Q_ARG(int, unscaledX));
}

void TimelineController::SelectMarkerItem(const MarkerInfoItem& row) {
    for (auto& item : markerItems) {
        const cmn::ZarnEvent* marker = item->GetEvent();
        const MarkerInfoItem markerRow = marker ? MakeMarkerInfoItem(*marker) : MarkerInfoItem{};
        item->SetSelected(marker && markerRow.name == row.name && markerRow.tick == row.tick);
    }
}

void TimelineController::onEditRegionDoubleClicked() { emit EditDoubleClickedSignal(); }

void TimelineController::onEditRegionDragged(const cmn::ZarnEvent* event, int start, int end, bool adjustLeft,
                                             bool adjustRight) {
    emit EditDraggedSignal(event, static_cast<int>(start * kTicksPerPixel), static_cast<int>(end * kTicksPerPixel),
                           adjustLeft, adjustRight);
    PauseViewFollowing(100);
}

}  // namespace zarn::qt
