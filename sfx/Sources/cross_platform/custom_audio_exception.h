#pragma once
// A failure of user-supplied audio, with a priority word ("error" or
// "warning") that the controller passes on with the message.
#include <exception>
#include <string>

#include "sfx_export.h"

namespace zarn::sfx {

class SFX_API CustomAudioException : public std::exception {
public:
    CustomAudioException(const std::string& priority, const std::string& message);
    CustomAudioException(const CustomAudioException&);
    CustomAudioException(CustomAudioException&&) noexcept;
    CustomAudioException& operator=(const CustomAudioException&);
    CustomAudioException& operator=(CustomAudioException&&) noexcept;
    ~CustomAudioException() override;

    std::string Priority() const { return priority_; }
    std::string Message() const { return message_; }
    const char* what() const noexcept override;

private:
    std::string priority_;
    std::string message_;
};

}  // namespace zarn::sfx
