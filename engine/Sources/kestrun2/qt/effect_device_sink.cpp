// The show's effects on an audio device of their own: a QAudioSink in pull
// mode on the QMediaDevices output, reading stereo floats that the mixer
// fills on the MIDI library's clock, as the synthesizer's output does.
#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

#include <stdexcept>
#include <vector>

#include "engine/Sources/kestrun2/effect_device_routes.h"
#include "midi/Sources/platform/clock.h"

namespace ke2 {
namespace {

// The sink calls readData whenever it wants more audio, so the mixer runs at the device's pace.
// The planar left and right buffers are members, which lets their memory be reused from one read
// to the next.
class MixerSource : public QIODevice {
public:
    MixerSource(std::string device, std::shared_ptr<EffectMixer> mixer, std::uint32_t sampleRate)
        : device_(std::move(device)), mixer_(std::move(mixer)), sampleRate_(sampleRate) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Rounds down to whole stereo frames of 8 bytes: a request for 4100 bytes gives 512
        // frames, and 4096 bytes are reported as written.
        const auto frames = static_cast<std::uint32_t>(maxSize / static_cast<qint64>(2 * sizeof(float)));
        // Both channels start as silence, whatever the last read left in them.
        left_.assign(frames, 0.0f);
        right_.assign(frames, 0.0f);
        mixer_->MixDevice(device_, left_.data(), right_.data(), frames, sampleRate_, midi_platform::NowNs());
        auto* out = reinterpret_cast<float*>(data);
        for (std::uint32_t i = 0; i < frames; ++i) {
            out[2 * i] = left_[i];
            out[2 * i + 1] = right_[i];
        }
        // The frames count as delivered even when they are silent, so a pause between effects does
        // not look like the end of the data.
        return static_cast<qint64>(frames) * static_cast<qint64>(2 * sizeof(float));
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    std::string device_;
    std::shared_ptr<EffectMixer> mixer_;
    std::uint32_t sampleRate_;
    std::vector<float> left_;
    std::vector<float> right_;
};

class QtEffectDeviceSink : public EffectDeviceSink {
public:
    // A throw in here skips the destructor, but members already built are still destroyed in
    // reverse order, the sink before the source it reads.
    QtEffectDeviceSink(const QAudioDevice& device, const std::string& id, std::shared_ptr<EffectMixer> mixer) {
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::Float);
        format.setChannelCount(2);
        const int preferred = device.preferredFormat().sampleRate();
        // A device that reports no preferred rate is tried at 48000 Hz. Whichever rate is chosen
        // also goes to the mixer through MixerSource, so both sides agree on the length of a
        // frame.
        format.setSampleRate(preferred > 0 ? preferred : 48000);
        if (!device.isFormatSupported(format)) throw std::runtime_error("it takes no stereo float audio");
        source_ = std::make_unique<MixerSource>(id, std::move(mixer), static_cast<std::uint32_t>(format.sampleRate()));
        // The source has to be open for reading before the sink starts to pull from it.
        source_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->start(source_.get());
        if (sink_->error() != QAudio::NoError) throw std::runtime_error("it does not open");
    }
    ~QtEffectDeviceSink() override {
        // Stopped and destroyed while source_ still exists, since the sink holds a bare pointer to
        // it.
        sink_->stop();
        sink_.reset();
    }

private:
    std::unique_ptr<MixerSource> source_;
    std::unique_ptr<QAudioSink> sink_;
};

// Gives a null QAudioDevice when no present output has the id; the caller tests for that.
QAudioDevice FindOutput(const std::string& id) {
    for (const QAudioDevice& output : QMediaDevices::audioOutputs()) {
        if (output.id().toStdString() == id) return output;
    }
    return {};
}

}  // namespace

EffectDevices SystemEffectDevices() {
    EffectDevices devices;
    devices.list = [] {
        std::vector<EffectDevice> listed;
        // Qt Multimedia needs an application; the console player has none.
        if (QCoreApplication::instance() == nullptr) return listed;
        for (const QAudioDevice& output : QMediaDevices::audioOutputs()) {
            if (!output.isNull()) listed.push_back({output.id().toStdString(), output.description().toStdString()});
        }
        return listed;
    };
    devices.open = [](const EffectDevice& device, std::shared_ptr<EffectMixer> mixer) -> std::unique_ptr<EffectDeviceSink> {
        // Looked up afresh by id, because the device may have been unplugged since it was listed.
        const QAudioDevice output = FindOutput(device.id);
        if (output.isNull()) throw std::runtime_error("it is gone");
        return std::make_unique<QtEffectDeviceSink>(output, device.id, std::move(mixer));
    };
    return devices;
}

}  // namespace ke2
