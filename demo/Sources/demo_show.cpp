/*
 * Writes the demo show to disk: each generated song goes out as a MIDI file, is read back, and the
 * parsed file feeds both the show data and the change log, so the two describe the same songs. The
 * MIDI folder has to exist before the first song is written, and the show data and the log are
 * saved only after the last song was added.
 */
#include "demo/Sources/demo_show.h"

#include <memory>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/std_midi/midi_file.h"
#include "demo/Sources/demo_songs.h"
#include "kit/path.h"
#include "kit/uuid.h"

namespace zarn::demo {

const char kDemoShowName[] = "Demo Show";
const char kDemoShowCopyId[] = "d3e0c1a4-5b6f-4c2e-9a87-0f1e2d3c4b5a";

std::vector<std::string> WriteDemoShow(const std::string& folder) {
    const std::string midiFolder = kit::path::Join(folder, "midi");
    zarn::MakeDirectoryIfNeeded(midiFolder);

    std::vector<std::string> written;
    zarn_midi::ShowData show(kDemoShowName);
    CL::ChangeLog changeLog;
    changeLog.SetShowName(kDemoShowName);
    changeLog.SetLicenseId(kit::UUID(std::string(kDemoShowCopyId)));
    changeLog.SetVersion(cmn::ZARNVersion(1, 0));
    // No sound-effect directives: the demo needs no advanced features.
    const CL::CLGenerationProperties properties;

    for (const DemoSongFile& song : MakeDemoSongs()) {
        const std::string path = kit::path::JoinInside(midiFolder, song.fileName);
        song.midi.Write(path);
        written.push_back(path);
        // Parsed from the file just written, not taken from song.midi, so the import sees exactly
        // the bytes that lie in the folder.
        const std_midi::MIDIFile file(path);
        show.AddSongData(std::make_shared<zarn_midi::SongData>(file, properties));
        changeLog.AddSongLog(std::make_shared<CL::SongLog>(file, properties));
    }

    const std::string showPath = kit::path::JoinInside(folder, show.pl_file_name());
    zarn::WriteFileAtomically(showPath, [&show](std::ostream& out) { show.WriteBinary(out, cmn::FileVersion(2, 0)); });
    // Appended in the order of writing, which is the order promised to the caller.
    written.push_back(showPath);
    written.push_back(changeLog.Save(folder));
    return written;
}

}  // namespace zarn::demo
