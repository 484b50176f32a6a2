#pragma once
// A data file that cannot be used: unreadable, malformed or refused.
#include <exception>
#include <string>

#include "sfx_export.h"

namespace zarn {

class SFX_API BadFileException : public std::exception {
public:
    explicit BadFileException(std::string message);
    ~BadFileException() override;
    const char* what() const noexcept override;

private:
    std::string message_;
};

}  // namespace zarn
