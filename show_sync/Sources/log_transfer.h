#pragma once
// The leader's change log on its way to a follower: the file's bytes cut into
// numbered parts that each fit a datagram safely, and put together again on
// the other side. A log is taken only whole and only when its bytes hash to
// the hash its parts carry, so a lost, repeated or reordered part never
// leaves a follower on half an edit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn::sync {

// Well under a datagram that crosses any network unfragmented.
inline constexpr std::size_t kLogPartBytes = 1024;
// 16 MB: far above any change log; a part count beyond it is not ours.
inline constexpr std::int32_t kMaxLogParts = 16384;

// One part at least, so an empty log travels too. std::length_error for a
// log of more than kMaxLogParts parts.
std::vector<std::string> SplitLog(const std::string& bytes);

class LogAssembler {
public:
    // A part of the log with that hash. The whole log once its last missing
    // part came and the bytes match the hash; a part of another log (or of
    // another count) starts afresh, a mismatch drops what was gathered.
    std::optional<std::string> Add(const std::string& hash, std::int32_t part, std::int32_t parts,
                                   const std::string& bytes);

private:
    std::string hash_;
    std::vector<std::optional<std::string>> parts_;
    std::size_t have_ = 0;
};

}  // namespace zarn::sync
