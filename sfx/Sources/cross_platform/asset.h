#pragma once
// One asset held in memory: its descriptor and the whole content of its file.
#include <cstdint>
#include <vector>

#include "sfx/Sources/cross_platform/asset_descriptor.h"
#include "sfx_export.h"

namespace zarn {

class SFX_API Asset {
public:
    Asset(AssetDescriptor descriptor, std::vector<uint8_t> data);
    ~Asset();

    const AssetDescriptor& Descriptor() const { return descriptor_; }
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    AssetDescriptor descriptor_;
    std::vector<uint8_t> data_;
};

}  // namespace zarn
