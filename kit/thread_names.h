#pragma once
// Names of the process's threads. The OS keeps only 15 characters; this
// registry keeps the whole name for logs.
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "kit_export.h"

namespace kit {

class KIT_API ThreadNames {
public:
    void SetNameOfCurrentThread(const std::string& name);
    // The full name, or the numeric id when the thread was never named.
    std::string GetNameOfCurrentThread() const;
    std::string GetName(std::thread::id id) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::thread::id, std::string> names_;
};

KIT_API extern ThreadNames threadNames;

}  // namespace kit
