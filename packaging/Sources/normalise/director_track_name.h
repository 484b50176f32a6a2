#pragma once
// A track name as a director writes it in a notation program, read by the
// import's own token rules: the name proper, and the "@g" group the director
// gave the track, which the show keeps. The packager places every track by
// the port and channel the file plays it on, so the other directives of a
// name ("@p", "@ch", "@tn", "@honly") are not taken; each is said.
#include <string>
#include <vector>

namespace zarn::packaging {

struct DirectorTrackName {
    std::string name;   // the name proper, as UTF-8; empty when the name begins with a directive
    std::string group;  // without "@", at most kMaxGroupBytes; empty: no group
    std::vector<std::string> dropped;  // the directives not taken, each with its value: "@p 2"
};

inline constexpr size_t kMaxGroupBytes = 60;

DirectorTrackName ReadDirectorTrackName(const std::string& text);

}  // namespace zarn::packaging
