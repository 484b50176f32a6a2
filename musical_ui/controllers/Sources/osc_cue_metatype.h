#pragma once
// An OSC cue travels between threads in a queued signal.
#include <QMetaType>

#include "core/Sources/changelog/osc.h"

Q_DECLARE_METATYPE(CL::Osc)
