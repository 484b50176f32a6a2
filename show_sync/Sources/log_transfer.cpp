#include "show_sync/Sources/log_transfer.h"

#include <stdexcept>

#include "show_sync/Sources/show_identity.h"

namespace zarn::sync {

std::vector<std::string> SplitLog(const std::string& bytes) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < bytes.size(); at += kLogPartBytes) parts.push_back(bytes.substr(at, kLogPartBytes));
    if (parts.empty()) parts.emplace_back();
    if (parts.size() > static_cast<std::size_t>(kMaxLogParts)) throw std::length_error("change log too long for the link");
    return parts;
}

std::optional<std::string> LogAssembler::Add(const std::string& hash, std::int32_t part, std::int32_t parts,
                                             const std::string& bytes) {
    if (parts < 1 || parts > kMaxLogParts || part < 0 || part >= parts) return std::nullopt;
    if (hash != hash_ || parts_.size() != static_cast<std::size_t>(parts)) {
        hash_ = hash;
        parts_.assign(static_cast<std::size_t>(parts), std::nullopt);
        have_ = 0;
    }
    std::optional<std::string>& slot = parts_[static_cast<std::size_t>(part)];
    if (slot) return std::nullopt;
    slot = bytes;
    if (++have_ < parts_.size()) return std::nullopt;
    std::string whole;
    for (const std::optional<std::string>& each : parts_) whole += *each;
    hash_.clear();
    parts_.clear();
    have_ = 0;
    if (BytesHash(whole) != hash) return std::nullopt;
    return whole;
}

}  // namespace zarn::sync
