#pragma once
// What the asset file says about one asset: its kind, id, group, name and
// the name of its file inside the asset folder.
#include <string>

#include "sfx_export.h"

namespace zarn {

class SFX_API AssetDescriptor {
public:
    AssetDescriptor(const std::string& type, const std::string& id, const std::string& group,
                    const std::string& name, const std::string& sourceFilename);
    AssetDescriptor(const AssetDescriptor&);
    AssetDescriptor(AssetDescriptor&&) noexcept;
    AssetDescriptor& operator=(const AssetDescriptor&);
    AssetDescriptor& operator=(AssetDescriptor&&) noexcept;
    ~AssetDescriptor();

    std::string Type() const { return type_; }
    std::string Id() const { return id_; }
    std::string Group() const { return group_; }
    std::string Name() const { return name_; }
    std::string SourceFilename() const { return sourceFilename_; }

private:
    std::string type_;
    std::string id_;
    std::string group_;
    std::string name_;
    std::string sourceFilename_;
};

}  // namespace zarn
