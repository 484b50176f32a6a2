#pragma once
// Drives the song timeline of the main window (its TimeLine view): one item
// per shown event and per key, tempo and meter change of the current song,
// the bar ruler, the playhead, scrolling, click-to-seek, and the selection,
// double click and drag of event items, passed on to the main window.
// Positions handed to the view are scale-1 pixels of 25 ticks. GUI thread.
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/bars_beats_view_controller.h"
#include "musical_ui/controllers/Sources/event_info_item.h"
#include "musical_ui/controllers/Sources/marker_info_item.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "musical_ui/controllers/Sources/zarn_event_controller.h"

class Interface;

namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

class EditModel;

// Datum of notify::names::editControllerMarkerListSelected.
struct MarkerListSelection {
    uint32_t tick = 0;
    bool playing = false;
};

class TimelineController : public QmlController {
    Q_OBJECT
public:
    static constexpr double kTicksPerPixel = 25.0;

    TimelineController(QQuickItem* timeline, QQmlApplicationEngine* engine, std::shared_ptr<Interface> player,
                       std::shared_ptr<EditModel> editModel, bool showAudioFadeRegion, bool oscEnabled);
    ~TimelineController() override;

    void LoadSong(const std::string& songNumber);
    void SetPlayhead(int tick);
    void Rebuild(bool initializing = false);
    void ClearItems();
    void PauseViewFollowing(int milliseconds);
    // Selects the items whose event-list row equals the row (all five
    // fields) and scrolls to them.
    void SelectEventItem(const EventInfoItem& row);
    // Selects the markers with the row's name and tick; no scrolling.
    void SelectMarkerItem(const MarkerInfoItem& row);

    // Read access for the views' tests and the edit controller.
    const std::vector<std::unique_ptr<TimeRegionController>>& RegionItems() const { return regionItems; }
    const std::vector<std::unique_ptr<TimeLineCaesuraController>>& CaesuraItems() const { return caesuraItems; }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& MarkerItems() const { return markerItems; }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& KeyItems() const { return keyItems; }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& TempoItems() const { return tempoItems; }
    const std::vector<std::unique_ptr<TimeLineMarkerController>>& MeterItems() const { return meterItems; }
    const std::vector<std::unique_ptr<TimeLineGlyphController>>& GlyphItems() const { return glyphItems; }
    const BarsBeatsViewController* BarRuler() const { return barRuler.get(); }
    double ViewScale() const { return viewScale; }
    bool IsFollowingView() const { return static_cast<bool>(viewStartConnection); }

signals:
    void SetViewStart_(int val);
    void EditSelectedSignal(const cmn::ZarnEvent* event);
    void EditDoubleClickedSignal();
    void EditDraggedSignal(const cmn::ZarnEvent* event, int start, int end, bool adjustLeft, bool adjustRight);
    void timelineClicked();

public slots:
    void ViewScaleChanged_(double val, bool initializing);
    void TimelineClicked_(int pos);
    void onEditRegionSelected(const cmn::ZarnEvent* event);
    void onEditRegionDoubleClicked();
    void onEditRegionDragged(const cmn::ZarnEvent* event, int start, int end, bool adjustLeft, bool adjustRight);

private:
    // Scrolls so that the unscaled x lies at the view's left edge while the
    // following is paused; the scroll by SetViewStart_ stands otherwise.
    void ShowPicked(int unscaledX);
    // A new song's view: from its bar 0, or at its playhead past that view.
    void ShowSongStart_();

    void Connect_(bool showAudioFadeRegion);
    QQuickItem* ReadItem(const char* name) const;
    void ApplyViewScale(double scale);
    void SetBaseWidth(uint32_t ticks);
    void UpdateMarkerLabels();
    int GetViewStartTick() const;
    int GetViewEndTick() const;
    void CreateItems();
    void ConnectEventItem(ZarnEventController* item);
    template <class F>
    void ForEachEventItem(F f);

    std::shared_ptr<Interface> player;
    std::shared_ptr<EditModel> editModel;
    QQuickItem* keyMarkersBar = nullptr;
    QQuickItem* tempoMarkersBar = nullptr;
    QQuickItem* meterMarkersBar = nullptr;
    QQuickItem* markersBar = nullptr;
    QQuickItem* editsBar = nullptr;
    QQuickItem* effectBar = nullptr;
    QQuickItem* barsRegion = nullptr;
    QPointer<QQuickItem> playheadItem;
    double viewScale = 1.0;
    // The song the timeline was last loaded with; none before the first load
    // of this controller, which is made anew for every show.
    std::optional<std::string> shownSong;
    bool oscEnabled = false;
    std::vector<std::unique_ptr<TimeRegionController>> regionItems;
    std::vector<std::unique_ptr<TimeLineCaesuraController>> caesuraItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> markerItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> keyItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> tempoItems;
    std::vector<std::unique_ptr<TimeLineMarkerController>> meterItems;
    std::vector<std::unique_ptr<TimeLineGlyphController>> glyphItems;
    std::unique_ptr<BarsBeatsViewController> barRuler;
    QMetaObject::Connection viewStartConnection;
    // Owned and single-shot, so a pause still running when the controller
    // goes away ends with it instead of firing for the rest of the program.
    QTimer followPause{this};
};

}  // namespace zarn::qt
