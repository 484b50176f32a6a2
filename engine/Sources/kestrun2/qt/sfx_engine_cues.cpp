/*
 * Carries the engine's cues over to the sound-effect library. A cue copies its effect or region
 * and is posted through Impl to Context, a QObject on the thread that built SfxEngineCues, and
 * Context makes the calls on the controller and the ambient manager. Impl also holds the manifest,
 * the ids already reported and two atomic flags: active lets StopAll skip a needless call, and
 * shutDown turns later cues away. The manifest is read before the Qt application is looked for, so
 * effects can still be reported when context is null and nothing plays.
 */
#include "engine/Sources/kestrun2/sfx_engine_cues.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "kit/cout_buffer.h"
#include "sfx/Sources/cross_platform/missing_stock_effects.h"
#include "sfx/Sources/cross_platform/change_log_sfx_repository.h"
#include "sfx/Sources/cross_platform/sfx_manager.h"
#include "sfx/Sources/cross_platform/sfx_manifest.h"
#include "sfx/Sources/cross_platform/sfx_player.h"
#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "sfx/Sources/cross_platform/sfx_player_controller.h"
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"

namespace ke2 {
namespace {

using zarn::audio::ChangeLogSfxRepository;
using zarn::audio::SfxManager;
using zarn::audio::SfxPlayerInterface;

void Warn(const std::string& text) { kit::CoutBuffer() << "WARNING: " << text << kit::endl; }

// Everything that touches the sound-effect library, on the thread that made
// it; queued calls for this object are dropped once it is gone.
class Context : public QObject {
public:
    Context() {
        std::unique_ptr<zarn::audio::SfxRepository> repository = std::make_unique<ChangeLogSfxRepository>();
        controller_ = std::make_unique<zarn::audio::SfxPlayerController>(repository);
        ambient_ = std::make_unique<SfxManager>();
    }

