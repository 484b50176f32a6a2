/*
 * Keeps the current show in one INI file of the data folder, read and written through QSettings;
 * nothing is cached here, so each call opens the file again. Reading checks the folder, the file
 * and the show's folder name in turn, and the first check that fails ends it with a reason.
 * Switching shows moves the identity keys and the customer between the group "CurrentShow" and a
 * group of the show's own, then writes the new names in the same sync.
 */
#include "current_show/Sources/current_show.h"

#include <QFileInfo>
#include <QSettings>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <vector>

#include "kit/path.h"

namespace zarn {
namespace {

QString SettingsPath(const std::string& dataFolder) {
    return QString::fromStdString((std::filesystem::path(dataFolder) / kCurrentShowFileName).string());
}

// The folder name becomes a path: one plain component, nothing that climbs
// out of the data folder.
std::optional<std::string> ShowFolderOf(const std::string& dataFolder, const std::string& folderName) {
    // A name with a slash is refused even where it would stay inside the data folder, such as
    // "a/b": the show must be a direct child. What JoinInside throws on becomes a plain refusal,
    // so a bad file never ends the caller with an exception.
    if (folderName.empty() || folderName == "." || folderName.find('/') != std::string::npos) return std::nullopt;
    try {
        return kit::path::JoinInside(dataFolder, folderName);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The text in double quotes. Built by appending: GCC 12 at -O3 warns falsely
// (-Wrestrict) on "\"" + a temporary string.
std::string Quoted(const std::string& text) {
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

}  // namespace

CurrentShowReading ReadCurrentShowWithReason(const std::string& dataFolder) {
    const QString path = SettingsPath(dataFolder);
    const std::string quotedPath = Quoted(path.toStdString());
    CurrentShowReading reading;
    // Prints the reason before moving it into the reading, since a moved-from string no longer
    // holds it. Returns a copy of the reading, so flags set before the call, such as fileMissing,
    // go out with it.
    const auto refuse = [&reading](std::string problem) {
        std::cerr << "No current show: " << problem << std::endl;
        reading.problem = std::move(problem);
        return reading;
    };
    const QFileInfo data(QString::fromStdString(dataFolder));
    // Has to come before the existence test: in a folder that may not be searched the file looks
    // absent, and a permission problem would be reported as a fresh data folder. A data folder
    // that does not exist passes here and ends as a missing file.
    if (data.isDir() && (!data.isReadable() || !data.isExecutable())) {
        return refuse("the data folder \"" + dataFolder + "\" cannot be read (permission denied)");
    }
    if (!QFileInfo::exists(path)) {
        reading.fileMissing = true;
        return refuse(quotedPath + " does not exist");
    }
    QSettings settings(path, QSettings::IniFormat);
    // Without this test an unreadable file would look like one without a folderName, because
    // value() quietly gives its default.
    if (settings.status() != QSettings::NoError || !QFileInfo(path).isReadable()) {
        return refuse(quotedPath + " cannot be read");
    }
    settings.beginGroup(QStringLiteral("CurrentShow"));
    CurrentShow show;
    show.folderName = settings.value(QStringLiteral("folderName")).toString().toStdString();
    const std::optional<std::string> folder = ShowFolderOf(dataFolder, show.folderName);
    if (!folder) {
        // An empty name is refused by ShowFolderOf too; it is told apart only to give a fitting
        // message.
        if (show.folderName.empty()) return refuse(quotedPath + " names no show folder (folderName)");
        return refuse("the show folder name \"" + show.folderName + "\" in " + quotedPath +
                      " is refused: it must be one plain folder name inside the data folder, without \"/\" or \"..\"");
    }
    show.showFolder = *folder;
    // The default applies only when the key is absent; a showName stored as empty stays empty.
    show.showName = settings.value(QStringLiteral("showName"), QString::fromStdString(show.folderName)).toString();
    show.customerName = settings.value(QStringLiteral("customerName"), QString()).toString();
    reading.show = std::move(show);
    return reading;
}

std::optional<CurrentShow> ReadCurrentShow(const std::string& dataFolder) {
    return ReadCurrentShowWithReason(dataFolder).show;
}

QString KeptCustomerName(const std::string& dataFolder, const std::string& folderName) {
    const QString path = SettingsPath(dataFolder);
    if (!QFileInfo::exists(path)) return {};
    const QSettings settings(path, QSettings::IniFormat);
    const QString folder = QString::fromStdString(folderName);
    // When the show is the current one, its entry is the answer even if empty; the group kept
    // aside is looked at only for other shows.
    if (settings.value(QStringLiteral("CurrentShow/folderName")).toString() == folder) {
        return settings.value(QStringLiteral("CurrentShow/customerName")).toString();
    }
    return settings.value(QStringLiteral("ShowIdentity/") + folder + QStringLiteral("/customerName")).toString();
}

bool MakeCurrentShow(const std::string& dataFolder, const std::string& folderName, const QString& showName,
                     const QString& customerName) {
    QSettings settings(SettingsPath(dataFolder), QSettings::IniFormat);
    // Read before anything is set, as the old folder name decides where the old identity goes.
    const QString previous = settings.value(QStringLiteral("CurrentShow/folderName")).toString();
    const QString next = QString::fromStdString(folderName);
    // The customer is kept aside with the identity: a show whose change log
    // names none (the demo) has it only here.
    std::vector<const char*> keptKeys(std::begin(kShowIdentityKeys), std::end(kShowIdentityKeys));
    keptKeys.push_back("customerName");
    if (previous != next) {
        const auto keptGroup = [](const QString& folder) { return QStringLiteral("ShowIdentity/") + folder + '/'; };
        for (const char* name : keptKeys) {
            const QString key = QString::fromLatin1(name);
            const QString current = QStringLiteral("CurrentShow/") + key;
            // The order is save, remove, restore. Going from A to B, A's showCopyId is copied to
            // "ShowIdentity/A/showCopyId", removed from "CurrentShow", and B's kept value, if any,
            // moves in. Without the removal, a B with nothing kept would go on under A's identity.
            // Values with no previous folder name belong to no show and are dropped.
            if (!previous.isEmpty() && settings.contains(current)) {
                settings.setValue(keptGroup(previous) + key, settings.value(current));
            }
            settings.remove(current);
            const QString kept = keptGroup(next) + key;
            if (settings.contains(kept)) {
                settings.setValue(current, settings.value(kept));
                settings.remove(kept);
            }
        }
    }
    // One write: the file never holds the identities moved but the old show.
    settings.setValue(QStringLiteral("CurrentShow/folderName"), next);
    settings.setValue(QStringLiteral("CurrentShow/showName"), showName);
    // No customer given: the show keeps the one it has here.
    if (!customerName.isEmpty()) settings.setValue(QStringLiteral("CurrentShow/customerName"), customerName);
    // Forces the write now, so that status() can tell whether it succeeded.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool WriteCurrentShow(const std::string& dataFolder, const std::string& folderName, const QString& showName,
                      const QString& customerName) {
    QSettings settings(SettingsPath(dataFolder), QSettings::IniFormat);
    // Sets these three keys and leaves the rest of the file alone, the identity keys included;
    // changing to another show with its identity is the work of MakeCurrentShow. An empty
    // customerName is stored as given here.
    settings.beginGroup(QStringLiteral("CurrentShow"));
    settings.setValue(QStringLiteral("folderName"), QString::fromStdString(folderName));
    settings.setValue(QStringLiteral("showName"), showName);
    settings.setValue(QStringLiteral("customerName"), customerName);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace zarn
