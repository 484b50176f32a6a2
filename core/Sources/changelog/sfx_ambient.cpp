/*
 * Adds sound properties to a paired event and stores both as one record. Reading and writing share
 * one version test for the trailing fades, so the two sides agree on the record's length; a
 * mismatch would shift every record after it.
 */
#include "core/Sources/changelog/sfx_ambient.h"

#include "core/Sources/changelog/record_text.h"
#include "core/Sources/common/binary_io.h"

namespace CL {
namespace {
bool FadesAfterProperties(const cmn::FileVersion& version) { return version <= cmn::FileVersion(5, 0); }
}  // namespace

SfxAmbient::SfxAmbient() = default;
SfxAmbient::SfxAmbient(uint32_t start, uint32_t end, const std::string& id, const SfxProperties& properties)
    : PairedEvent(start, end, 0, id), properties_(properties) {}

// The base is built before the member, which gives the stream order: the 12-byte region record,
// then the properties.
SfxAmbient::SfxAmbient(std::istream& in, const cmn::FileVersion& version)
    : PairedEvent(in, version), properties_(in, version) {
    if (FadesAfterProperties(version)) {
        // Fade-in comes before fade-out, two bytes each, in the order WriteBinary puts them.
        properties_.setFadeInMs(ReadUInt16(in));
        properties_.setFadeOutMs(ReadUInt16(in));
    }
}

SfxAmbient::SfxAmbient(const cmn::ZarnEvent& other) : SfxAmbient(dynamic_cast<const SfxAmbient&>(other)) {}

uint8_t SfxAmbient::code() const { return evt_code; }
void SfxAmbient::sfx_properties(SfxProperties properties) { properties_ = std::move(properties); }
SfxProperties SfxAmbient::sfx_properties() const { return properties_; }

void SfxAmbient::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    // Check the texts before any byte goes out, so a refused record writes nothing.
    for (const auto* text : {&properties_.name(), &properties_.outputPath(), &properties_.effectId()}) {
        CheckRecordText(*text);
    }
    PairedEvent::WriteBinary(out, version);
    properties_.WriteBinary(out, version);
    if (FadesAfterProperties(version)) {
        WriteUInt16(out, properties_.fadeInMs());
        WriteUInt16(out, properties_.fadeOutMs());
    }
}

}  // namespace CL
