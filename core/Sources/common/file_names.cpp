/*
 * Turns free text into file-name parts and reads the number, name and attacca state out of a
 * song's file name. Filtering is a single pass over the bytes against a lookup table. Parsing cuts
 * the base name into tokens, trims each one, then compares the token count and the places of the
 * separators with two accepted shapes. The outputs are written only once a shape has matched.
 */
#include "core/Sources/common/file_names.h"

#include <array>
#include <utility>
#include <vector>

#include "kit/path.h"

namespace cmn {
namespace {

// The 40 characters a filtered name may hold, as a lookup table built once.
constexpr std::array<bool, 256> MakeAllowed() {
    std::array<bool, 256> allowed{};
    for (char c : {'(', ')', '.', '_'}) allowed[static_cast<unsigned char>(c)] = true;
    for (char c = '0'; c <= '9'; ++c) allowed[static_cast<unsigned char>(c)] = true;
    for (char c = 'a'; c <= 'z'; ++c) allowed[static_cast<unsigned char>(c)] = true;
    return allowed;
}
constexpr std::array<bool, 256> kAllowed = MakeAllowed();

constexpr std::array<const char*, 4> kSeparators = {"@s", "@n", "@a", "@x"};

// Splits every element at each separator in turn. A separator becomes a token
// of its own; text before it becomes a token only when there is some; what
// follows the last separator of an element stays, even when empty.
std::vector<std::string> Tokenize(const std::string& baseName) {
    std::vector<std::string> tokens{baseName};
    // The order of the separators does not matter: none is part of another, so one split off in an
    // earlier pass goes through later passes unchanged.
    for (const std::string separator : kSeparators) {
        std::vector<std::string> next;
        next.reserve(tokens.size() + 2);
        for (const std::string& element : tokens) {
            std::string::size_type from = 0;
            for (auto at = element.find(separator); at != std::string::npos; at = element.find(separator, from)) {
                if (at > from) next.push_back(element.substr(from, at - from));
                next.push_back(separator);
                from = at + separator.size();
            }
            next.push_back(element.substr(from));
        }
        tokens = std::move(next);
    }
    return tokens;
}

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // Without this return, substr would get npos as its start and throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

FilenameError::FilenameError(const std::string& message) : ZARNException(message) {}
FilenameError::~FilenameError() = default;

std::string filter_filename(const std::string& text) {
    std::string filtered;
    filtered.reserve(text.size());
    for (char c : text) {
        // These replacements must come before the lookup, because the table holds neither blanks,
        // hyphens nor capitals.
        if (c == ' ' || c == '-') {
            c = '_';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        // The cast keeps the index in 0 to 255 where char is signed.
        if (kAllowed[static_cast<unsigned char>(c)]) filtered.push_back(c);
    }
    return filtered;
}

void parse_filename(const std::string& path, std::string& songNumber, std::string& songName, uint8_t& attaccaState) {
    const std::string baseName = kit::path::basename_no_ext(path);
    std::vector<std::string> tokens = Tokenize(baseName);
    // Trimming after the split keeps a blank part as an empty token, so "@s @n x" still has four
    // tokens, while "@s@n x" has three and is refused.
    for (std::string& token : tokens) token = TrimBlanks(token);

    const bool head = tokens.size() >= 4 && tokens[0] == "@s" && tokens[2] == "@n";
    if (head && tokens.size() == 4) {
        songNumber = tokens[1];
        songName = tokens[3];
        attaccaState = 0;
        return;
    }
    // "@s 1 @n A @a" also gives six tokens, because the empty rest after "@a" is kept. The text of
    // that sixth token is ignored.
    if (head && tokens.size() == 6 && (tokens[4] == "@a" || tokens[4] == "@x")) {
        songNumber = tokens[1];
        songName = tokens[3];
        attaccaState = tokens[4] == "@a" ? 1 : 2;
        return;
    }
    throw FilenameError(baseName + " is not formatted correctly");
}

}  // namespace cmn
