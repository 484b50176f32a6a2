#pragma once
// The sound-effect library's own failure: one message, returned by what().
#include <exception>
#include <string>

#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxException : public std::exception {
public:
    explicit SfxException(std::string message);
    ~SfxException() override;
    const char* what() const noexcept override;

private:
    std::string message_;
};

}  // namespace zarn::audio
