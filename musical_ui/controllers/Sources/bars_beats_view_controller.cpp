/*
 * Draws the bar and beat lines of the song, places the shaded audio boxes and decides which labels
 * fit. Rebuild recreates the lines when the bar index or the song length has changed, then
 * refreshes the boxes and labels in either case. SetViewScale keeps the lines and reruns the label
 * pass, which walks them from left to right and compares each one with lastShown. That pointer
 * refers into lines without owning anything, so it has to be reset whenever the lines are
 * destroyed.
 */
#include "musical_ui/controllers/Sources/bars_beats_view_controller.h"

#include <QQuickItem>
#include <utility>

#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

BarsBeatsViewController::BarsBeatsViewController(QQuickItem* barsItem_, double ticksPerPixel_,
                                                 QQmlApplicationEngine* engine_, EditModel* editModel_,
                                                 bool showAudioFadeRegion_)
    : engine(engine_),
      barsItem(barsItem_),
      editModel(editModel_),
      ticksPerPixel(ticksPerPixel_),
      showAudioFadeRegion(showAudioFadeRegion_) {
    if (barsItem) fadeBox = barsItem->property("audioFadeBoxControl").value<QObject*>();
}

BarsBeatsViewController::~BarsBeatsViewController() = default;

void BarsBeatsViewController::Rebuild() {
    const uint32_t songLength = editModel->showManager->GetSongLength(editModel->currentSongNumber);
    const std::shared_ptr<BarsBeatsEventSequence> index = editModel->barsBeats;
    // An edit clears the timeline and then rebuilds it: when the song's bars
    // and length are as at the last build, the lines already show them.
    RulerSource source{index, songLength};
    // The empty check matters on the first call: a null index and length 0 equal the initial
    // builtFrom, yet the end line must still be made. After BuildLines there is at least that one
    // line.
    if (lines.empty() || source != builtFrom) {
        BuildLines(index.get(), songLength);
        builtFrom = std::move(source);
    }
    // Runs even when the lines are kept, because the audio's end and the player's start tick are
    // not part of RulerSource.
    PlaceAudioBoxes(songLength);
    UpdateLabels(true);
}

void BarsBeatsViewController::BuildLines(const BarsBeatsEventSequence* index, uint32_t songLength) {
    lines.clear();
    // The line it pointed to has just been destroyed.
    lastShown = nullptr;
    int z = 0;
    auto add = [&](const QString& label, uint32_t tick, bool isBar) {
        // Positions are cut down to whole pixels: at 25 ticks per pixel, tick 490 is 19.6 and
        // lands on 19.
        auto line = std::make_unique<BarController>(label, static_cast<int>(tick / ticksPerPixel), isBar, viewScale,
                                                    engine, barsItem);
        line->SetZ(z);
        lines.push_back(std::move(line));
    };
    const size_t barCount = index ? index->BarCount() : 0;
    for (size_t i = 0; i < barCount; ++i) {
        const BarEntry bar = index->BarAt(i);
        if (bar.startTick < songLength) {
            add(QString::fromStdString(bar.barName), bar.startTick, true);
            --z;
        }
        // Starts at 1 because beat 1 of a bar sits on the bar line itself. Beats are checked
        // against the song's end one by one, as the song can end inside a bar.
        for (size_t j = 1; j < bar.beatNames.size(); ++j) {
            const uint32_t tick = bar.BeatTick(bar.beatNames[j]);
            if (tick >= songLength) continue;
            add(QString::fromStdString(bar.beatNames[j]), tick, false);
            --z;
        }
    }
    // The end line is added even for a song without bars. Being a bar, it also makes UpdateLabels
    // settle the beats of the last bar.
    add(QString(), songLength, true);
    lines.back()->SetIsEndBar(true);
}

