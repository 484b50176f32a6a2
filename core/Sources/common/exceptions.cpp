#include "core/Sources/common/exceptions.h"

namespace cmn {
ZARNException::ZARNException(const std::string& message) : std::runtime_error(message) {}
ZARNException::~ZARNException() = default;

FileHeaderError::FileHeaderError(const std::string& message) : ZARNException(message) {}
FileHeaderError::~FileHeaderError() = default;
}  // namespace cmn

namespace TL {
TimelineException::TimelineException(const std::string& message) : cmn::ZARNException(message) {}
TimelineException::~TimelineException() = default;

BarNameLengthError::BarNameLengthError(const std::string& message) : TimelineException(message) {}
BarNameLengthError::~BarNameLengthError() = default;
}  // namespace TL
