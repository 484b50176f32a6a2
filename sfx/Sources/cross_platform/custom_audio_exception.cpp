#include "sfx/Sources/cross_platform/custom_audio_exception.h"

namespace zarn::sfx {

CustomAudioException::CustomAudioException(const std::string& priority, const std::string& message)
    : priority_(priority), message_(message) {}
CustomAudioException::CustomAudioException(const CustomAudioException&) = default;
CustomAudioException::CustomAudioException(CustomAudioException&&) noexcept = default;
CustomAudioException& CustomAudioException::operator=(const CustomAudioException&) = default;
CustomAudioException& CustomAudioException::operator=(CustomAudioException&&) noexcept = default;
CustomAudioException::~CustomAudioException() = default;

const char* CustomAudioException::what() const noexcept { return message_.c_str(); }

}  // namespace zarn::sfx
