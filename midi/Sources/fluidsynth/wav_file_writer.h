#pragma once
// A 16-bit PCM WAV file written as audio arrives. The samples go to a
// temporary file in the target's folder; Commit completes the header and
// renames it into place, so the target is either the old file or a whole
// new one, never half written. Only a regular file (or a new name) is
// replaced so: a character device (/dev/null, a sound device) is written in
// place, and anything else that is there (a folder, a named pipe, a socket,
// a block device) is refused before anything is written. A symbolic link
// is followed: the file it names is replaced and the link stays.
#include <cstdint>
#include <cstdio>
#include <string>

#include "zarn_midi_export.h"

namespace midi_platform {

// Why `path` cannot take a render, in one line naming the path; empty when
// it can (nothing there yet, a regular file, a character device).
ZARN_MIDI_API std::string WavTargetProblem(const std::string& path);

class ZARN_MIDI_API WavFileWriter {
public:
    // Refuses what WavTargetProblem names; creates the temporary file, or
    // opens a character device. Throws Error (EINVAL, EISDIR, or the errno of
    // the failed file call).
    WavFileWriter(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels);
    // Removes the temporary file unless committed.
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Interleaved frames. Audio past the format's 4 GiB limit is dropped
    // with one "WARNING: " line. A write that fails (a full disk or device)
    // ends the writing; Commit reports it.
    void Append(const std::int16_t* samples, std::uint32_t frames);
    // Writes the sizes, flushes, closes and renames. Throws Error; after a
    // failure the temporary file is gone and the target untouched. A device
    // gets no sizes (it cannot seek back): its header announces the largest
    // size, as a stream's does.
    void Commit();

    std::uint64_t FramesWritten() const { return frames_; }
    const std::string& Path() const { return path_; }

private:
    void Abandon();

    void OpenDevice();
    void OpenTemporary();

    std::string path_;
    // The regular file the rename replaces (a link's target); empty when a
    // device is written in place.
    std::string target_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    std::uint32_t sampleRate_;
    std::uint16_t channels_;
    std::uint64_t frames_ = 0;
    bool full_ = false;
    int writeError_ = 0;  // errno of the first write that failed
    bool committed_ = false;
};

}  // namespace midi_platform
