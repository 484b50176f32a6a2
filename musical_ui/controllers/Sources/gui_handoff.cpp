/*
 * Passes a function to the context's thread and blocks the caller until it has run or the handoff
 * closes. Run queues the work together with the current term. Close raises the term and wakes the
 * waiters, so work queued earlier is skipped even after Open.
 */
#include "musical_ui/controllers/Sources/gui_handoff.h"

#include <QMetaObject>
#include <QThread>
#include <utility>

namespace zarn::qt {

GuiHandoff::GuiHandoff(QObject* context) : context_(context) {}

GuiHandoff::~GuiHandoff() { Close(); }

bool GuiHandoff::Run(std::function<void()> work) {
    if (!context_) return false;
    if (QThread::currentThread() == context_->thread()) {
        work();
        return true;
    }
    // Shared ownership keeps the state and the done flag alive for a queued call that outlives
    // this object or the waiting Run.
    const std::shared_ptr<State> state = state_;
    const auto done = std::make_shared<bool>(false);
    std::uint64_t term = 0;
    {
        std::lock_guard lock(state->mutex);
        if (state->closed) return false;
        term = state->term;
    }
    QMetaObject::invokeMethod(
        context_.data(),
        [state, done, term, work = std::move(work)] {
            {
                std::lock_guard lock(state->mutex);
                if (state->closed || state->term != term) return;
            }
            work();
            std::lock_guard lock(state->mutex);
            *done = true;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return *done || state->closed || state->term != term; });
    return *done;
}

void GuiHandoff::Close() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    ++state_->term;
    state_->changed.notify_all();
}

void GuiHandoff::Open() {
    std::lock_guard lock(state_->mutex);
    state_->closed = false;
}

}  // namespace zarn::qt
