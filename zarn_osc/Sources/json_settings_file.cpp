#include "zarn_osc/Sources/json_settings_file.h"

#include <QFile>
#include <QJsonDocument>

namespace zarn::osc {

JsonSettingsRead ReadJsonSettingsObject(const std::string& path) {
    JsonSettingsRead read;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        read.problem = "it cannot be opened (" + file.errorString().toStdString() + ")";
        return read;
    }
    read.opened = true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        read.problem = "it is not valid JSON (" + error.errorString().toStdString() + " at offset " +
                       std::to_string(error.offset) + ")";
    } else if (!document.isObject()) {
        read.problem = "it holds no JSON object";
    } else {
        read.object = document.object();
    }
    return read;
}

}  // namespace zarn::osc
