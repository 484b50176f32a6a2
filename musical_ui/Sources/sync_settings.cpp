/*
 * Stores the main and backup settings as one flat JSON object. Read lays the file's members over
 * the values already in the struct, one by one, so a bad port does not cost the host name beside
 * it. Write puts out the whole struct and replaces the old file only at the final commit. Read
 * reports a failure as returned text, while Write throws.
 */
#include "musical_ui/Sources/sync_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <stdexcept>

#include "zarn_osc/Sources/json_settings_file.h"

namespace zarn {

namespace {

const QString kVersion = QStringLiteral("1.0");

// A port member: kept as it is unless it holds a whole number 0-65535.
void ReadPort(const QJsonObject& object, const QString& name, std::uint16_t& port) {
    const QJsonValue value = object.value(name);
    if (!value.isDouble()) return;
    // toInt falls back to -1 for a fraction or a number beyond int, so 8311.5 becomes -1 and is
    // refused; 70000 fails the upper bound, and 0 passes.
    const int number = value.toInt(-1);
    if (number >= 0 && number <= 65535) port = static_cast<std::uint16_t>(number);
}

// An empty string is a value and overwrites the field; a missing member, a number or null leaves
// it alone.
void ReadText(const QJsonObject& object, const QString& name, std::string& text) {
    const QJsonValue value = object.value(name);
    if (value.isString()) text = value.toString().toStdString();
}

}  // namespace

std::string SyncSettings::Read(const std::string& path) {
    const osc::JsonSettingsRead read = osc::ReadJsonSettingsObject(path);
    if (!read.problem.empty()) return read.problem;
    const QJsonObject& object = read.object;
    // Another version is no error: the fields stay untouched and the caller gets the same empty
    // text as after a full read.
    if (object.value(QStringLiteral("version")).toString() != kVersion) return {};
    // Once the version matches, the role is set in any case: anything but "backup", even a missing
    // member, means main.
    backup = object.value(QStringLiteral("role")).toString() == QStringLiteral("backup");
    ReadText(object, QStringLiteral("mainHost"), mainHost);
    ReadPort(object, QStringLiteral("mainPort"), mainPort);
    ReadPort(object, QStringLiteral("listenPort"), listenPort);
    ReadText(object, QStringLiteral("key"), key);
    return {};
}

void SyncSettings::Write(const std::string& path) const {
    const QJsonObject object{
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("role"), backup ? QStringLiteral("backup") : QStringLiteral("main")},
        {QStringLiteral("mainHost"), QString::fromStdString(mainHost)},
        {QStringLiteral("mainPort"), mainPort},
        {QStringLiteral("listenPort"), listenPort},
        {QStringLiteral("key"), QString::fromStdString(key)},
    };
    const QString filePath = QString::fromStdString(path);
    // QSaveFile creates no folders. A failure here shows up when the file is opened.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSaveFile file(filePath);
    // The exception is built at the throw, so it carries the error text of the step that just
    // failed.
    const auto fail = [&] {
        return std::runtime_error("Unable to write the main and backup settings file " + path + ": " +
                                  file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail();
    // The key is a secret: the new file is the owner's alone, whatever the
    // old one allowed, before a byte of it is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) throw fail();
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Until commit the bytes sit in a temporary file; a throw before that discards it and leaves
    // the old settings in place.
    if (file.write(text) != text.size() || !file.commit()) throw fail();
}

}  // namespace zarn
