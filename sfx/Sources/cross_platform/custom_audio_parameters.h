#pragma once
// A request to play an audio file that the user supplied.
#include <cstdint>

#include <QString>

#include "sfx_export.h"

namespace zarn::audio {

// What the requester asked for; carried, not acted on by the library.
enum class CustomAudioCommand : int32_t {
    Play = 0,
    Stop = 1,
};

class SFX_API CustomAudioParameters {
public:
    class Builder;

    // Empty strings, zero numbers (volume and pan too) and Play.
    CustomAudioParameters();
    CustomAudioParameters(QString name, QString file, QString outputPath, QString networkPatch, int repeats,
                          uint32_t fadeIn, uint32_t fadeOut, double volume, double reverb, double pan,
                          CustomAudioCommand command);
    CustomAudioParameters(const CustomAudioParameters& other);
    CustomAudioParameters(CustomAudioParameters&& other) noexcept;
    // Takes the settings (file, output path, network patch, repeats, fades,
    // volume, reverb, pan); the target keeps the name it is known by and its command.
    CustomAudioParameters& operator=(const CustomAudioParameters& other);
    // Takes every field; the source is left with empty strings, zeros and Play.
    CustomAudioParameters& operator=(CustomAudioParameters&& other) noexcept;
    ~CustomAudioParameters();

    static Builder builder();

    QString name() const { return name_; }
    QString file() const { return file_; }
    QString outputPath() const { return outputPath_; }
    QString networkPatch() const { return networkPatch_; }
    int repeats() const { return repeats_; }
    uint32_t fadeIn() const { return fadeIn_; }
    uint32_t fadeOut() const { return fadeOut_; }
    double volume() const { return volume_; }
    double reverb() const { return reverb_; }
    double pan() const { return pan_; }
    CustomAudioCommand command() const { return command_; }

    void file(const QString& value) { file_ = value; }
    void outputPath(const QString& value) { outputPath_ = value; }
    void networkPatch(const QString& value) { networkPatch_ = value; }
    void repeats(int value) { repeats_ = value; }
    void fadeIn(uint32_t value) { fadeIn_ = value; }
    void fadeOut(uint32_t value) { fadeOut_ = value; }
    void volume(double value) { volume_ = value; }
    void reverb(double value) { reverb_ = value; }
    void pan(double value) { pan_ = value; }
    void commandIndex(CustomAudioCommand value) { command_ = value; }

private:
    void Reset_() noexcept;

    QString name_;
    QString file_;
    QString outputPath_;
    QString networkPatch_;
    int32_t repeats_ = 0;
    uint32_t fadeIn_ = 0;
    uint32_t fadeOut_ = 0;
    double volume_ = 0.0;
    double reverb_ = 0.0;
    double pan_ = 0.0;
    CustomAudioCommand command_ = CustomAudioCommand::Play;
};

class SFX_API CustomAudioParameters::Builder {
public:
    Builder& name(const QString& value);
    Builder& file(const QString& value);
    Builder& outputPath(const QString& value);
    Builder& networkPatch(const QString& value);
    Builder& repeats(int value);
    Builder& fadeIn(uint32_t value);
    Builder& fadeOut(uint32_t value);
    Builder& volume(double value);
    Builder& reverb(double value);
    Builder& pan(double value);
    Builder& command(CustomAudioCommand value);
    CustomAudioParameters build() const;

private:
    CustomAudioParameters values_;
};

}  // namespace zarn::audio
