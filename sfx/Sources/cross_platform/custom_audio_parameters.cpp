#include "sfx/Sources/cross_platform/custom_audio_parameters.h"

#include <utility>

namespace zarn::audio {

CustomAudioParameters::CustomAudioParameters() = default;

CustomAudioParameters::CustomAudioParameters(QString name, QString file, QString outputPath, QString networkPatch,
                                             int repeats, uint32_t fadeIn, uint32_t fadeOut, double volume,
                                             double reverb, double pan, CustomAudioCommand command)
    : name_(std::move(name)),
      file_(std::move(file)),
      outputPath_(std::move(outputPath)),
      networkPatch_(std::move(networkPatch)),
      repeats_(repeats),
      fadeIn_(fadeIn),
      fadeOut_(fadeOut),
      volume_(volume),
      reverb_(reverb),
      pan_(pan),
      command_(command) {}

CustomAudioParameters::CustomAudioParameters(const CustomAudioParameters& other) = default;

CustomAudioParameters::CustomAudioParameters(CustomAudioParameters&& other) noexcept
    : name_(std::move(other.name_)),
      file_(std::move(other.file_)),
      outputPath_(std::move(other.outputPath_)),
      networkPatch_(std::move(other.networkPatch_)),
      repeats_(other.repeats_),
      fadeIn_(other.fadeIn_),
      fadeOut_(other.fadeOut_),
      volume_(other.volume_),
      reverb_(other.reverb_),
      pan_(other.pan_),
      command_(other.command_) {
    other.Reset_();
}

CustomAudioParameters& CustomAudioParameters::operator=(const CustomAudioParameters& other) {
    CustomAudioParameters copy(other);
    std::swap(file_, copy.file_);
    std::swap(outputPath_, copy.outputPath_);
    std::swap(networkPatch_, copy.networkPatch_);
    repeats_ = copy.repeats_;
    fadeIn_ = copy.fadeIn_;
    fadeOut_ = copy.fadeOut_;
    volume_ = copy.volume_;
    reverb_ = copy.reverb_;
    pan_ = copy.pan_;
    return *this;
}

CustomAudioParameters& CustomAudioParameters::operator=(CustomAudioParameters&& other) noexcept {
    if (this == &other) return *this;
    name_ = std::move(other.name_);
    file_ = std::move(other.file_);
    outputPath_ = std::move(other.outputPath_);
    networkPatch_ = std::move(other.networkPatch_);
    repeats_ = other.repeats_;
    fadeIn_ = other.fadeIn_;
    fadeOut_ = other.fadeOut_;
    volume_ = other.volume_;
    reverb_ = other.reverb_;
    pan_ = other.pan_;
    command_ = other.command_;
    other.Reset_();
    return *this;
}

CustomAudioParameters::~CustomAudioParameters() = default;

void CustomAudioParameters::Reset_() noexcept {
    name_.clear();
    file_.clear();
    outputPath_.clear();
    networkPatch_.clear();
    repeats_ = 0;
    fadeIn_ = 0;
    fadeOut_ = 0;
    volume_ = 0.0;
    reverb_ = 0.0;
    pan_ = 0.0;
    command_ = CustomAudioCommand::Play;
}

CustomAudioParameters::Builder CustomAudioParameters::builder() { return Builder(); }

CustomAudioParameters::Builder& CustomAudioParameters::Builder::name(const QString& value) {
    values_.name_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::file(const QString& value) {
    values_.file_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::outputPath(const QString& value) {
    values_.outputPath_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::networkPatch(const QString& value) {
    values_.networkPatch_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::repeats(int value) {
    values_.repeats_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::fadeIn(uint32_t value) {
    values_.fadeIn_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::fadeOut(uint32_t value) {
    values_.fadeOut_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::volume(double value) {
    values_.volume_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::reverb(double value) {
    values_.reverb_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::pan(double value) {
    values_.pan_ = value;
    return *this;
}
CustomAudioParameters::Builder& CustomAudioParameters::Builder::command(CustomAudioCommand value) {
    values_.command_ = value;
    return *this;
}

// Built by copy construction: assignment would keep the target's name and command.
CustomAudioParameters CustomAudioParameters::Builder::build() const { return CustomAudioParameters(values_); }

}  // namespace zarn::audio
