/*
 * Splits a track name by making one pass per delimiter, each pass cutting up the pieces the one
 * before it left. No delimiter contains another, so a token already cut out goes through later
 * passes unchanged. "Lead @ch 2" stays whole until the "@ch" pass, then ends as "Lead", "@ch",
 * "2".
 */
#include "core/Sources/import/track_name_tokens.h"

#include <algorithm>
#include <iterator>

#include "core/Sources/common/trim_spaces.h"

namespace zarn_midi {
namespace {

const char* const kDelimiters[] = {"@g", "@p", "@ch", "@tn", "@honly"};

}  // namespace

std::vector<std::string> TrackNameTokens(const std::string& name) {
    std::vector<std::string> pieces{name};
    for (const std::string delimiter : kDelimiters) {
        std::vector<std::string> next;
        for (const std::string& piece : pieces) {
            size_t from = 0;
            bool split = false;
            for (size_t found; (found = piece.find(delimiter, from)) != std::string::npos;
                 from = found + delimiter.size()) {
                if (found > from) next.push_back(piece.substr(from, found - from));
                next.push_back(delimiter);
                split = true;
            }
            // Text after the last delimiter, so "Lead@g" yields "Lead", "@g" and an empty token.
            next.push_back(split ? piece.substr(from) : piece);
        }
        pieces = std::move(next);
    }
    for (std::string& piece : pieces) piece = cmn::trim_spaces(piece);
    return pieces;
}

bool IsTrackNameDelimiter(const std::string& token) {
    return std::find(std::begin(kDelimiters), std::end(kDelimiters), token) != std::end(kDelimiters);
}

}  // namespace zarn_midi
