#pragma once
// A show's own SoundFont read on a worker thread while the window goes on
// answering the operator: a large General MIDI set takes seconds to read.
// Finished comes on the window's thread once the file is read (or did not
// load: the sink that opens it names the problem).
#include <QObject>
#include <memory>
#include <string>
#include <thread>

namespace midi_platform {
class SoundFontPreload;
}

namespace zarn::qt {

class SoundFontLoading : public QObject {
    Q_OBJECT
public:
    explicit SoundFontLoading(const std::string& path);
    // Waits for the reader: a file cannot be read halfway and let go.
    ~SoundFontLoading() override;
    SoundFontLoading(const SoundFontLoading&) = delete;
    SoundFontLoading& operator=(const SoundFontLoading&) = delete;

    // The read SoundFont, which keeps its samples cached while it lives; only
    // after Finished.
    std::unique_ptr<midi_platform::SoundFontPreload> Take();

signals:
    void Finished();

private:
    std::unique_ptr<midi_platform::SoundFontPreload> preload_;
    std::thread reader_;
};

}  // namespace zarn::qt
