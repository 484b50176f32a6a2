#pragma once
// Decodes a local audio file with libsndfile (WAV of every bit depth, AIFF,
// FLAC, Ogg and more) into samples a sound-effect stream can play: unsigned
// 8-bit, 16-bit or 32-bit integers, or 32-bit floats, whichever keeps the
// file's precision.
#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <optional>

namespace zarn::audio {

struct DecodedAudio {
    QByteArray samples;  // interleaved, in format's sample format
    QAudioFormat format;
    qint64 frames = 0;
};

// Nothing when libsndfile cannot open or read the file to its end.
std::optional<DecodedAudio> DecodeWithSndfile(const QString& localPath);

}  // namespace zarn::audio
