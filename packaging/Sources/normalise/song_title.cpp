/*
 * Decides whether a sequence name can be the song's title. SongTitleOf cleans and cuts the name
 * before NamesNoSong judges it, so the text tested is the text returned.
 */
#include "packaging/Sources/normalise/song_title.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {
namespace {

// "track 3", "track3": a track's number, not a song's name.
bool IsNumberedTrack(std::string_view name) {
    constexpr std::string_view kTrack = "track";
    if (!name.starts_with(kTrack)) return false;
    name.remove_prefix(kTrack.size());
    // Skips one blank at most: "track 3" and "track3" match, while "track" alone and "track 3b" do
    // not.
    if (name.starts_with(' ')) name.remove_prefix(1);
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

bool NamesNoSong(const std::string& sequenceName) {
    constexpr std::array<std::string_view, 5> kNoSong{"", "control track", "untitled", "tempo track", "conductor"};
    const std::string name = AsciiLower(TrimBlanks(sequenceName));
    return std::find(kNoSong.begin(), kNoSong.end(), name) != kNoSong.end() || IsNumberedTrack(name);
}

std::string SongTitleOf(const std::string& sequenceName, size_t maxBytes) {
    const std::string title = CleanName(sequenceName, maxBytes);
    return NamesNoSong(title) ? std::string() : title;
}

}  // namespace zarn::packaging
