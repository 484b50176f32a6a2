#pragma once
// A MusicXML file's bytes as the text of its score: a plain ".musicxml" or
// ".xml" file as it is, a compressed ".mxl" (a zip) by the score file its
// META-INF/container.xml names. The encoding comes from the byte-order mark
// where there is one; without one, bytes that are valid UTF-8 are UTF-8
// whatever the declaration says (notation programs write UTF-8 and some
// declare otherwise), and other bytes are decoded as their declaration says.
// Nothing outside the file is ever fetched.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zarn::packaging {

// The most a score file, or a zip member, may hold once decompressed: far
// above any score a notation program writes, so a small file that expands
// without end is refused before it fills the memory.
inline constexpr uint64_t kMaxScoreXmlBytes = uint64_t{256} << 20;
// The most a MusicXML file (plain or compressed) may hold on disc.
inline constexpr uint64_t kMaxScoreFileBytes = uint64_t{64} << 20;

struct ScoreText {
    ScoreText(QByteArray utf8, std::string fromMember) : xml(std::move(utf8)), member(std::move(fromMember)) {}
    ScoreText(const QString& text, std::string fromMember) : ScoreText(text.toUtf8(), std::move(fromMember)) {}

    QByteArray xml;  // UTF-8, whatever the file's declaration says
    // The member the text came from in a compressed file ("" for a plain one),
    // so a problem of the XML names where it lies.
    std::string member;
};

// Whether the bytes are a zip (a compressed MusicXML file).
bool IsZip(const std::vector<uint8_t>& bytes);

// Throws SongRefused: a zip that is damaged, holds no MusicXML, names a file
// it does not hold, or whose score passes `maxXmlBytes` decompressed.
ScoreText ReadScoreText(const std::vector<uint8_t>& bytes, uint64_t maxXmlBytes = kMaxScoreXmlBytes);

}  // namespace zarn::packaging
