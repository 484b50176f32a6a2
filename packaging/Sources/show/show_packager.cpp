/*
 * Takes a request for a show through preparation, checks and import, and writes the show folder
 * only if nothing was refused. Songs are prepared and numbered, page turns are worked into them,
 * and only then is each imported, because the import reads the final MIDI bytes. Problems are
 * collected as refusals in the result instead of ending the run, so the director sees them
 * together. The folder is built and read back in a staging place before it is committed to the
 * target.
 */
#include "packaging/Sources/show/show_packager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/show_sfx_files.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/common/file_names.h"
#include "core/Sources/common/trim_spaces.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/import/warnings.h"
#include "core/Sources/showdata/percussion_channel.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/show_sound_font.h"
#include "core/Sources/std_midi/midi_file.h"
#include "kit/path.h"
#include "kit/strings.h"
#include "kit/uuid.h"
#include "packaging/Sources/normalise/gm_program_names.h"
#include "packaging/Sources/normalise/import_properties.h"
#include "packaging/Sources/show/page_turn_plan.h"
#include "packaging/Sources/show/score_input.h"
#include "packaging/Sources/show/sfx_audio_copy.h"
#include "packaging/Sources/show/sound_font_copy.h"
#include "packaging/Sources/show/song_source.h"
#include "packaging/Sources/show/staged_folder.h"

