#include "packaging/Sources/normalise/marker_texts.h"

#include <algorithm>

#include "core/Sources/import/marker_directives.h"
#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {
namespace {

constexpr uint8_t kMarker = 0x06;
// A meta event the import reads holds at most 255 bytes.
constexpr size_t kMaxMarkerBytes = 255;

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) return words;
        start = blank + 1;
    }
}

bool HasWord(const std::string& text, const char* word) {
    const auto words = Words(text);
    return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

bool IsDirectiveMarker(const std::string& text) {
    return CL::markerSymbols.count(text.substr(0, text.find(' '))) != 0;
}

std::string PlainMarker(const std::string& text) {
    // Every "@" goes, not only those of whole symbols: the import finds the
    // custom-bar symbol anywhere in a marker, also inside a word.
    std::string name = TrimBlanks(WithoutAt(AsUtf8(text)));
    // Control characters (line breaks, tabs, the NUL some sequencers write as
    // an empty marker) read badly in the editor or not at all.
    std::replace_if(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    name = TrimBlanks(name);
    if (name.empty()) return {};
    return TrimBlanks(CutUtf8("@m " + name, kMaxMarkerBytes));
}

std::vector<MarkerAt> CollectMarkers(const SmfData& file, bool keepDirectives, SongWarnings& warnings) {
    struct Found {
        uint64_t tick;
        bool directive;
        std::string text;
    };
    std::vector<Found> found;
    std::vector<std::string> plainNames;
    for (const SmfTrackData& track : file.tracks) {
        for (const SmfEvent& event : track.events) {
            if (!event.IsMeta() || event.data1 != kMarker) continue;
            const std::string text = AsUtf8(event.text);
            if (keepDirectives && IsDirectiveMarker(text) && text.size() <= kMaxMarkerBytes) {
                found.push_back({event.tick, true, text});
                continue;
            }
            std::string plain = PlainMarker(event.text);
            if (plain.empty()) continue;
            found.push_back({event.tick, false, plain.substr(3)});
            plainNames.push_back("\"" + plain.substr(3) + "\"");
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.tick < b.tick; });

    if (!plainNames.empty()) {
        // The first few by name, so a long list stays one line.
        constexpr size_t kNamesShown = 4;
        std::string names;
        for (size_t k = 0; k < plainNames.size() && k < kNamesShown; ++k) names += (k ? ", " : "") + plainNames[k];
        if (plainNames.size() > kNamesShown) names += ", ...";
        warnings.Add(std::to_string(plainNames.size()) + (plainNames.size() == 1 ? " marker" : " markers") +
                     " without a directive became named markers: " + names);
    }
    std::vector<MarkerAt> markers;
    for (size_t i = 0; i < found.size();) {
        size_t end = i;
        while (end < found.size() && found[end].tick == found[i].tick) ++end;
        const uint64_t tick = found[i].tick;
        if (end - i == 1) {
            markers.push_back({tick, found[i].directive ? found[i].text : "@m " + found[i].text});
            i = end;
            continue;
        }
        // One marker per tick: directives side by side, plain names after one "@m".
        std::string directives;
        std::string names;
        bool named = false;
        std::vector<std::string> all;
        for (size_t k = i; k < end; ++k) {
            all.push_back("\"" + found[k].text + "\"");
            if (found[k].directive) {
                // A song-title marker would silence the others.
                if (HasWord(found[k].text, "@s")) continue;
                named = named || HasWord(found[k].text, "@m");
                directives += (directives.empty() ? "" : " ") + found[k].text;
            } else {
                names += (names.empty() ? "" : " / ") + found[k].text;
            }
        }
        std::string text = directives;
        if (!names.empty() && !named) text += (text.empty() ? "@m " : " @m ") + names;
        text = TrimBlanks(CutUtf8(text, kMaxMarkerBytes));
        std::string list;
        for (size_t k = 0; k < all.size(); ++k) list += (k ? ", " : "") + all[k];
        warnings.AddAt(tick, "the markers " + list + " at one place were joined into one: \"" + text + "\"");
        if (!text.empty()) markers.push_back({tick, text});
        i = end;
    }
    return markers;
}

}  // namespace zarn::packaging
