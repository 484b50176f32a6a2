#include "core/Sources/changelog/history_item.h"

#include <algorithm>

namespace CL {

std::vector<int> GetAffectedCodes(const HistoryAction& items) {
    std::vector<int> codes;
    codes.reserve(items.size() * 2);
    for (const HistoryItem& item : items) {
        if (item.original) codes.push_back(item.original->code());
        if (item.edited) codes.push_back(item.edited->code());
    }
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace CL