namespace zarn::packaging {
namespace fs = std::filesystem;
namespace {

// One song through the whole import, as the show will hold it.
struct ImportedSong {
    // Filled in steps: PackageShow sets prepared and place, NumberSongs the number, and Import the
    // data and log, which are null until then.
    PreparedSong prepared;
    // Kept because a refused song is left out of the list, so a song's index there can be lower
    // than its place in the request; page turns are shared out by place.
    size_t place = 0;  // in the songs asked for, from 0
    std::string number;
    std::shared_ptr<zarn_midi::SongData> data;
    std::shared_ptr<CL::SongLog> log;
};

CL::CLGenerationProperties ImportProperties(const ShowRequest& request) {
    CL::CLGenerationProperties properties = ImportPropertiesForNormalisedFiles();
    properties.sfxDefinitionFolder = request.sfxFolder;
    // Effect markers are allowed only along with a definition folder; ImportRefusal relies on this
    // to explain the failure when there is none.
    properties.advancedFeatures = !request.sfxFolder.empty();
    return properties;
}

// The import's own lines, without its "Warnings for" headings.
std::vector<std::string> TakeImportWarnings() {
    std::vector<std::string> lines;
    std::istringstream text(warnings.str());
    for (std::string line; std::getline(text, line);) {
        line = cmn::trim_spaces(line);
        if (!line.empty() && line.rfind("Warnings for ", 0) != 0) lines.push_back(line);
    }
    warnings.str("");
    // str("") replaces the text only; clear() resets the stream's error flags, so later writes are
    // not lost to an old failure.
    warnings.clear();
    return lines;
}

std::string ImportRefusal(const std::string& what, const ShowRequest& request) {
    // Recognised by the import's own wording; should that text change, the refusal falls back to
    // the general line below.
    if (request.sfxFolder.empty() && what.find("Advanced Features Are Disabled") != std::string::npos) {
        return "a sound-effect marker needs the folder of its effect definitions, and none was given";
    }
    return "the import refused it: " + what;
}

// Builds the show data and the change log from one parsed file, so both describe the same bytes.
// It must come after the numbering and the page turns, as it uses the song's number and its final
// MIDI bytes.
void Import(ImportedSong& song, const CL::CLGenerationProperties& properties) {
    const std::vector<uint8_t>& smf = song.prepared.normalised.smf;
    std::istringstream in(std::string(smf.begin(), smf.end()));
    // The same name WriteShow gives the file in the "midi" folder; the two calls must keep the
    // same arguments.
    const std_midi::MIDIFile file(in, SongFileName(song.number, song.prepared.title, song.prepared.attacca));
    song.data = std::make_shared<zarn_midi::SongData>(file, properties);
    song.log = std::make_shared<CL::SongLog>(file, properties);
    // The lead-in bar must be exactly the part of the song a show skips.
    if (song.data->GetSongStartTickIndex() != song.prepared.normalised.leadInTicks) {
        // Although a logic_error, it is caught in PackageShow like the others and refuses only
        // this song.
        throw std::logic_error("its first bar would not be heard from the song's start");
    }
}

// Gathers what the director is told about one song. Most of it comes from the normalised song, but
// the pages come from the imported timeline, so song.data must be set.
SongSummary Summarise(const ImportedSong& song, std::vector<std::string> importWarnings) {
    const NormalisedSong& n = song.prepared.normalised;
    SongSummary summary;
    summary.file = song.prepared.file;
    summary.number = song.number;
    summary.title = song.prepared.title;
    summary.attacca = song.prepared.attacca;
    summary.barCount = n.barCount;
    summary.tempoBpm = n.tempoBpm;
    summary.meter = n.meter;
    for (const NormalisedTrack& track : n.tracks) {
        // Channel 10 is the drum kit, whatever program it names.
        const std::string instrument = track.channel == zarn_midi::kPercussionChannel ? "Percussion"
                                       : track.program < 0 ? GeneralMidiProgramName(0)
                                                           : GeneralMidiProgramName(static_cast<uint8_t>(track.program));
        summary.tracks.push_back({track.name, track.port, track.channel, instrument, track.noteCount});
        // Becomes true with the first track on a port other than 0 and stays so.
        summary.namesPorts = summary.namesPorts || track.port != 0;
    }
    for (const TL::PageNum& page : song.data->GetTimeline().GetPageNums()) summary.pages.push_back(page.page_number());
    summary.flow = song.prepared.flow;
    summary.warnings = n.warnings;
    summary.warnings.insert(summary.warnings.end(), importWarnings.begin(), importWarnings.end());
    return summary;
}

// Songs named in the show's form keep their numbers; the others are numbered
// by their place in the order given, so song N is the Nth file.
void NumberSongs(std::vector<ImportedSong>& songs, std::vector<std::string>& refusals) {
    // Points into songs, which must not grow or move during the loop. The map's own comparison
    // decides which numbers count as the same.
    std::map<std::string, const ImportedSong*, kit::NumericStringCompare> claimed;
    for (size_t i = 0; i < songs.size(); ++i) {
        ImportedSong& song = songs[i];
        // The two ways of numbering can collide: if the first file has no number it becomes "1",
        // and a second file that brings its own "1" is refused, naming the first.
        song.number = song.prepared.ownNumber.empty() ? std::to_string(i + 1) : song.prepared.ownNumber;
        const auto [entry, added] = claimed.emplace(song.number, &song);
        if (!added) {
            refusals.push_back(song.prepared.file + ": it claims song number " + song.number + ", as " +
                               entry->second->prepared.file + " does");
        }
    }
}

// Called before the commit, so a difference ends WriteShow by exception while the target has not
// yet been given the new folder.
void ExpectSame(bool same, const std::string& what) {
    if (!same) throw std::runtime_error("the " + what + " written did not read back as it was made");
}

// Writes all the show's files into a staged folder, reads the main ones back, and commits last.
// Each song must have been through Import, as its data and log are used without a null test. A
// null score means that none is written. Failures are thrown and become a refusal in PackageShow.
void WriteShow(const ShowRequest& request, const std::vector<ImportedSong>& songs, const ScoreArchive* score,
               ShowResult& result) {
    zarn_midi::ShowData show(request.showName);
    CL::ChangeLog changeLog;
    changeLog.SetShowName(request.showName);
    changeLog.SetCustomerName(request.customerName);
    changeLog.SetLicenseId(kit::UUID());
    changeLog.SetVersion(cmn::ZARNVersion(1, 0));
    for (const ImportedSong& song : songs) {
        // Data and log are added in the same loop, so the songs have the same order in both.
        show.AddSongData(song.data);
        changeLog.AddSongLog(song.log);
    }

    StagedFolder staged(request.target);
    const std::string folder = staged.path().string();
    const std::string midiFolder = kit::path::Join(folder, "midi");
    MakeDirectoryIfNeeded(midiFolder);
    for (const ImportedSong& song : songs) {
        const std::string name = SongFileName(song.number, song.prepared.title, song.prepared.attacca);
        WriteBinaryFile(song.prepared.normalised.smf, kit::path::JoinInside(midiFolder, name));
    }
    const std::string showPath = kit::path::JoinInside(folder, show.pl_file_name());
    WriteFileAtomically(showPath, [&show](std::ostream& out) { show.WriteBinary(out, cmn::FileVersion(2, 0)); });
    const std::string logPath = changeLog.Save(folder);
    // Plain pointers for the copy only; the songs keep ownership and outlive the call.
    std::vector<const CL::SongLog*> logs;
    for (const ImportedSong& song : songs) logs.push_back(song.log.get());
    // Called even for a show without effects, where it finds no ids and copies nothing.
    CopyEffectAudio(logs, request.sfxFolder, CL::ShowSfxFolder(folder));
    if (!request.soundFont.empty()) CopySoundFont(request.soundFont, folder);
    if (score != nullptr) {
        // The filter can leave nothing of a name, which is why PackageShow refuses such a show
        // name at the start.
        WriteBinaryFile(score->bytes, kit::path::JoinInside(folder, cmn::filter_filename(request.showName) + ".score"));
    }

    // Reads the file just written and compares it with the show in memory, so both the writing and
    // the format's round trip are tested.
    ExpectSame(zarn_midi::ShowData(fs::path(showPath)) == show, "show data");
    // A log read from a file gets event ids and default peers; so does the one
    // read from the bytes meant to be written.
    ExpectSame(CL::ChangeLog(logPath) == CL::ChangeLog(changeLog.SaveToVector()), "change log");
    for (const ImportedSong& song : songs) {
        const std::string name = SongFileName(song.number, song.prepared.title, song.prepared.attacca);
        ExpectSame(ReadBinaryFile(kit::path::JoinInside(midiFolder, name)) == song.prepared.normalised.smf,
                   "MIDI file \"" + name + "\"");
    }
    staged.Commit(request.replace);
    // Set only after the commit, so a failed write does not name a folder as the result.
    result.showFolder = fs::absolute(request.target).string();
}

// The director's page turns become the songs' page tracks, each song
// normalised again with its share; without any, the files' own turn the pages.
void ApplyPageTurns(const ShowRequest& request, const ShowPages& showPages, std::vector<ImportedSong>& songs,
                   ShowResult& result) {
    const PageTurnPlan plan = PlanPageTurns(request.pageTurns, showPages);
    result.refusals.insert(result.refusals.end(), plan.refusals.begin(), plan.refusals.end());
    result.warnings.insert(result.warnings.end(), plan.warnings.begin(), plan.warnings.end());
    // The plan has no songs both when no turns were given and when they were refused; only the
    // first case, with a PDF score, earns the warning below.
    if (!plan.songs) {
        if (plan.refusals.empty() && showPages.scoreGiven && IsPdfScore(request.score)) {
            result.warnings.push_back("No page turns were given: the PDF's pages turn only by the files' own page "
                                      "tracks, if any; without them the Score tab stays on its first page");
        }
        return;
    }
    for (ImportedSong& song : songs) {
        try {
            // The plan has a slot for each song asked for, so place is in range even when some
            // songs could not be read. A song in which no page begins is given its empty share
            // too.
            GivePageTurns(song.prepared, (*plan.songs)[song.place]);
        } catch (const std::exception& refused) {
            result.refusals.push_back(song.prepared.file + ": " + refused.what());
        }
    }
}

}  // namespace

// Makes a folder name from the show's name: control characters go, slashes become dashes, and
// outer spaces and leading dots are cut. "Act 1/2" becomes "Act 1-2", and a name of which nothing
// is left becomes "Show".
std::string ShowFolderName(const std::string& showName) {
    std::string name;
    for (const char c : showName) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and the
        // test below would drop the letters of UTF-8 names.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        name.push_back(c == '/' || c == '\\' ? '-' : c);
    }
    // Trimmed before the dots are cut, so a dot hidden behind leading spaces is found as well.
    name = cmn::trim_spaces(name);
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    return name.empty() ? "Show" : name;
}

