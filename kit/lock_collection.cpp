#include "kit/lock_collection.h"

namespace kit {

// Out of line, so the type information of the interface lives in this library.
LockInterface::~LockInterface() = default;

}  // namespace kit
