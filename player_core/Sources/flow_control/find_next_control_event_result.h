#pragma once
// What the last advance of the flow control found, for the engine.
#include <cstdint>

struct FindNextControlEventResult {
    // One or more loop regions began at the advanced tick.
    bool loopStartsHere = false;
    // A control event lies after the advanced tick and before the limit.
    bool controlEventAhead = false;
    // The advanced tick is the front caesura's tick.
    bool caesuraHere = false;
    // A cut begins at the advanced tick.
    bool cutHere = false;
    uint32_t nextControlTickIndex = 0;

    // Clears the four flags; the tick stays.
    void Reset() {
        loopStartsHere = false;
        controlEventAhead = false;
        caesuraHere = false;
        cutHere = false;
    }
};
