#pragma once
// The program's JSON settings files (the OSC settings, the main and backup
// settings): reading one as a JSON object, with the reason for the operator
// when it holds none.
#include <QJsonObject>
#include <string>

namespace zarn::osc {

struct JsonSettingsRead {
    QJsonObject object;
    // Why the file holds no object (it cannot be opened, is no valid JSON,
    // holds something else) as a clause; empty when it read.
    std::string problem;
    bool opened = false;
};

JsonSettingsRead ReadJsonSettingsObject(const std::string& path);

}  // namespace zarn::osc
