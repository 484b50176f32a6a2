/*
 * Passes both directories on to Interface and defines the destructor out of line.
 */
#include "engine/Sources/kestrun2/audio_interface.h"

AudioInterface::AudioInterface(const std::string& showDirectory, const std::string& settingsDirectory)
    : Interface(showDirectory, settingsDirectory) {}

AudioInterface::~AudioInterface() = default;
