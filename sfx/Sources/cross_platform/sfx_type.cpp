#include "sfx/Sources/cross_platform/sfx_type.h"

namespace zarn::audio {

std::ostream& operator<<(std::ostream& out, const SfxType& type) {
    switch (type) {
        case AMBIENT: return out << "SFX::AMBIENT";
        case PRIMARY: return out << "SFX::PRIMARY";
        case USER_PROVIDED: return out << "SFX::USER_PROVIDED";
    }
    return out << "Error: Unknown SFX type";
}

}  // namespace zarn::audio
