#include "core/Sources/changelog/output_path.h"

namespace CL {

OutputPath::OutputPath() = default;
OutputPath::OutputPath(const std::string& id, const std::string& name) : id_(id), name_(name) {}
OutputPath::OutputPath(const std::string& id, const std::string& name, const std::string& deviceId)
    : id_(id), name_(name), deviceId_(deviceId) {}
OutputPath::OutputPath(const std::string& id, const std::string& name, const std::string& deviceId,
                       const std::string& deviceName)
    : id_(id), name_(name), deviceId_(deviceId), deviceName_(deviceName) {}

bool operator==(const OutputPath& a, const OutputPath& b) {
    return a.GetId() == b.GetId() && a.GetName() == b.GetName();
}

}  // namespace CL
