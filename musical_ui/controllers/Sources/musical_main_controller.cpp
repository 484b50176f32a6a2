#include "musical_ui/controllers/Sources/musical_main_controller.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>
#include <exception>
#include <iostream>

#include "core/Sources/common/file_io.h"
#include "musical_ui/Sources/app_settings.h"
#include "musical_ui/Sources/current_show.h"
#include "musical_ui/Sources/player_factory.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_paths/paths.h"

namespace zarn::qt {
namespace {

const QUrl kMainWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MusicalMain.qml"));

QVariantMap InitialProperties(const PlayerFactory& product) {
    return {{QStringLiteral("showAlbumArtImage"), product.albumArtEnabled},
            {QStringLiteral("showFade"), product.fadeEnabled}};
}

}  // namespace

MusicalMainController::MusicalMainController(QQmlApplicationEngine* engine_, PlayerFactory* product_)
    : QmlController(engine_, kMainWindowUrl, nullptr, true, InitialProperties(*product_)), product(product_) {
    LoadShow_();
    qmlWired = true;
    ConnectQmlSignals();
    ApplyAppSettings();
}

MusicalMainController::~MusicalMainController() {
    try {
        if (player && !player->IsStopped()) player->Stop();
    } catch (const std::exception& error) {
        std::cerr << "Stopping the player failed: " << error.what() << std::endl;
    }
    player.reset();
}

bool MusicalMainController::HasUnsavedChanges() const { return false; }

QString MusicalMainController::GetDataDirectory() const {
    const QDir folder(QDir(paths::UserDataBasePath()).filePath(product->shortName));
    if (!folder.exists()) folder.mkpath(QStringLiteral("."));
    return folder.absolutePath();
}

QString MusicalMainController::GetGeneralSettingsPath() const {
    return QDir(GetDataDirectory()).filePath(QStringLiteral("general_settings.zarn"));
}

QString MusicalMainController::GetOscSettingsPath() const {
    return QDir(GetDataDirectory()).filePath(QStringLiteral("osc_settings.zarn"));
}

void MusicalMainController::SetRootProperty(const char* name, const QVariant& value) {
    if (qmlObject) qmlObject->setProperty(name, value);
}

void MusicalMainController::LoadShow_() {
    SetRootProperty("visible", true);
    const QString data = GetDataDirectory();
    MakeDirectoryIfNeeded(data.toStdString());

    QString exportBaseName = QStringLiteral("Export - ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const std::optional<CurrentShow> show = ReadCurrentShow(data.toStdString());
    if (!show) return;
    exportBaseName += QStringLiteral(" - ") + show->showName + QStringLiteral(" - ") + show->customerName;
    showName = show->showName;
    SetRootProperty("exportBaseName", exportBaseName);
    showFolder = show->showFolder;
    dataFolder = data.toStdString();

    if (player) player->Shutdown();
    player.reset();
    player = product->CreatePlayer(QString::fromStdString(showFolder), nullptr);

    SetRootProperty("title", product->productName + QStringLiteral(" - ") + show->showName + QStringLiteral(" - ") +
                                 show->customerName);
    ConnectQmlSignals();
}

void MusicalMainController::ConnectQmlSignals() {
    if (!qmlWired || !qmlObject) return;
    // The window refuses its own close; its request goes to the launcher.
    if (qmlObject->metaObject()->indexOfSignal("closing(QQuickCloseEvent*)") >= 0) {
        connect(qmlObject, SIGNAL(closing(QQuickCloseEvent*)), this, SIGNAL(Closing()), Qt::UniqueConnection);
    }
}

void MusicalMainController::ApplyAppSettings() {
    try {
        appSettings = std::make_shared<AppSettings>(
            std::make_unique<QSettings>(GetGeneralSettingsPath(), QSettings::IniFormat));
        if (QFileInfo::exists(GetGeneralSettingsPath()) && player) {
            appSettings->Load();
            player->SetOutputDeviceUid(appSettings->GetDefaultOutputDevice().toStdString().c_str());
            player->SetVolume(appSettings->GetDefaultVolume(), zarn_audio::VolumeType::Output);
        }
    } catch (const std::exception& error) {
        onError(error.what(), "Error Setting Audio");
    }
}

void MusicalMainController::onError(std::string message, std::string title) {
    std::cerr << title << ": " << message << std::endl;
}

void MusicalMainController::onInformation(std::string message, std::string title) {
    std::cout << title << ": " << message << std::endl;
}

}  // namespace zarn::qt
