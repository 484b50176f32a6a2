#pragma once
// An OSC cue travels between threads in a queued signal.
#include <QMetaType>
#include <vector>

#include "core/Sources/changelog/osc.h"

Q_DECLARE_METATYPE(CL::Osc)
Q_DECLARE_METATYPE(std::vector<CL::Osc>)
