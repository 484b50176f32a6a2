#pragma once
// An audio output that sound effects play on, referred to by its id.
#include <map>
#include <string>

#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API OutputPath {
public:
    // Fields not given stay empty.
    OutputPath();
    OutputPath(const std::string& id, const std::string& name);
    OutputPath(const std::string& id, const std::string& name, const std::string& deviceId);
    OutputPath(const std::string& id, const std::string& name, const std::string& deviceId,
               const std::string& deviceName);

    std::string GetId() const { return id_; }
    void SetId(const std::string& value) { id_ = value; }
    std::string GetName() const { return name_; }
    void SetName(const std::string& value) { name_ = value; }
    std::string GetDeviceId() const { return deviceId_; }
    void SetDeviceId(const std::string& value) { deviceId_ = value; }
    std::string GetDeviceName() const { return deviceName_; }
    void SetDeviceName(const std::string& value) { deviceName_ = value; }

private:
    std::string id_;
    std::string name_;
    std::string deviceId_;
    std::string deviceName_;
};

// Id and name; the device is where the path plays on this machine, not part
// of what the path is.
ZARN_CORE_API bool operator==(const OutputPath& a, const OutputPath& b);

// Output paths by id, in byte order of the ids.
using OutputPathMapT = std::map<std::string, OutputPath>;

}  // namespace CL
