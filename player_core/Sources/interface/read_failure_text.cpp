#include "player_core/Sources/interface/read_failure_text.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <string_view>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/common/file_header.h"
#include "core/Sources/common/file_version.h"

namespace zarn::facade {
namespace {

// The readers' own prefixes repeat what the sentence around them says.
std::string WithoutPrefix(std::string text, std::string_view prefix) {
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

bool StartsWithBinaryMagic(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    std::array<char, 4> head{};
    return std::fread(head.data(), 1, head.size(), file.get()) == head.size() &&
           std::string_view(head.data(), head.size()) == "ZARN";
}

// The version of a change log this program does not open, in words that
// name the change log: the error's own text speaks of show data.
std::string ChangeLogVersionInWords(const std::string& path) {
    if (!StartsWithBinaryMagic(path)) {
        return "it was written by a newer version of this program (unsupported change-log version)";
    }
    std::ifstream in(path, std::ios::binary);
    const cmn::FileVersion version = cmn::get_logdata_version(in);
    const std::string number = std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion);
    if (version < CL::MinimumFileVersion) {
        return "its change-log version " + number + " is older than any this program opens";
    }
    return "it was written by a newer version of this program (change-log version " + number + ")";
}

}  // namespace

std::string ReadFailureInWords(const std::exception& error) {
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        const std::string path = fs->path1().empty() ? std::string() : "\"" + fs->path1().string() + "\": ";
        return path + fs->code().message();
    }
    // A stream that ran out of bytes: the message of the library says
    // nothing an operator can use.
    if (const auto* io = dynamic_cast<const std::ios_base::failure*>(&error)) {
        const std::string what = io->what();
        if (what.find("basic_ios::clear") != std::string::npos || what.find("iostream error") != std::string::npos) {
            return "the file ends before its data does (it is cut short or damaged)";
        }
        return what;
    }
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "the file asks for more memory than there is";
    return WithoutPrefix(error.what(), "JSON value has an unexpected type: ");
}

std::string ChangeLogReadFailureInWords(const std::string& path, const std::exception& error) {
    if (dynamic_cast<const CL::ChangeLogVersionError*>(&error)) {
        return ChangeLogVersionInWords(path);
    }
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error)) return ReadFailureInWords(error);
    if (StartsWithBinaryMagic(path)) {
        return "it is not a readable binary change log: " + ReadFailureInWords(error);
    }
    return "it is neither a binary change log (starting with \"ZARNCHLG\") nor a valid JSON change log: " +
           WithoutPrefix(ReadFailureInWords(error), "JSON Changelog is not valid JSON: ");
}

}  // namespace zarn::facade
