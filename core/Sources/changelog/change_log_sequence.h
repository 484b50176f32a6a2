#pragma once
// A stored sequence of change-log events: the block holds each event's own
// binary record.
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <type_traits>

#include "core/Sources/changelog/codes.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/sequences/block_io.h"
#include "core/Sources/sequences/sequence_template.h"
#include "zarn_core_export.h"

namespace CL {

template <class T>
class ZARN_CORE_API ChangeLogSequence : public cmn::SequenceTemplate<T> {
public:
    ChangeLogSequence() = default;
    ChangeLogSequence(const ChangeLogSequence&) = default;
    ChangeLogSequence(ChangeLogSequence&&) noexcept = default;
    ChangeLogSequence& operator=(const ChangeLogSequence&) = default;
    ChangeLogSequence& operator=(ChangeLogSequence&&) noexcept = default;
    ~ChangeLogSequence() override = default;

    ChangeLogSequence(std::istream& in, const cmn::FileVersion& version) : cmn::SequenceTemplate<T>(in, version) {}

    // OSC cues and custom bars have no record, so a block that counted them
    // could never be read back: only their empty block (code, zero count) is
    // written; a non-empty one raises std::logic_error.
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const override {
        const auto& events = this->events_;
        if constexpr (std::is_same_v<T, Osc> || std::is_same_v<T, CustomBar>) {
            if (!events.empty()) {
                throw std::logic_error(codes::EditName(T::evt_code) +
                                       " events have no binary record; a sequence of them cannot be written");
            }
        }
        cmn::WriteBlockStart(out, T::evt_code, static_cast<uint32_t>(events.size()));
        for (const T& event : events) event.WriteBinary(out, version);
    }
};

}  // namespace CL
