#include "sfx/Sources/cross_platform/asset_descriptor.h"

namespace zarn {

AssetDescriptor::AssetDescriptor(const std::string& type, const std::string& id, const std::string& group,
                                 const std::string& name, const std::string& sourceFilename)
    : type_(type), id_(id), group_(group), name_(name), sourceFilename_(sourceFilename) {}
AssetDescriptor::AssetDescriptor(const AssetDescriptor&) = default;
AssetDescriptor::AssetDescriptor(AssetDescriptor&&) noexcept = default;
AssetDescriptor& AssetDescriptor::operator=(const AssetDescriptor&) = default;
AssetDescriptor& AssetDescriptor::operator=(AssetDescriptor&&) noexcept = default;
AssetDescriptor::~AssetDescriptor() = default;

}  // namespace zarn