ShowResult PackageShow(const ShowRequest& request, const SongProgress& progress, const PageProgress& scorePages) {
    ShowResult result;
    if (cmn::trim_spaces(request.showName).empty()) result.refusals.push_back("The show has no name.");
    else if (cmn::filter_filename(request.showName).empty()) {
        result.refusals.push_back("The show name \"" + request.showName +
                                  "\" needs at least one letter A-Z or digit, which its file names are made of.");
    }
    if (request.songs.empty()) result.refusals.push_back("No MIDI file or MusicXML score was given.");
    // A check alone writes nothing, so a taken target is no problem for it.
    if (!request.checkOnly && !request.replace && PathIsTaken(request.target)) {
        result.refusals.push_back(request.target + ": a show folder is already there; it is replaced only when asked.");
    }

    std::vector<ImportedSong> songs;
    ShowPages showPages;
    // Sized for all songs asked for, so one that fails keeps its slot unset and the later songs
    // keep their places for the page turns.
    showPages.songBars.resize(request.songs.size());
    for (size_t i = 0; i < request.songs.size(); ++i) {
        const SongChoice& choice = request.songs[i];
        try {
            songs.push_back({PrepareSong(choice), i, "", nullptr, nullptr});
            showPages.songBars[i] = songs.back().prepared.normalised.barCount;
        } catch (const std::exception& refused) {
            result.refusals.push_back(choice.path + ": " + refused.what());
        }
        // Reported for a refused song too, with i from 0, so the progress reaches the last song
        // either way.
        if (progress) progress(i, request.songs.size(), choice.path);
    }
    NumberSongs(songs, result.refusals);

    std::optional<ScoreArchive> score;
    if (!request.score.empty()) {
        // Set before reading: a score that cannot be read still counts as given, so the page turns
        // are not also refused for lack of a score.
        showPages.scoreGiven = true;
        try {
            score = ReadScoreInput(request.score, scorePages);
            showPages.scorePages = score->pageCount;
        } catch (const std::exception& refused) {
            result.refusals.push_back(request.score + ": the score cannot be used: " + refused.what());
        }
    }
    // Needs the bar counts and score pages gathered above, and must precede Import, which takes
    // the MIDI bytes this step may replace.
    ApplyPageTurns(request, showPages, songs, result);
    if (!request.soundFont.empty()) {
        const std::string problem = zarn_midi::SoundFontFileProblem(request.soundFont);
        if (!problem.empty()) result.refusals.push_back(request.soundFont + ": the SoundFont " + problem);
    }

    const CL::CLGenerationProperties properties = ImportProperties(request);
    // Drops anything left in the shared stream by earlier work, so the first song gets only its
    // own lines.
    TakeImportWarnings();
    for (ImportedSong& song : songs) {
        try {
            Import(song, properties);
            // Tested here, while the songs are being checked, so that a check-only run reports
            // missing audio too instead of the copy failing halfway through a write.
            const std::vector<std::string> missing = MissingEffectAudio(*song.log, request.sfxFolder);
            if (!missing.empty()) {
                TakeImportWarnings();
                for (const std::string& line : missing) result.refusals.push_back(song.prepared.file + ": " + line);
                continue;
            }
            result.songs.push_back(Summarise(song, TakeImportWarnings()));
        } catch (const std::exception& refused) {
            TakeImportWarnings();
            result.refusals.push_back(song.prepared.file + ": " + ImportRefusal(refused.what(), request));
        }
    }

    // With any refusal standing, some songs may lack their data or log, so WriteShow must not be
    // reached.
    if (!result.ok() || request.checkOnly) return result;
    try {
        WriteShow(request, songs, score ? &*score : nullptr, result);
    } catch (const std::exception& failed) {
        result.refusals.push_back(request.target + ": the show was not written: " + failed.what());
    }
    return result;
}

}  // namespace zarn::packaging
