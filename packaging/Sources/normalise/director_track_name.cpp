/*
 * Walks the tokens of a track name once: a first token that is no delimiter becomes the name, then
 * each directive takes the token after it as value.
 */
#include "packaging/Sources/normalise/director_track_name.h"

#include "core/Sources/import/track_name_tokens.h"
#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {

DirectorTrackName ReadDirectorTrackName(const std::string& text) {
    const std::vector<std::string> tokens = zarn_midi::TrackNameTokens(AsUtf8(text));
    DirectorTrackName read;
    size_t at = 0;
    if (!zarn_midi::IsTrackNameDelimiter(tokens.front())) read.name = tokens[at++];
    while (at < tokens.size()) {
        const std::string& directive = tokens[at++];
        // Two directives without a blank between them: the first has no value.
        std::string value;
        if (at < tokens.size() && !zarn_midi::IsTrackNameDelimiter(tokens[at])) value = tokens[at++];
        const std::string group = CleanName(value, kMaxGroupBytes);
        // The first group that survives cleaning wins: a "@g" whose value cleans to nothing goes
        // to the dropped ones and leaves the place free for a later "@g".
        if (directive == "@g" && read.group.empty() && !group.empty()) {
            read.group = group;
        } else {
            read.dropped.push_back(value.empty() ? directive : directive + " " + value);
        }
    }
    return read;
}

}  // namespace zarn::packaging