void BarsBeatsViewController::PlaceAudioBoxes(uint32_t songLength) {
    // The lines go down from z 0 in steps of one, so five lines end at -4, and the fade box below
    // them gets -5.
    const int z = 1 - static_cast<int>(lines.size());
    const uint32_t audioEnd = editModel->GetSongAudioEndTick();
    double fadeWidth = 0, fadePos = 0, outWidth = 0, outPos = 0;
    // With a song of 10000 ticks at 25 ticks per pixel, audio to 12500 gives a fade box 100 wide
    // at 400, while audio to 9000 gives an out box 40 wide at 360. The pair not chosen stays 0,
    // which wipes its earlier values.
    if (audioEnd >= songLength && showAudioFadeRegion) {
        fadeWidth = audioEnd - songLength;
        fadePos = songLength;
    } else {
        // Negative when the audio is the longer: then nothing is drawn.
        outWidth = static_cast<int32_t>(songLength - audioEnd);
        outPos = audioEnd;
    }
    const std::shared_ptr<Interface> player = editModel->showManager->GetPlayer();
    const double inWidth = player ? player->GetCurrentStartTickIndex() : 0;
    if (barsItem) {
        barsItem->setProperty("audioFadeRegionWidth", fadeWidth / ticksPerPixel);
        barsItem->setProperty("audioFadeRegionPos", fadePos / ticksPerPixel);
        if (fadeBox) fadeBox->setProperty("z", z - 1);
        barsItem->setProperty("audioOutRegionWidth", outWidth / ticksPerPixel);
        barsItem->setProperty("audioOutRegionPos", outPos / ticksPerPixel);
        barsItem->setProperty("audioInRegionWidth", inWidth / ticksPerPixel);
        barsItem->setProperty("audioInRegionPos", 0.0);
    }
}

void BarsBeatsViewController::SetViewScale(double scale, bool immediate) {
    if (scale == viewScale) return;
    // Stored before UpdateLabels runs, because Hide reads it to decide whether a beat line
    // disappears with its label.
    viewScale = scale;
    for (const auto& line : lines) line->SetViewScale(scale, immediate);
    UpdateLabels(immediate);
}

void BarsBeatsViewController::UpdateLabels(bool immediate) {
    lastShown = nullptr;
    std::vector<BarController*> pending;
    bool groupHidden = false;
    for (size_t n = 1; n <= lines.size(); ++n) {
        BarController* line = lines[n - 1].get();
        // A bar closes the group of beats gathered since the bar before it, so whether those beats
        // keep their labels is known only here.
        if (line->IsBar()) {
            // A bar's beats show their labels only when none of them had to hide.
            for (BarController* beat : pending) beat->SetShowLabel(!groupHidden);
            pending.clear();
            groupHidden = false;
        } else {
            pending.push_back(line);
        }
        // PlaceLabel stands on the left of the || so that it runs for every line; the other way
        // round, one hidden beat would leave the rest of its group unplaced.
        groupHidden = PlaceLabel(line, n == lines.size(), immediate) || groupHidden;
    }
}

bool BarsBeatsViewController::PlaceLabel(BarController* line, bool isLast, bool immediate) {
    if (!lastShown) {
        Show(line, immediate);
        lastShown = line;
        return false;
    }
    // Two bars need a gap of more than 20, any pair with a beat more than 4. After a bar whose
    // right edge is at 100, a bar at 120 still overlaps and one at 121 fits.
    const double spacing = (lastShown->IsBar() && line->IsBar()) ? labelSpacing / 1.0 : labelSpacing / 5.0;
    const bool overlap = lastShown->GetRight() + spacing >= line->GetX();
    if (!overlap) {
        Show(line, immediate);
        lastShown = line;
        return false;
    }
    // On a collision the earlier line normally wins. A bar beats a beat, though, and the song's
    // last line beats whatever is before it, so the line already shown is hidden instead and the
    // new one becomes the reference for the next.
    if (isLast || (line->IsBar() && !lastShown->IsBar())) {
        Show(line, immediate);
        BarController* displaced = lastShown;
        lastShown = line;
        return Hide(displaced, immediate);
    }
    return Hide(line, immediate);
}

void BarsBeatsViewController::Show(BarController* line, bool immediate) {
    line->SetShowLabel(true);
    line->MakeVisible(true, immediate);
}

// A bar without room vanishes whole and reports false, so it does not cost its own beats their
// labels; a beat reports true, which hides the labels of its group.
bool BarsBeatsViewController::Hide(BarController* line, bool immediate) {
    if (line->IsBar()) {
        line->MakeVisible(false, immediate);
        return false;
    }
    line->SetShowLabel(false);
    // At full zoom and above a beat line keeps its line without its label.
    if (viewScale < 1.0) line->MakeVisible(false, immediate);
    return true;
}

}  // namespace zarn::qt
