// The process-wide gui::GuiUpdate.
#include <mutex>
#include <stdexcept>

#include "player_core/Sources/gui_update/gui_update.h"

namespace gui {

namespace {

std::mutex& InstanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<GuiUpdate>& Instance() {
    static std::unique_ptr<GuiUpdate> instance;
    return instance;
}

}  // namespace

GuiUpdate& GetGuiUpdate() {
    std::lock_guard lock(InstanceMutex());
    GuiUpdate* update = Instance().get();
    if (update == nullptr) throw std::logic_error("No GuiUpdate has been installed.");
    return *update;
}

void SetGuiUpdate(std::unique_ptr<GuiUpdate>&& update) {
    std::unique_ptr<GuiUpdate> previous;
    {
        std::lock_guard lock(InstanceMutex());
        previous = std::exchange(Instance(), std::move(update));
    }
    // Destroyed outside the lock: it joins its threads, which may ask for it.
    previous.reset();
}

}  // namespace gui
