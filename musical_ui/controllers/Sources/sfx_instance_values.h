#pragma once
// The instance tool's values and the change log's sound-effect properties,
// both ways: the tool shows volume as a slider position and pan from 0 to
// 100, fades as seconds; the change log keeps a linear gain, pan from 0 to
// 1 and whole milliseconds.
#include <QString>
#include <QVariantMap>

#include "core/Sources/changelog/sfx_properties.h"

namespace zarn::qt {

// The eleven values of the tool's create and change requests.
struct SfxToolRequest {
    QString name;
    QString outputPath;
    int outputPathIndex = -1;
    QString effectId;
    int effectIdIndex = -1;
    double volume = 1.0;
    double pan = 50.0;
    int reverb = 50;
    int fadeInMs = 0;
    int fadeOutMs = 0;
    int repeats = 0;
};

// Throws std::invalid_argument in words for what the change log cannot keep:
// no source file, a level that is not finite, a fade outside 0 to 65.535 s.
CL::SfxProperties PropertiesOfRequest(const SfxToolRequest& request);

// The tool's properties for showing stored properties (name, volume, pan,
// reverb, fadeIn, fadeOut, loop); the source row is the caller's.
QVariantMap ToolPresetOf(const CL::SfxProperties& properties);

// One line for an instance row: its name, file, level, pan, fades and loop.
QString InstanceSummary(const CL::SfxProperties& properties);

}  // namespace zarn::qt
