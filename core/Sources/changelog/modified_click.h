#pragma once
// A click edit that the editor's clean-up at construction removed or
// changed, with the reason, for the program to tell the operator.
#include <string>

#include "core/Sources/changelog/click.h"

namespace CL {

struct ModifiedClick {
    // The click as the rules left it.
    Click click;
    std::string reason;
};

}  // namespace CL
