// A build without Qt has no sound-effect library: the cues play nothing.
#include "engine/Sources/kestrun2/sfx_engine_cues.h"

#include "kit/cout_buffer.h"

namespace ke2 {

// Empty but complete, because the unique_ptr in the header needs the full type where the
// destructor is defined.
struct SfxEngineCues::Impl {};

// impl_ stays null here; no method in this build reads it.
SfxEngineCues::SfxEngineCues(CL::Editor*) {
    kit::CoutBuffer() << "WARNING: built without Qt; sound effects are not played" << kit::endl;
}

SfxEngineCues::~SfxEngineCues() = default;
void SfxEngineCues::SetEditor(CL::Editor*) {}
void SfxEngineCues::ReportMissingEffects(const std::function<bool(const std::string&)>&) {}
void SfxEngineCues::Shutdown() {}
// With no stock id known, ShowSfxCues judges an id by its file name or the show's folder.
bool SfxEngineCues::KnowsEffect(const std::string&) { return false; }
void SfxEngineCues::Fire(const CL::Sfx&, unsigned) {}
void SfxEngineCues::StartAmbient(const CL::SfxAmbient&, unsigned) {}
void SfxEngineCues::EndAmbient(const CL::SfxAmbient&, unsigned) {}
void SfxEngineCues::StopAll() {}

}  // namespace ke2
