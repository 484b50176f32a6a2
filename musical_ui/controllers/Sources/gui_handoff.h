#pragma once
// Work that another thread hands to the window's thread and waits for: what
// the window's views point into is changed there alone, between two of its
// frames. Closed before the handing threads are joined, so that none waits
// for a window thread that waits for it.
#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace zarn::qt {

class GuiHandoff {
public:
    // `context` lives on the window's thread.
    explicit GuiHandoff(QObject* context);
    ~GuiHandoff();
    GuiHandoff(const GuiHandoff&) = delete;
    GuiHandoff& operator=(const GuiHandoff&) = delete;

    // Runs the work on the window's thread (at once when called there) and
    // returns when it has run: true, or false when the handoff was closed
    // first and the work will never run.
    bool Run(std::function<void()> work);
    // On the window's thread: work not yet run never runs, and every Run
    // waiting for it returns false.
    void Close();
    // Takes work again after Close.
    void Open();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
        // Counts the closes: work handed before the last close never runs.
        std::uint64_t term = 0;
    };
    QPointer<QObject> context_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zarn::qt
