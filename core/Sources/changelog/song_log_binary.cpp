// The song-log block of the binary change-log file.
#include <ios>
#include <stdexcept>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/common/binary_io.h"
#include "kit/format.h"

namespace CL {

SongLog::SongLog(std::istream& in, const cmn::FileVersion& version) {
    songNumber_ = ReadString8(in);
    songName_ = ReadString8(in);
    ppqn_ = ReadUInt16(in);
    songLength_ = ReadUInt32(in);
    attaccaState_ = static_cast<uint8_t>(in.get());
    const int blockCount = in.get();
    if (!in) throw std::ios_base::failure("The song log of song " + songNumber_ + " is cut short");

    // Only these three may be absent from a file; the other nine kinds must
    // each come as a block (checked by MakeAllSequences_).
    sfxs_ = std::make_shared<SfxSequence>();
    sfxAmbients_ = std::make_shared<SfxAmbientSequence>();
    oscs_ = std::make_shared<OscSequence>();

    for (int i = 0; i < blockCount; ++i) {
        const std::streamoff position = in.tellg();
        const int code = in.peek();
        if (code == std::char_traits<char>::eof()) {
            in.setstate(std::ios::failbit);
            throw std::ios_base::failure("The song log of song " + songNumber_ + " ends before its sequence blocks");
        }
        switch (code) {
            case Vamp::evt_code: vamps_ = std::make_shared<VampSequence>(in, version); break;
            case Repeat::evt_code: repeats_ = std::make_shared<RepeatSequence>(in, version); break;
            case Cut::evt_code: cuts_ = std::make_shared<CutSequence>(in, version); break;
            case Transpose::evt_code: transpositions_ = std::make_shared<TransposeSequence>(in, version); break;
            case TempoScale::evt_code: tempoScales_ = std::make_shared<TempoScaleSequence>(in, version); break;
            case Marker::evt_code: markers_ = std::make_shared<MarkerSequence>(in, version); break;
            case Click::evt_code: clicks_ = std::make_shared<ClickSequence>(in, version); break;
            case Fermata::evt_code: fermatas_ = std::make_shared<FermataSequence>(in, version); break;
            case Caesura::evt_code: caesuras_ = std::make_shared<CaesuraSequence>(in, version); break;
            case Sfx::evt_code: sfxs_ = std::make_shared<SfxSequence>(in, version); break;
            case SfxAmbient::evt_code: sfxAmbients_ = std::make_shared<SfxAmbientSequence>(in, version); break;
            default:
                throw UnknownSequenceType(kit::format("SongLog found unknown event code: %#X at %u",
                                                      static_cast<unsigned>(code), static_cast<unsigned>(position)));
        }
        // A block cut short leaves a stream that does not throw failed.
        if (!in) throw std::ios_base::failure("The song log of song " + songNumber_ + " is cut short");
    }
    MakeAllSequences_();
    CreateEventIdsForAllSequences(true);
}

bool SongLog::IsOptionalSequenceToWrite(uint8_t code) {
    switch (code) {
        case Vamp::evt_code:
        case Repeat::evt_code:
        case Cut::evt_code:
        case Transpose::evt_code:
        case TempoScale::evt_code:
        case Marker::evt_code:
        case Click::evt_code:
        case Fermata::evt_code:
        case Caesura::evt_code: return false;
        default: return true;
    }
}

bool SongLog::ShouldWriteSequenceForVersion(uint8_t code, const cmn::FileVersion& version) {
    if (code == Osc::evt_code) return false;
    if (code == Sfx::evt_code || code == SfxAmbient::evt_code) return version.majorVersion > 3;
    return true;
}

bool SongLog::WritesBlock_(cmn::ZARNSequence& sequence, const cmn::FileVersion& version) {
    const uint8_t code = sequence.code();
    return (sequence.Size() != 0 || !IsOptionalSequenceToWrite(code)) && ShouldWriteSequenceForVersion(code, version);
}

uint64_t SongLog::NumSequencesWithElementsAndNotOptionalOrInvalid(const cmn::FileVersion& version) const {
    uint64_t count = 0;
    for (const auto& sequence : allSequences_) {
        if (WritesBlock_(*sequence, version)) ++count;
    }
    return count;
}

void SongLog::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    WriteString8(out, songNumber_);
    WriteString8(out, songName_);
    WriteUInt16(out, ppqn_);
    WriteUInt32(out, songLength_);
    out.put(static_cast<char>(attaccaState_));
    out.put(static_cast<char>(NumSequencesWithElementsAndNotOptionalOrInvalid(version)));
    for (const auto& sequence : allSequences_) {
        if (WritesBlock_(*sequence, version)) sequence->WriteBinary(out, version);
    }
}

}  // namespace CL
