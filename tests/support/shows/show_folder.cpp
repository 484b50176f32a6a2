/*
 * Puts a show or a change log built in memory into a folder, the show streamed straight to its
 * file and the log first saved to a block of bytes.
 */
#include "tests/support/shows/show_folder.h"

#include <fstream>
#include <stdexcept>

#include "core/Sources/common/file_io.h"
#include "core/Sources/common/file_version.h"

namespace zarn::test {

std::string WriteShowDataFile(const std::filesystem::path& folder, const std::string& name,
                              const zarn_midi::ShowData& show) {
    const std::string path = (folder / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    show.WriteBinary(out, zarn_midi::LatestFileVersion);
    // Closing first pushes out buffered data, so the check also catches a write that fails late,
    // as well as a file that could not be opened.
    out.close();
    if (!out) throw std::runtime_error("could not write " + path);
    return path;
}

std::string WriteChangeLogFile(const std::filesystem::path& folder, const std::string& name, const CL::ChangeLog& log) {
    const std::string path = (folder / name).string();
    zarn::WriteBinaryFile(log.SaveToVector(), path);
    return path;
}

}  // namespace zarn::test