    // Only the process's first controller keeps its repository: that one is
    // asked for and pointed at the editor.
    void PointRepository(CL::Editor* editor) {
        std::unique_ptr<zarn::audio::SfxRepository> none;
        auto* impl = zarn::audio::SfxPlayerControllerImpl::instance(none);
        // The repository is changed only from the controller's own thread, as the library's
        // operations take no lock.
        if (impl == nullptr || impl->thread() != QThread::currentThread()) {
            WarnOnce_(repositoryWarned_, "the sound-effect controller lives on another thread; its editor is unchanged");
            return;
        }
        std::promise<zarn::audio::SfxRepository*> promise;
        std::future<zarn::audio::SfxRepository*> answer = promise.get_future();
        zarn::audio::SfxPlayerConnectionMediator::instance()->onActiveSfxRepositoryRequested(&promise);
        // Zero seconds makes this a poll. An answer given during the call above is ready by now,
        // and a longer wait would only block this thread's event loop.
        if (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        auto* repository = dynamic_cast<ChangeLogSfxRepository*>(answer.get());
        // Null covers two cases: the controller answered with no repository, or with one of
        // another kind.
        if (repository == nullptr) {
            WarnOnce_(repositoryWarned_, "the sound-effect controller has no change-log repository");
            return;
        }
        repository->SetEditor(editor);
    }

    // Failures are caught here because this runs from the Qt event loop, which exceptions must not
    // pass through. An effect that fails costs a warning and later cues go on.
    void Fire(const CL::Sfx& effect) {
        const std::string eventId = effect.EventId();
        try {
            if (!controller_->GetPlayer(eventId)) {
                // Never made, or pruned by a reload: a handle of our own.
                handles_[eventId].reset(
                    zarn::audio::sfx::GetSfxPlayer(ChangeLogSfxRepository::MapToDto(&effect)));
            }
            controller_->play(eventId);
            // Recorded after play returns, so StopAll asks the controller to stop just the effects
            // that did start. Firing the same event twice leaves one entry.
            started_.insert(eventId);
        } catch (const std::exception& error) {
            Warn("sound effect \"" + eventId + "\" failed: " + error.what());
        }
    }

    // Example with manager id 3: the first start goes to SetAmbient(3), and the region's end
    // clears playing_. When the region starts again, id equals current_ with nothing playing, so
    // Play(3) is used. A second start while 3 still sounds goes to SetAmbient, which ignores it,
    // and the effect runs on without a break.
    void StartAmbient(const CL::SfxAmbient& region) {
        try {
            const int id = AmbientId_(region);
            if (id == SfxManager::kNoPlayer) return;
            // The manager ignores the id it set last even after StopAmbient:
            // that effect is restarted directly.
            if (everSet_ && id == current_ && !playing_) {
                ambient_->Play(id, SfxManager::kAmbientFadeMs);
            } else {
                ambient_->SetAmbient(id);
            }
            // The state changes after the manager's call has returned, so a throw leaves it
            // describing the effect that was set before.
            current_ = id;
            playing_ = true;
            everSet_ = true;
        } catch (const std::exception& error) {
            Warn("ambient effect \"" + region.EventId() + "\" failed: " + error.what());
        }
    }

    // Stops the sound only if this region is the one now playing. If region A (id 1) is followed
    // by B (id 2) before A ends, current_ is 2 when A's end arrives, and B keeps playing.
    void EndAmbient(const CL::SfxAmbient& region) {
        const auto found = ambientIds_.find(region.EventId());
        if (found == ambientIds_.end() || found->second != current_ || !playing_) return;
        StopAmbient_();
    }

    void StopAll() {
        for (const std::string& eventId : started_) {
            // Each stop has its own try, so one that fails does not leave the remaining effects
            // sounding.
            try {
                controller_->stop(eventId);
            } catch (const std::exception& error) {
                Warn("stopping sound effect \"" + eventId + "\" failed: " + error.what());
            }
        }
        started_.clear();
        if (playing_) StopAmbient_();
    }

private:
    // Registers a region with the manager on first use and remembers the answer by event id. A
    // refusal is remembered too, so a region that is not in the list is warned about once and not
    // offered again.
    int AmbientId_(const CL::SfxAmbient& region) {
        const std::string eventId = region.EventId();
        const auto found = ambientIds_.find(eventId);
        if (found != ambientIds_.end()) return found->second;
        const int id = ambient_->AddPlayer(
            ChangeLogSfxRepository::MapToDto(region.sfx_properties(), eventId, zarn::audio::AMBIENT));
        if (id == SfxManager::kNoPlayer) {
            Warn("ambient effect \"" + region.sfx_properties().effectId() +
                 "\" is not in the ambient list; its region is ignored");
        }
        ambientIds_.emplace(eventId, id);
        return id;
    }

    void StopAmbient_() {
        try {
            ambient_->StopAmbient();
        } catch (const std::exception& error) {
            Warn(std::string("stopping the ambient effect failed: ") + error.what());
        }
        // Cleared even when the stop threw, so the next start of the same id takes the direct Play
        // path and is not ignored by the manager.
        playing_ = false;
    }

    // Both warnings in PointRepository share one flag, so whichever comes first is the only one
    // printed, however often the editor changes.
    static void WarnOnce_(bool& warned, const std::string& text) {
        if (warned) return;
        warned = true;
        Warn(text);
    }

    // Declared first: the handles and the manager's players go before it.
    std::unique_ptr<zarn::audio::SfxPlayerController> controller_;
    std::map<std::string, std::unique_ptr<SfxPlayerInterface>> handles_;  // by event id
    std::unique_ptr<SfxManager> ambient_;
    std::map<std::string, int> ambientIds_;  // region event id -> manager id (kNoPlayer: refused)
    std::set<std::string> started_;         // event ids played in this song
    int current_ = SfxManager::kNoPlayer;   // the id the manager set last
    bool playing_ = false;
    bool everSet_ = false;
    bool repositoryWarned_ = false;
};

}  // namespace

// context and manifest are set in the constructor and not reassigned, so engine threads read them
// without a lock. The two report sets have no lock either: ReportMissingEffects must not run on
// two threads at once.
struct SfxEngineCues::Impl {
    Context* context = nullptr;  // null: nothing plays
    std::optional<zarn::sfx::SfxManifest> manifest;
    std::atomic<bool> active{false};  // something may play: StopAll has work
    std::atomic<bool> shutDown{false};
    std::set<std::string> reportedMissing;  // effect ids already said to be missing
    std::set<std::string> reportedUnplayable;  // stock effect ids already said not to play

    void ReportMissingEffects(const std::function<bool(const std::string&)>& isShowFile) {
        if (!manifest) return;
        std::vector<zarn::sfx::MissingStockEffect> missing;
        try {
            const ActiveChangeLogShared active;
            missing = zarn::sfx::FindMissingStockEffects(active.Get(), *manifest);
        } catch (const std::exception&) {
            return;  // no change log: nothing is named
        }
        // The order of the test matters: a show file is dropped before the insert, so its id is
        // not marked as reported. For the rest, insert fails on an id seen before, which removes
        // repeats within this list as well as those from earlier calls.
        std::erase_if(missing, [&](const zarn::sfx::MissingStockEffect& m) {
            return (isShowFile && isShowFile(m.effectId)) || !reportedMissing.insert(m.effectId).second;
        });
        const std::string text =
            zarn::sfx::MissingStockEffectsText(missing, manifest->Found(), zarn::sfx::SfxManifest::FilePath());
        if (!text.empty()) std::cerr << text << std::endl;
        if (context == nullptr) ReportUnplayable(isShowFile);
    }

