#include "core/Sources/changelog/sfx_properties.h"

#include <cmath>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/changelog/record_text.h"
#include "core/Sources/common/binary_io.h"
#include "kit/format.h"

namespace CL {
namespace {
// Fades moved into the properties record with major version 6.
bool FadesInRecord(const cmn::FileVersion& version) { return version.majorVersion > 5; }

bool Near(float a, float b) { return std::fabs(a - b) < 1e-6f; }
}  // namespace

SfxProperties::SfxProperties() = default;

SfxProperties::SfxProperties(std::istream& in, const cmn::FileVersion& version) {
    name_ = ReadRecordText(in);
    outputPath_ = ReadRecordText(in);
    effectId_ = ReadRecordText(in);
    volume_ = ReadRaw<float>(in);
    reverb_ = ReadRaw<float>(in);
    pan_ = ReadRaw<float>(in);
    // A level that is not a number would play as nothing sane, compares
    // unequal to itself and has no JSON form, so the log could never be
    // saved again: refused like any other damage.
    if (!std::isfinite(volume_) || !std::isfinite(reverb_) || !std::isfinite(pan_)) {
        throw ChangeLogException("A sound effect's volume, reverb or pan is not a finite number.");
    }
    if (FadesInRecord(version)) {
        fadeInMs_ = ReadUInt16(in);
        fadeOutMs_ = ReadUInt16(in);
    }
}

void SfxProperties::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    for (const auto* text : {&name_, &outputPath_, &effectId_}) CheckRecordText(*text);
    WriteString8(out, name_);
    WriteString8(out, outputPath_);
    WriteString8(out, effectId_);
    WriteRaw(out, volume_);
    WriteRaw(out, reverb_);
    WriteRaw(out, pan_);
    if (FadesInRecord(version)) {
        WriteUInt16(out, fadeInMs_);
        WriteUInt16(out, fadeOutMs_);
    }
}

bool SfxProperties::operator==(const SfxProperties& other) const {
    return name_ == other.name_ && outputPath_ == other.outputPath_ && effectId_ == other.effectId_ &&
           Near(volume_, other.volume_) && Near(reverb_, other.reverb_) && Near(pan_, other.pan_) &&
           fadeInMs_ == other.fadeInMs_ && fadeOutMs_ == other.fadeOutMs_;
}

std::string SfxProperties::toString() const {
    return kit::format("SfxProperties: { name: '%s', outputPath: '%s', effectId: '%s', volume: %f, reverb: %f, pan: %f }",
                       name_.c_str(), outputPath_.c_str(), effectId_.c_str(), static_cast<double>(volume_),
                       static_cast<double>(reverb_), static_cast<double>(pan_));
}

}  // namespace CL
