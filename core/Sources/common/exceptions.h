#pragma once
// Root error families of the core library. Out-of-line destructors keep one
// copy of the type information, so a catch by type works in every library.
#include <stdexcept>
#include <string>

#include "zarn_core_export.h"

namespace cmn {

class ZARN_CORE_API ZARNException : public std::runtime_error {
public:
    explicit ZARNException(const std::string& message);
    ~ZARNException() override;
};

// Wrong maker magic or type tag in a file header.
class ZARN_CORE_API FileHeaderError : public ZARNException {
public:
    explicit FileHeaderError(const std::string& message);
    ~FileHeaderError() override;
};

}  // namespace cmn

namespace TL {

class ZARN_CORE_API TimelineException : public cmn::ZARNException {
public:
    explicit TimelineException(const std::string& message);
    ~TimelineException() override;
};

class ZARN_CORE_API BarNameLengthError : public TimelineException {
public:
    explicit BarNameLengthError(const std::string& message);
    ~BarNameLengthError() override;
};

}  // namespace TL
