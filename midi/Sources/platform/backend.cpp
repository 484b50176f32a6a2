/*
 * Keeps the process's one backend behind a mutex, makes the default on demand and lets a scope
 * replace it for a while.
 */
#include "midi/Sources/platform/backend.h"

#include <mutex>

#include "kit/thread_names.h"
#include "midi/Sources/platform/default_backend.h"

namespace midi_platform {

InputConnection::~InputConnection() = default;

Backend::~Backend() = default;
int Backend::InputUniqueId(unsigned) { return 0; }

namespace {
std::mutex installMutex;
std::shared_ptr<Backend> installed;
}  // namespace

std::shared_ptr<Backend> GetBackend() {
    std::lock_guard lock(installMutex);
    // Made under the lock, so two first callers get the same backend.
    if (!installed) installed = CreateDefaultBackend();
    return installed;
}

std::shared_ptr<Backend> InstallBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard lock(installMutex);
    // After the swap the parameter holds the previous backend, which therefore is not destroyed
    // under the lock.
    installed.swap(backend);
    return backend;
}

ScopedBackend::ScopedBackend(std::shared_ptr<Backend> backend) : previous_(InstallBackend(std::move(backend))) {}
// Nested scopes must end in reverse order, or an older backend replaces the inner one early.
ScopedBackend::~ScopedBackend() { InstallBackend(std::move(previous_)); }

void SetCurrentThreadName(const std::string& name) { kit::threadNames.SetNameOfCurrentThread(name); }

int SetCurrentThreadPriorityHighest() { return GetBackend()->SetCurrentThreadPriorityHighest(); }

}  // namespace midi_platform
