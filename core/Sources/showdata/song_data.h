#pragma once
// One song of a show: number, name, ppqn, length in ticks, its timeline and
// its voice data. Copies share the timeline and the voice data.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "core/Sources/common/file_version.h"
#include "core/Sources/showdata/voice_data.h"
#include "core/Sources/timeline/timeline.h"
#include "zarn_core_export.h"

namespace std_midi {
class MIDIFile;
}  // namespace std_midi

namespace CL {
struct CLGenerationProperties;
}  // namespace CL

namespace zarn_midi {

class ZARN_CORE_API SongData {
public:
    // Empty texts, a new empty timeline and voice data.
    SongData();
    SongData(const std::string& songNumber, const std::string& songName, uint16_t ppqn, uint32_t length);
    // A song record: number, name, ppqn, length, timeline block, voice data block.
    SongData(std::istream& in, const cmn::FileVersion& version);
    // One song from its MIDI file (core/Sources/import/): number and name from
    // the file name ("@s 1 @n Overture.mid", cmn::FilenameError otherwise),
    // ppqn and length from the file, the timeline from its conductor track,
    // the voice data from its other tracks. Writes "Warnings for <path>:" to
    // `warnings` before the warnings of the song. A GroupsException comes
    // back as GroupsException "<number>: <name> '<message>'".
    SongData(const std_midi::MIDIFile& file, const CL::CLGenerationProperties& properties);
    SongData(const SongData& other) = default;
    // Copies the four fields and shares the other's timeline and voice data;
    // assigning a song to itself throws std::logic_error.
    SongData& operator=(const SongData& other);
    ~SongData();

    const std::string& GetSongNumber() const { return number_; }
    const std::string& GetSongName() const { return name_; }
    uint16_t GetPulsesPerQuarterNote() const { return ppqn_; }
    uint32_t GetSongLength() const { return length_; }
    TL::Timeline& GetTimeline() { return *timeline_; }
    const TL::Timeline& GetTimeline() const { return *timeline_; }
    void SetTimeline(std::shared_ptr<TL::Timeline> timeline);
    VoiceData& GetVoiceData() { return *voiceData_; }
    const VoiceData& GetVoiceData() const { return *voiceData_; }
    void SetVoiceData(std::shared_ptr<VoiceData> voiceData);

    // One bar of the first meter: where the song starts.
    uint32_t GetSongStartTickIndex() const;

    // Throws what WriteBinary would throw, writing nothing.
    void CheckWritable(const cmn::FileVersion& version) const;
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    // The four fields, the timelines and the voice data.
    bool operator==(const SongData& other) const;
    bool operator!=(const SongData& other) const { return !(*this == other); }

    void WriteString(std::ostream& out) const;
    void WriteStringExt(std::ostream& out) const;
    void WriteStringTimeline(std::ostream& out, int level) const;
    void WriteStringTracks(std::ostream& out, int level) const;
    void WriteStringTracksEvents(std::ostream& out, int level) const;

private:
    std::string number_;
    std::string name_;
    uint16_t ppqn_ = 0;
    uint32_t length_ = 0;
    std::shared_ptr<TL::Timeline> timeline_;
    std::shared_ptr<VoiceData> voiceData_;
};

}  // namespace zarn_midi
