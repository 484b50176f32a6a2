#pragma once
// The musical position of one song, followed tick by tick: which bar and
// beat, tempo, meter, key, page, marker and which click, tempo-scale and
// transposition edits are in force, their values and display texts, which of
// them changed since the last step, and the bar-line and MIDI-clock
// arithmetic of the player.
//
// The tracker keeps its own copies of the song's sequences and refers to
// their entries by index, so copies and moves keep their positions. It has no
// lock: its owner serialises every call. Stepping and the change queries
// allocate nothing; all copying and index building happens in SetData.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/marker_sequence.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/key.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/page_num.h"
#include "core/Sources/timeline/tempo.h"
#include "core/Sources/timeline/timeline.h"
#include "kit/cout_buffer.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/position/user_controls.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API HowToPlay {
public:
    // Raised with an empty message past the first or the last bar line.
    using SongBegin = HowToPlaySongBegin;
    using SongEnd = HowToPlaySongEnd;

    // Empty until SetData; until then it answers for one bar of 4/4 at
    // 120 beats per minute ending at tick 0.
    explicit HowToPlay(UserControls& userControls);
    HowToPlay(const HowToPlay& other);
    HowToPlay(HowToPlay&& other);
    HowToPlay& operator=(const HowToPlay&) = delete;
    HowToPlay& operator=(HowToPlay&&) = delete;
    // Not virtual: trackers are never deleted through a base reference.
    ~HowToPlay();

    // Steps forward to the tick (clamped to the last tick); a tick before
    // the current one is a seek.
    virtual void AdvanceToTickIndex(unsigned int tick);
    // The song's MIDI end tick, to which every position is clamped.
    virtual unsigned int GetLastTickIndex() const;
    // Repositions from scratch: every item reached is reported again.
    virtual void Seek(unsigned int tick);
    // Loads a song (song log, timeline, ticks per quarter) and seeks to 0.
    // An empty tempo, meter, key or bars-and-beats sequence is replaced by a
    // default entry at tick 0, with a warning on standard output.
    virtual void SetData(const CL::SongLog& songLog, const TL::Timeline& timeline, unsigned int ppqn);
    // Marks high-speed playback; the tracker's own answers do not depend on it.
    virtual void SetHighSpeed();

    unsigned int GetTickIndex() const { return tickIndex_; }

    // Entries in force. The first four always exist.
    const TL::BarsBeats& GetBarBeat() const { return barsBeats_[barsBeatsPos_.current]; }
    const TL::Key& GetKey() const { return keys_[keyPos_.current]; }
    const TL::Meter& GetMeter() const { return meters_[meterPos_.current]; }
    const TL::Tempo& GetTempo() const { return tempos_[tempoPos_.current]; }
    // These raise std::out_of_range when the song has none. Before the first
    // one its first entry is returned although it lies ahead.
    const CL::Marker& GetMarker() const;
    const CL::Click& GetClick() const;
    const TL::PageNum& GetPageNumber() const;
    const CL::TempoScale& GetTempoScale() const;
    const CL::Transpose& GetTranspose() const;

    // User scale x edit factor, limited, while a tempo-scale edit covers the
    // tick; otherwise the user scale as stored, not limited.
    double GetTempoScaleValue() const;
    double GetTempoScaleValueAtTickIndex(unsigned int tick) const;
    // User transposition plus the semitones of a covering transposition edit.
    int GetTranspositionValue() const;
    int GetTranspositionValueAtTickIndex(unsigned int tick) const;
    // (total now, total at the previous call); remembers the total now.
    std::pair<int, int> GetTranspositionPair();

    double GetTempoDouble() const;
    int GetTempoInteger() const;
    // Seconds per MIDI clock at the limited tempo scale.
    double GetClockTime() const;
    int GetClocksPerClick() const;
    int GetClocksPerClickAtTickIndex(unsigned int tick) const;
    int GetNotated32PerClick() const;
    // 1 when the song has no page numbers.
    int GetPageNumberValue() const;
    unsigned int GetMarkerTickIndex() const;
    // Beats (click subdivisions included) from the current one to the end.
    int GetClicksToSongEnd() const;
    // The MIDI clock within the current click.
    int GetClockNumber() const;
    int GetClockNumberAtTickIndex(unsigned int tick) const;

    double GetPreAdvanceTempoScale() const { return preAdvanceTempoScale_; }
    int GetPreAdvanceTransposition() const { return preAdvanceTransposition_; }
    double GetPreSeekTempoScale() const { return preSeekTempoScale_; }
    int GetPreSeekPitchShift() const { return preSeekPitchShift_; }
    double GetLastSeekClockTime() const { return lastSeekClockTime_; }
    int GetLastSeekClocksPerClick() const { return lastSeekClocksPerClick_; }

    // "0012|03".
    std::string GetBarString() const;
    // The key's name transposed by the total transposition.
    std::string GetKeyString() const;
    std::string GetMarkerString() const;
    // "6/8".
    std::string GetMeterString() const;
    // Beats per minute with two decimals: "120.00".
    std::string GetTempoString() const;
    // Percent without decimals, a percent sign and a line feed: "100%\n".
    std::string GetTempoScaleString() const;
    // Song number and name: "5 Overture".
    std::string GetSongTitle() const { return songTitle_; }

    // Change queries: whether the item changed with the last step. Each
    // reports the first entry of its sequence once after a seek.
    bool UpdateBar();
    bool UpdateClick();
    bool UpdateKey();
    bool UpdateMarker();
    bool UpdateMeter();
    bool UpdatePageNumber();
    bool HasPageNumbers() const { return hasPageNumbers_; }
    bool UpdateTempo();
    bool UpdateTempoScale();
    bool UpdateTransposition();
    // Tempo or tempo scale; both are evaluated.
    bool UpdateClockTime();
    // Meter or click; both are evaluated.
    bool UpdateClocksPerClick();
    void SetMarkerUpdated(bool updated) { markerReported_ = updated; }
    // True once after each SetData.
    bool GetSendMarkerAndSongTitle();

    // The first bar line after the tick, or SongEnd.
    unsigned int GetNextMeasureTickIndex(unsigned int tick) const;
    // The last bar line before the tick, or SongBegin.
    unsigned int GetPreviousMeasureTickIndex(unsigned int tick) const;
    unsigned int RoundDownToNearestClock(unsigned int tick) const;
    // (true, tick) on a clock; otherwise (false, the next clock tick).
    std::pair<bool, unsigned int> GetNextClockTickIndex(unsigned int tick) const;
    // The next tick at which tempo scaling or transposition changes, or the
    // last tick.
    unsigned int GetTickIndexOfNextDspEvent() const;

    // The transposition and tempo-scale edits, to standard output.
    void WriteDspEvents() const;
    void WriteDspEvents(kit::CoutBuffer& out) const;

