#pragma once
// A 16-bit PCM WAV file written as audio arrives. The samples go to a
// temporary file in the target's folder; Commit completes the header and
// renames it into place, so the target is either the old file or a whole
// new one, never half written.
#include <cstdint>
#include <cstdio>
#include <string>

#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API WavFileWriter {
public:
    // Refuses an empty path and a folder; creates the temporary file. Throws
    // Error (EINVAL, EISDIR, or the errno of the failed file call).
    WavFileWriter(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels);
    // Removes the temporary file unless committed.
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Interleaved frames. Audio past the format's 4 GiB limit is dropped
    // with one "WARNING: " line. Throws Error when the write fails.
    void Append(const std::int16_t* samples, std::uint32_t frames);
    // Writes the sizes, flushes, closes and renames. Throws Error; after a
    // failure the temporary file is gone and the target untouched.
    void Commit();

    std::uint64_t FramesWritten() const { return frames_; }
    const std::string& Path() const { return path_; }

private:
    void Abandon();

    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    std::uint32_t sampleRate_;
    std::uint16_t channels_;
    std::uint64_t frames_ = 0;
    bool full_ = false;
    bool committed_ = false;
};

}  // namespace midi_platform
