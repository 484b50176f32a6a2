#include "sfx/Sources/cross_platform/asset.h"

#include <utility>

namespace zarn {

Asset::Asset(AssetDescriptor descriptor, std::vector<uint8_t> data)
    : descriptor_(std::move(descriptor)), data_(std::move(data)) {}
Asset::~Asset() = default;

}  // namespace zarn