    // Without a Qt application: the stock effects the manifest has, which
    // would play in the window, once each.
    void ReportUnplayable(const std::function<bool(const std::string&)>& isShowFile) {
        std::vector<zarn::sfx::MissingStockEffect> unplayable;
        try {
            const ActiveChangeLogShared active;
            // The predicate only reads reportedUnplayable; ids are added once the list is
            // complete, so an id gets the same answer throughout the search.
            unplayable = zarn::sfx::FindNamedEffects(active.Get(), [&](const std::string& id) {
                return manifest->HasEffectId(id) && !(isShowFile && isShowFile(id)) && !reportedUnplayable.count(id);
            });
        } catch (const std::exception&) {
            return;
        }
        if (unplayable.empty()) return;
        for (const auto& effect : unplayable) reportedUnplayable.insert(effect.effectId);
        // One effect reads "effect ... is not played", two or more "effects ... are not played".
        const bool one = unplayable.size() == 1;
        Warn(std::string("no Qt application; the stock sound effect") + (one ? " " : "s ") +
             zarn::sfx::NamedEffectsList(unplayable) + (one ? " is" : " are") +
             " not played (the show's own effects are)");
    }

    // Runs at once on the context's thread, else queued to it.
    template <typename F>
    void Run(F call) {
        // Unlike Post, this does not look at shutDown: Shutdown sets that flag first and still
        // needs its own call to go through.
        if (context == nullptr) return;
        // On the context's own thread the work is finished when Run returns, so a caller there can
        // rely on its result.
        if (context->thread() == QThread::currentThread()) {
            call(*context);
            return;
        }
        Context* target = context;
        // Naming context as the receiver ties the queued call to its life, so target is not used
        // after the object is deleted.
        QMetaObject::invokeMethod(
            context, [target, call = std::move(call)]() mutable { call(*target); }, Qt::QueuedConnection);
    }
    // Always queued: a cue never runs inside the engine's call.
    template <typename F>
    void Post(F call) {
        if (context == nullptr || shutDown) return;
        Context* target = context;
        QMetaObject::invokeMethod(
            context, [target, call = std::move(call)]() mutable { call(*target); }, Qt::QueuedConnection);
    }
};

SfxEngineCues::SfxEngineCues(CL::Editor* editor) : impl_(std::make_unique<Impl>()) {
    // An unreadable manifest leaves the optional empty: KnowsEffect then answers false for every
    // id and ReportMissingEffects does nothing.
    try {
        impl_->manifest.emplace();
    } catch (const std::exception& error) {
        Warn(std::string("the sound-effect manifest cannot be read; no effect is played: ") + error.what());
    }
    // Without a Qt application (the console player) no stock effect plays;
    // that is said of the effects a change log names (ReportMissingEffects).
    if (QCoreApplication::instance() == nullptr) return;
    // A QObject belongs to the thread that creates it, so this line decides where the library
    // calls run. The pointer is raw because the destructor may have to leave the deletion to that
    // thread.
    impl_->context = new Context();
    impl_->context->PointRepository(editor);
}

SfxEngineCues::~SfxEngineCues() {
    Context* context = impl_->context;
    if (context == nullptr) return;
    if (context->thread() == QThread::currentThread()) {
        delete context;
    } else {
        // The deletion waits for the owning thread's event loop. Context keeps no reference to
        // Impl, so it may outlive it until then.
        context->deleteLater();
    }
}

void SfxEngineCues::SetEditor(CL::Editor* editor) {
    // After Shutdown the repository points at no editor and must stay that way.
    if (impl_->shutDown) return;
    impl_->Run([editor](Context& context) { context.PointRepository(editor); });
}

void SfxEngineCues::Shutdown() {
    // The exchange lets one caller through; a repeated Shutdown returns at once.
    if (impl_->shutDown.exchange(true)) return;
    impl_->Run([](Context& context) {
        // Players are stopped before the repository loses its editor.
        context.StopAll();
        context.PointRepository(nullptr);
    });
}

void SfxEngineCues::ReportMissingEffects(const std::function<bool(const std::string&)>& isShowFile) {
    if (impl_->shutDown) return;
    impl_->ReportMissingEffects(isShowFile);
}

bool SfxEngineCues::KnowsEffect(const std::string& effectId) {
    return impl_->manifest && impl_->manifest->HasEffectId(effectId);
}

void SfxEngineCues::Fire(const CL::Sfx& effect, unsigned) {
    // Set before the cue is posted. The other way round, a StopAll arriving in between could find
    // the flag still false and leave this effect playing.
    impl_->active = true;
    // The effect is captured by value, because the caller's object may be gone when the queued
    // call runs. The delay is not used.
    impl_->Post([effect](Context& context) { context.Fire(effect); });
}

void SfxEngineCues::StartAmbient(const CL::SfxAmbient& region, unsigned) {
    impl_->active = true;
    impl_->Post([region](Context& context) { context.StartAmbient(region); });
}

// Leaves active alone: ending a region starts nothing, and one-shot effects may still be sounding
// for StopAll to stop.
void SfxEngineCues::EndAmbient(const CL::SfxAmbient& region, unsigned) {
    impl_->Post([region](Context& context) { context.EndAmbient(region); });
}

void SfxEngineCues::StopAll() {
    // Clearing the flag in the same step means several stops in a row queue one call. Calls posted
    // from one thread run in order, so the stop follows the cues sent before it.
    if (!impl_->active.exchange(false)) return;  // nothing started since the last stop
    impl_->Post([](Context& context) { context.StopAll(); });
}

}  // namespace ke2
