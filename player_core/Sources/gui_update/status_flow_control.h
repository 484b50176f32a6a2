#pragma once
// One flow-control status for the GUI's status line: "Vamp", "Repeat",
// "Skip", "Caesura" or empty, with a count (the pass number of a loop).
#include <string>

#include "zarn_player_core_export.h"

namespace gui {

class ZARN_PLAYER_CORE_API StatusFlowControl {
public:
    // Empty type, count 0.
    StatusFlowControl() = default;
    StatusFlowControl(std::string type, int count);

    std::string GetType() const { return type_; }
    int GetCount() const { return count_; }
    // On the GUI bus as the flow-control status.
    void Send() const;

    bool operator==(const StatusFlowControl& other) const = default;

private:
    std::string type_;
    int count_ = 0;
};

}  // namespace gui
