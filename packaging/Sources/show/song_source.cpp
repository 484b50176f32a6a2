#include "packaging/Sources/show/song_source.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/Sources/common/file_names.h"
#include "core/Sources/common/trim_spaces.h"
#include "packaging/Sources/musicxml/musicxml_song.h"
#include "packaging/Sources/normalise/name_text.h"

namespace zarn::packaging {
namespace {

// Larger than any score a notation program writes; a bigger file is no song.
constexpr std::uintmax_t kMaxMidiFileBytes = std::uintmax_t{64} << 20;

std::vector<uint8_t> ReadMidiBytes(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) throw SongRefused("there is no such file");
    if (std::filesystem::is_directory(status)) throw SongRefused("it is a folder, not a MIDI file or score");
    if (!std::filesystem::is_regular_file(status)) throw SongRefused("it is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw SongRefused("it cannot be read (" + error.message() + ")");
    if (size > kMaxMidiFileBytes) throw SongRefused("it is far too large for a MIDI file or score");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SongRefused("it cannot be opened for reading");
    // Read in one piece at the size the file has (a score is megabytes); the
    // size is only a hint, so a file that grew meanwhile is read to its end.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw SongRefused("it cannot be read");
    return bytes;
}

}  // namespace

std::string ShowSafeTitle(const std::string& text) {
    // A song's name is also a file name in the show folder's midi folder.
    constexpr size_t kMaxSongTitleBytes = 100;
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        safe.push_back(c == '/' || c == '\\' ? '-' : c);
    }
    return CleanName(safe, kMaxSongTitleBytes);
}

std::string SongFileName(const std::string& number, const std::string& title, uint8_t attacca) {
    const char* mark = attacca == 1 ? " @a" : attacca == 2 ? " @x" : "";
    return "@s " + number + " @n " + title + mark + ".mid";
}

PreparedSong PrepareSong(const SongChoice& choice) {
    PreparedSong song;
    song.file = choice.path;
    const std::vector<uint8_t> bytes = ReadMidiBytes(choice.path);
    if (IsMusicXmlPath(choice.path)) {
        // A score becomes the MIDI file it plays as, normalised as any other.
        MusicXmlSong score = ConvertMusicXml(bytes);
        song.fileBytes = std::move(score.smf);
        song.ownPageTurns = std::move(score.pageTurns);
        song.flow = std::move(score.flow);
        song.scoreWarnings = std::move(score.warnings);
        NormaliseOptions options;
        options.pageTurns = song.ownPageTurns;
        song.normalised = NormaliseMidiFile(song.fileBytes, options);
        song.normalised.warnings.insert(song.normalised.warnings.begin(), song.scoreWarnings.begin(),
                                        song.scoreWarnings.end());
    } else {
        song.fileBytes = bytes;
        song.normalised = NormaliseMidiFile(song.fileBytes);
    }

    std::string namedTitle;
    try {
        std::string number;
        uint8_t attacca = 0;
        cmn::parse_filename(choice.path, number, namedTitle, attacca);
        song.ownNumber = cmn::trim_spaces(number);
        song.attacca = attacca;
    } catch (const cmn::FilenameError&) {
        namedTitle.clear();  // an ordinary file name: the show gives the number
    }
    if (choice.attacca) song.attacca = *choice.attacca ? 1 : 0;
    for (const std::string& candidate :
         {choice.title, namedTitle, song.normalised.title, std::filesystem::path(choice.path).stem().string()}) {
        song.title = ShowSafeTitle(candidate);
        if (!song.title.empty()) break;
    }
    if (song.title.empty()) song.title = "Untitled";
    return song;
}

void GivePageTurns(PreparedSong& song, const std::vector<PageAtBar>& turns) {
    NormaliseOptions options;
    options.pageTurns = turns;
    song.normalised = NormaliseMidiFile(song.fileBytes, options);
    song.normalised.warnings.insert(song.normalised.warnings.begin(), song.scoreWarnings.begin(),
                                    song.scoreWarnings.end());
}

}  // namespace zarn::packaging
