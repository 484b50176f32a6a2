#include "kit/thread_names.h"

#include <pthread.h>

#include <sstream>

namespace kit {

ThreadNames threadNames;

void ThreadNames::SetNameOfCurrentThread(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        names_[std::this_thread::get_id()] = name;
    }
    // The kernel keeps 15 bytes plus the terminator.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

std::string ThreadNames::GetNameOfCurrentThread() const { return GetName(std::this_thread::get_id()); }

std::string ThreadNames::GetName(std::thread::id id) const {
    {
        std::lock_guard lock(mutex_);
        if (auto it = names_.find(id); it != names_.end()) return it->second;
    }
    std::ostringstream out;
    out << id;
    return out.str();
}

}  // namespace kit
