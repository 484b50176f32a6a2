/*
 * Reads, writes, compares and prints one song, handling its four plain fields itself and passing
 * the rest to its timeline and voice data. Reading and writing go through the same six items in
 * the same order, with the file version handed down to both blocks. Both blocks sit behind shared
 * pointers that the constructors here fill and the setters keep from becoming null, so the other
 * methods use them unchecked.
 */
#include "core/Sources/showdata/song_data.h"

#include <stdexcept>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/showdata/record_io.h"
#include "core/Sources/showdata/text_levels.h"

namespace zarn_midi {

SongData::SongData() : timeline_(std::make_shared<TL::Timeline>()), voiceData_(std::make_shared<VoiceData>()) {}

SongData::SongData(const std::string& songNumber, const std::string& songName, uint16_t ppqn, uint32_t length)
    : number_(songNumber),
      name_(songName),
      ppqn_(ppqn),
      length_(length),
      timeline_(std::make_shared<TL::Timeline>()),
      voiceData_(std::make_shared<VoiceData>()) {}

// The fields have no tags or offsets, so each read must stay in the order of WriteBinary; a
// swapped pair would misread everything after it.
SongData::SongData(std::istream& in, const cmn::FileVersion& version) {
    number_ = ReadString8(in);
    name_ = ReadString8(in);
    ppqn_ = ReadUInt16(in);
    length_ = ReadUInt32(in);
    timeline_ = std::make_shared<TL::Timeline>(in, version);
    voiceData_ = std::make_shared<VoiceData>(in, version);
}

// Only the pointers are copied, so a later change made through GetTimeline or GetVoiceData shows
// in both songs until a setter gives one of them its own.
SongData& SongData::operator=(const SongData& other) {
    if (this == &other) throw std::logic_error("SongData::operator= Copy to self");
    number_ = other.number_;
    name_ = other.name_;
    ppqn_ = other.ppqn_;
    length_ = other.length_;
    timeline_ = other.timeline_;
    voiceData_ = other.voiceData_;
    return *this;
}

SongData::~SongData() = default;

void SongData::SetTimeline(std::shared_ptr<TL::Timeline> timeline) {
    // The getters return references by dereferencing the pointer, so a null one is refused before
    // it can replace the old timeline.
    if (!timeline) throw std::invalid_argument("SongData::SetTimeline without a timeline");
    timeline_ = std::move(timeline);
}

void SongData::SetVoiceData(std::shared_ptr<VoiceData> voiceData) {
    if (!voiceData) throw std::invalid_argument("SongData::SetVoiceData without voice data");
    voiceData_ = std::move(voiceData);
}

uint32_t SongData::GetSongStartTickIndex() const { return timeline_->GetSongStartTickIndex(ppqn_); }

void SongData::CheckWritable(const cmn::FileVersion& version) const {
    detail::CheckString8(number_);
    detail::CheckString8(name_);
    voiceData_->CheckWritable(version);
}

void SongData::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    // Runs before the first byte goes out, so a number, name or voice data that does not fit
    // throws with the stream untouched.
    CheckWritable(version);
    WriteString8(out, number_);
    WriteString8(out, name_);
    WriteUInt16(out, ppqn_);
    WriteUInt32(out, length_);
    timeline_->WriteBinary(out, version);
    voiceData_->WriteBinary(out, version);
}

bool SongData::operator==(const SongData& other) const {
    // Compares contents, not pointers, so two songs read separately from equal records are equal.
    // The plain fields come first and spare the long comparison when they differ.
    return number_ == other.number_ && name_ == other.name_ && ppqn_ == other.ppqn_ && length_ == other.length_ &&
           *timeline_ == *other.timeline_ && *voiceData_ == *other.voiceData_;
}

void SongData::WriteString(std::ostream& out) const {
    // Song 1 "Overture" with ppqn 480, length 1920 and no tracks gives "SongData(song_number=1,
    // song_name=Overture, ppqn=480, song_length=1920, track_count=0)".
    out << "SongData(" << "song_number=" << number_ << ", " << "song_name=" << name_ << ", " << "ppqn=" << ppqn_
        << ", " << "song_length=" << length_ << ", " << "track_count=" << voiceData_->GetTracks().size() << ")";
}

void SongData::WriteStringExt(std::ostream& out) const {
    out << "Song Number: " << number_ << "\n"
        << "Song Name: " << name_ << "\n"
        << "PPQN: " << ppqn_ << "\n"
        << "Song Length: " << length_ << "\n"
        << "Track Count: " << voiceData_->GetTracks().size() << "\n";
    timeline_->WriteStringDetailed(out, 0);
    voiceData_->WriteStringTracksEvents(out, 0);
    out << "\n";
}

void SongData::WriteStringTimeline(std::ostream& out, int level) const {
    detail::Tabs(out, level);
    // The one-line form serves as the heading here and in the two methods below; the nested part
    // follows one level deeper.
    WriteString(out);
    out << std::endl;
    timeline_->WriteStringDetailed(out, level + 1);
}

void SongData::WriteStringTracks(std::ostream& out, int level) const {
    detail::Tabs(out, level);
    WriteString(out);
    out << std::endl;
    voiceData_->WriteStringTracks(out, level + 1);
}

void SongData::WriteStringTracksEvents(std::ostream& out, int level) const {
    detail::Tabs(out, level);
    WriteString(out);
    out << std::endl;
    voiceData_->WriteStringTracksEvents(out, level + 1);
}

}  // namespace zarn_midi
