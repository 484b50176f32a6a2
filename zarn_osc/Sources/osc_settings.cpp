#include "zarn_osc/Sources/osc_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtDebug>

#include <iostream>
#include <stdexcept>

#include "zarn_osc/Sources/json_settings_file.h"

namespace zarn::osc {

namespace {

const QString kVersion = QStringLiteral("1.0");

std::optional<std::vector<std::string>> ReadAllowedSenders(const QJsonObject& object) {
    const QJsonValue member = object.value(QStringLiteral("oscAllowedSenders"));
    if (member.isUndefined()) {
        return std::nullopt;
    }
    if (!member.isArray()) {
        qWarning("oscAllowedSenders in the osc settings file is not a list; it is ignored.");
        return std::nullopt;
    }
    std::vector<std::string> senders;
    for (const QJsonValue& entry : member.toArray()) {
        if (entry.isString()) {
            senders.push_back(entry.toString().toStdString());
        } else {
            qWarning("An entry of oscAllowedSenders in the osc settings file is not text; it is ignored.");
        }
    }
    return senders;
}

}  // namespace

std::string OscSettings::Read(const std::string& path) {
    const JsonSettingsRead read = ReadJsonSettingsObject(path);
    if (!read.opened) qWarning("Failed to open osc settings file.");
    if (!read.problem.empty()) return read.problem;
    const QJsonObject& object = read.object;
    const QJsonValue version = object.value(QStringLiteral("version"));
    if (!version.isString() || version.toString() != kVersion) {
        return {};
    }
    const QJsonValue enabled = object.value(QStringLiteral("oscEnabled"));
    oscEnabled = enabled.isBool() && enabled.toBool();
    // toInt gives 0 for members that are missing, no number or no whole int.
    oscListenPort = object.value(QStringLiteral("oscListenPort")).toInt(0);
    oscAllowedSenders = ReadAllowedSenders(object);
    return {};
}

void OscSettings::Write(const std::string& path) const {
    QJsonObject object{
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("oscEnabled"), oscEnabled},
        {QStringLiteral("oscListenPort"), oscListenPort},
    };
    if (oscAllowedSenders) {
        QJsonArray senders;
        for (const std::string& sender : *oscAllowedSenders) {
            senders.append(QString::fromStdString(sender));
        }
        object.insert(QStringLiteral("oscAllowedSenders"), senders);
    }

    const QString filePath = QString::fromStdString(path);
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        std::cerr << "Failed to create path for saving osc settings.\n";
    }

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("Unable to write the OSC settings file " + path + ": " +
                                 file.errorString().toStdString());
    }
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (file.write(text) != text.size() || !file.commit()) {
        throw std::runtime_error("Unable to write the OSC settings file " + path + ": " +
                                 file.errorString().toStdString());
    }
}

}  // namespace zarn::osc