protected:
    // Below 0.5 gives 0.5, above 2.0 gives 2.0.
    virtual double LimitTempoScaleToAllowedRange(double scale) const;

    void CreateBeatTickIndices(const CL::SongLog& songLog, const TL::Timeline& timeline, unsigned int ppqn);
    void CreateDspTickIndices();

    UserControls& GetUserControls() const { return userControls_; }
    const TL::TimelineSequence<TL::BarsBeats>& BarsBeats() const { return barsBeats_; }
    const TL::TimelineSequence<TL::Tempo>& Tempos() const { return tempos_; }
    const TL::TimelineSequence<TL::Meter>& Meters() const { return meters_; }
    const CL::SongLog::ClickSequence& Clicks() const { return clicks_; }
    const CL::SongLog::TempoScaleSequence& TempoScales() const { return tempoScales_; }
    bool HasClicks() const { return hasClicks_; }
    // The clocks per click of a meter, or of a click edit (may be null) in it.
    static int ClocksPerClickOf(const TL::Meter& meter, const CL::Click* click);
    bool HasTempoScales() const { return hasTempoScales_; }

private:
    // An index into one of the tracker's sequences and the index that was
    // current before the last forward step.
    struct Position {
        std::size_t current = 0;
        std::size_t previous = 0;
    };

    template <class F>
    void ForEachPosition(F&& f);
    void FindEntries(uint32_t tick, bool fromFirst);
    // Edit coverage: half-open, or closed at the end when the tick is the
    // song's last tick.
    bool CoversAtSongEnd(const CL::PairedEvent& edit, uint32_t tick) const;
    // ppqn / 24, at least 1.
    uint32_t TicksPerClock() const;
    bool Differs(const Position& position, bool reported) const;
    bool EditChanged(const Position& position, bool active, bool previousActive, bool reported) const;
    // EditChanged of a span kind (transpositions, tempo scales, clicks),
    // `inForce` the entry its position names.
    bool SpanChanged(const CL::PairedEvent& inForce, const Position& position, bool active, bool previousActive,
                     bool reported) const;

    uint32_t tickIndex_ = 0;
    int lastReportedTransposition_ = 0;
    std::vector<uint32_t> measureTicks_;
    uint16_t ppqn_ = 480;
    UserControls& userControls_;
    std::vector<uint32_t> dspTicks_;
    // Beat tick -> beats that follow it, ascending by tick.
    std::vector<std::pair<uint32_t, int>> beatMap_;
    uint32_t lastTick_ = 0;
    double preAdvanceTempoScale_ = 1.0;
    int preAdvanceTransposition_ = 0;
    bool sendMarkerAndSongTitle_ = false;
    std::string songTitle_;

    TL::TimelineSequence<TL::BarsBeats> barsBeats_;
    CL::SongLog::ClickSequence clicks_;
    TL::TimelineSequence<TL::Key> keys_;
    CL::MarkerSequence markers_;
    TL::TimelineSequence<TL::Meter> meters_;
    TL::TimelineSequence<TL::PageNum> pageNums_;
    TL::TimelineSequence<TL::Tempo> tempos_;
    CL::SongLog::TempoScaleSequence tempoScales_;
    CL::SongLog::TransposeSequence transpositions_;

    Position barsBeatsPos_;
    Position clickPos_;
    Position keyPos_;
    Position markerPos_;
    Position meterPos_;
    Position pagePos_;
    Position tempoPos_;
    Position tempoScalePos_;
    Position transposePos_;

    bool clickActive_ = false;
    bool clickActivePrevious_ = false;
    bool transposeActive_ = false;
    bool transposeActivePrevious_ = false;
    bool tempoScaleActive_ = false;
    bool tempoScaleActivePrevious_ = false;

    bool hasClicks_ = false;
    bool hasMarkers_ = false;
    bool hasTempoScales_ = false;
    bool hasTranspositions_ = false;
    bool hasPageNumbers_ = false;

    bool barReported_ = false;
    bool clickReported_ = false;
    bool keyReported_ = false;
    bool markerReported_ = false;
    bool meterReported_ = false;
    bool pageReported_ = false;
    bool tempoScaleReported_ = false;
    bool tempoReported_ = false;
    bool transposeReported_ = false;

    int lastSeekClocksPerClick_ = 24;
    double lastSeekClockTime_ = 0.0;
    double preSeekTempoScale_ = 1.0;
    int preSeekPitchShift_ = 0;
    bool highSpeed_ = false;
};
