/*
 * Switches on three import properties and leaves the others as the constructor of
 * CLGenerationProperties sets them.
 */
#include "packaging/Sources/normalise/import_properties.h"

namespace zarn::packaging {

CL::CLGenerationProperties ImportPropertiesForNormalisedFiles() {
    CL::CLGenerationProperties properties;
    properties.channelsFromTrackNames = true;
    properties.keepAllControllers = true;
    properties.keepTickOrder = true;
    return properties;
}

}  // namespace zarn::packaging
