#pragma once
// The kind of a sound effect: where its definition came from decides how it plays.
#include <cstdint>
#include <ostream>

#include "sfx_export.h"

namespace zarn::audio {

enum SfxType : int32_t {
    AMBIENT = 0,
    PRIMARY = 1,
    USER_PROVIDED = 2,
};

// "SFX::AMBIENT", "SFX::PRIMARY", "SFX::USER_PROVIDED"; "Error: Unknown SFX type" otherwise.
SFX_API std::ostream& operator<<(std::ostream& out, const SfxType& type);

}  // namespace zarn::audio
