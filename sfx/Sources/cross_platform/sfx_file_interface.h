#pragma once
// A decoded audio file held in memory, served to the audio stream.
#include <string>
#include <utility>

#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxFileInterface {
public:
    virtual ~SfxFileInterface();
    // Begin and end of the decoded sample bytes; empty until decoded.
    virtual std::pair<const char*, const char*> Read() const = 0;
    // Seconds of one pass.
    virtual float Duration() const = 0;
    virtual unsigned int ChannelCount() const = 0;
    virtual double SampleRate() const = 0;
    virtual std::string Path() const = 0;
    // 8 (unsigned 8-bit), 16, 32 (32-bit integers and floats), 0 when unknown.
    virtual int BitsPerSample() const = 0;
};

}  // namespace zarn::audio
