#pragma once
// Exception families of the utility library. Exported with an out-of-line
// destructor so the type information lives in one place and a catch by type
// works across every library of the process.
#include <stdexcept>
#include <string>

#include "kit_export.h"

namespace kit {

class KIT_API RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& message);
    ~RuntimeError() override;
};

class KIT_API IoError : public RuntimeError {
public:
    explicit IoError(const std::string& message);
    ~IoError() override;
};

class KIT_API NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& message);
    ~NotImplementedError() override;
};

}  // namespace kit
