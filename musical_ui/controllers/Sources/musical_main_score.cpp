// The main window's score view, made at every show load over the window's
// scoreControl item, and the PDF report of the edits.
#include <QFileInfo>
#include <QQuickItem>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "core/Sources/changelog/active_change_log.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

// The report is a PDF whatever name was typed: ".pdf" is added when the name
// does not end in it. The dialog asked about replacing the name typed, not
// the one completed here, so an existing file under that name is kept.
QUrl PdfTarget(const QUrl& chosen) {
    const QString path = chosen.toLocalFile();
    if (path.isEmpty() || QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        return chosen;
    }
    const QString completed = path + QStringLiteral(".pdf");
    if (QFileInfo::exists(completed)) {
        throw std::runtime_error("The file " + QFileInfo(completed).fileName().toStdString() +
                                 " already exists; it was not replaced. Choose another name.");
    }
    return QUrl::fromLocalFile(completed);
}

}  // namespace

void MusicalMainController::MakeScoreView_() {
    auto* item = qmlObject ? qmlObject->property("scoreControl").value<QQuickItem*>() : nullptr;
    if (!item) return;
    scoreViewController =
        std::make_unique<ScoreViewController>(item, player, std::filesystem::path(showFolder), engine);
    connect(scoreViewController.get(), &QmlController::error, this, &MusicalMainController::onError);
    emit controllerCreated(QStringLiteral("ScoreView"), scoreViewController.get());
    scoreViewController->UpdateImages();
}

void MusicalMainController::ConnectExport() {
    ConnectByName(qmlObject, SIGNAL(exportChangelogClicked(QUrl)), this, SLOT(ExportChangelogRequested_(QUrl)));
    if (menuController) {
        ConnectByName(menuController.get(), SIGNAL(ExportChangelogClicked(QUrl)), this,
                      SLOT(ExportChangelogRequested_(QUrl)));
    }
}

void MusicalMainController::ExportChangelogRequested_(QUrl path) {
    try {
        exportManager.reset();
        if (!player) throw std::runtime_error("No show is loaded.");
        const QUrl target = PdfTarget(path);
        QString logCustomer;
        QString showCopyId;
        {
            ActiveChangeLogShared log;
            logCustomer = QString::fromStdString(log.Get().GetCustomerName());
            showCopyId = QString::fromStdString(log.Get().GetLicenseId().uuid_string());
        }
        // A log made without a customer (the demo's) reports the customer the
        // window's title names.
        exportManager = std::make_unique<ExportManager>(showManager, player, oscSettings.oscListenPort, showName,
                                                        target, product->productName,
                                                        logCustomer.isEmpty() ? customerName : logCustomer, showCopyId,
                                                        HasUnsavedChanges());
        exportManager->Export();
    } catch (const std::exception& error) {
        onError(std::string(error.what()) + "\n" + path.toLocalFile().toStdString(), "Export Failed");
    }
}

}  // namespace zarn::qt
