#pragma once
// The engine's sound-effect cues played through the sound-effect library:
// one-shot effects by the process's player controller, ambient regions by a
// manager of this engine's own.
//
// Threads: made on a thread with a Qt event loop (the program's GUI thread);
// the controller, the manager and every player handle live there. The
// engine's calls come from its render and timer threads and are queued to
// that thread, since the controller's operations take no lock. Without a
// QCoreApplication nothing plays (one warning). A build without Qt plays
// nothing either.
//
// Only effect ids the stock manifest (read at construction) knows are
// played, so change-log text never becomes a file path.
#include <functional>
#include <memory>
#include <string>

#include "engine/Sources/kestrun/sfx_cues.h"
#include "zarn_kestrun2_export.h"

namespace CL {
class Editor;
}

namespace ke2 {

class ZARN_KESTRUN2_API SfxEngineCues : public SfxCues {
public:
    // The controller's change-log repository is pointed at the editor (may
    // be null).
    explicit SfxEngineCues(CL::Editor* editor);
    ~SfxEngineCues() override;
    SfxEngineCues(const SfxEngineCues&) = delete;
    SfxEngineCues& operator=(const SfxEngineCues&) = delete;

    // The facade's editor changed.
    void SetEditor(CL::Editor* editor);
    // Names on standard error, once each, the stock effects the active change
    // log names that the manifest does not provide: they are never played.
    // An id isShowFile takes for the show's own file is no stock effect and
    // is never named here.
    void ReportMissingEffects(const std::function<bool(const std::string&)>& isShowFile);
    // Stops everything, points the repository at no editor; no cue plays
    // afterwards.
    void Shutdown() override;

    bool KnowsEffect(const std::string& effectId) override;
    void Fire(const CL::Sfx& effect, unsigned delayMs) override;
    void StartAmbient(const CL::SfxAmbient& region, unsigned delayMs) override;
    void EndAmbient(const CL::SfxAmbient& region, unsigned delayMs) override;
    void StopAll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ke2
