#include "core/Sources/showdata/groups.h"

#include <iostream>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/showdata/record_io.h"
#include "kit/format.h"

namespace zarn_midi {

Groups::Groups(std::istream& in, const cmn::FileVersion&) {
    const int count = in.get();
    for (int i = 0; i < count && in; ++i) {
        const auto id = static_cast<uint8_t>(in.get());
        const std::string name = ReadString8(in);
        const uint16_t trackCount = ReadUInt16(in);
        if (!in) break;
        detail::CountFits(in, trackCount, sizeof(uint16_t), kit::format("Group %u", unsigned{id}));
        names_[id] = name;
        ids_[name] = id;
        TrackIds& tracks = tracks_[id];
        for (uint16_t t = 0; t < trackCount && in; ++t) {
            const uint16_t trackId = ReadUInt16(in);
            if (in) tracks.insert(trackId);
        }
        if (id > counter_) counter_ = id;
    }
}

void Groups::SetGroup(uint8_t id, const std::string& name, const TrackIds& tracks) {
    const auto named = names_.find(id);
    if (named != names_.end()) ids_.erase(named->second);
    names_[id] = name;
    ids_[name] = id;
    tracks_[id] = tracks;
    if (id > counter_) counter_ = id;
}

std::set<std::string> Groups::GetNames() const {
    std::set<std::string> names;
    for (const auto& entry : ids_) names.insert(entry.first);
    return names;
}

void Groups::clear() {
    counter_ = 0;
    names_.clear();
    ids_.clear();
    tracks_.clear();
}

void Groups::CheckWritable(const cmn::FileVersion&) const {
    detail::CheckedCount<uint8_t>(tracks_.size(), "groups of a song");
    for (const auto& [id, tracks] : tracks_) {
        detail::CheckString8(names_.at(id));
        detail::CheckedCount<uint16_t>(tracks.size(), "tracks of a group");
    }
}

void Groups::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    CheckWritable(version);
    out.put(static_cast<char>(tracks_.size()));
    for (const auto& [id, tracks] : tracks_) {
        out.put(static_cast<char>(id));
        WriteString8(out, names_.at(id));
        WriteUInt16(out, static_cast<uint16_t>(tracks.size()));
        for (uint16_t track : tracks) WriteUInt16(out, track);
    }
}

bool Groups::operator==(const Groups& other) const {
    if (tracks_.size() != other.tracks_.size()) return false;
    for (const auto& [id, tracks] : tracks_) {
        const auto theirs = other.tracks_.find(id);
        if (theirs == other.tracks_.end()) return false;
        if (theirs->second != tracks) {
            std::cout << "Groups compares != for group " << unsigned{id} << std::endl;
            return false;
        }
    }
    return true;
}

void Groups::WriteStringExt(std::ostream& out) const {
    for (const auto& [id, tracks] : tracks_) {
        const auto name = names_.find(id);
        out << unsigned{id} << ": " << (name == names_.end() ? std::string() : name->second) << " \t Tracks: ";
        for (uint16_t track : tracks) out << " " << track;
        out << "\n";
    }
}

void Groups::PrintYourselfToStdOut() const {
    std::cout << "Groups:" << std::endl;
    for (const auto& [id, tracks] : tracks_) {
        const auto name = names_.find(id);
        std::cout << "GroupId: " << unsigned{id} << ", name: " << (name == names_.end() ? std::string() : name->second)
                  << std::endl;
        for (uint16_t track : tracks) std::cout << "  " << track << std::endl;
    }
}

}  // namespace zarn_midi
