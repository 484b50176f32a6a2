#include "core/Sources/changelog/sequence_equality.h"

namespace CL {

bool operator==(const MarkerSequence& a, const MarkerSequence& b) { return SameEvents(a, b); }

}  // namespace CL
