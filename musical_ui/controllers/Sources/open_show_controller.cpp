#include "musical_ui/controllers/Sources/open_show_controller.h"

#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <vector>

#include "current_show/Sources/current_show.h"

#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_catalogue.h"

namespace zarn::qt {
namespace {

const QUrl kOpenShowWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/OpenShowWindow.qml"));

QString OpenText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

OpenShowController::OpenShowController(QQmlApplicationEngine* engine_, const std::string& dataFolder_,
                                       const std::string& currentFolderName_, QObject* parent)
    : QmlController(engine_, kOpenShowWindowUrl, ManagerParentItem(parent), true, {}),
      dataFolder(dataFolder_),
      currentFolderName(currentFolderName_) {
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    ConnectByName(qmlObject, SIGNAL(openShow(QString)), this, SIGNAL(OpenRequested(QString)));
    ConnectByName(qmlObject, SIGNAL(newShow()), this, SIGNAL(NewShowRequested()));
    ConnectByName(qmlObject, SIGNAL(importShow()), this, SIGNAL(ImportShowRequested()));
    Refresh();
}

OpenShowController::~OpenShowController() = default;

void OpenShowController::Refresh() {
    if (!qmlObject) return;
    QVariantList rows;
    int currentRow = -1;
    const std::vector<ShowListing> shows = ListShows(dataFolder, currentFolderName);
    // A show's customer as the title gives it: its change log's, else the one
    // the current-show file keeps for it (the demo's).
    std::vector<QString> customers;
    std::map<QString, int> sameNames;
    for (const ShowListing& show : shows) {
        const QString logCustomer = OpenText(show.check.customerName);
        customers.push_back(logCustomer.isEmpty() ? KeptCustomerName(dataFolder, show.folderName) : logCustomer);
        if (show.check.ok()) ++sameNames[OpenText(show.check.showName)];
    }
    for (size_t i = 0; i < shows.size(); ++i) {
        const ShowListing& show = shows[i];
        const ShowFolderCheck& check = show.check;
        if (show.current) currentRow = static_cast<int>(rows.size());
        const QString showName = OpenText(check.ok() ? check.showName : show.folderName);
        // Shows of one name (a copy imported beside its original) are told
        // apart by their folders.
        const bool twin = check.ok() && sameNames[showName] > 1;
        rows.push_back(QVariantMap{
            {QStringLiteral("folderName"), OpenText(show.folderName)},
            {QStringLiteral("showName"), showName},
            {QStringLiteral("shownName"),
             twin ? showName + QStringLiteral(" (folder \"") + OpenText(show.folderName) + QStringLiteral("\")")
                  : showName},
            {QStringLiteral("customer"), customers[i]},
            {QStringLiteral("songs"), check.ok() ? QString::number(check.songCount) : QString()},
            {QStringLiteral("log"), check.ok() ? OpenText(check.logVersion + "  " + check.logDate) : QString()},
            {QStringLiteral("problem"), OpenText(check.problem)},
            {QStringLiteral("current"), show.current},
        });
    }
    qmlObject->setProperty("dataFolder", OpenText(dataFolder));
    qmlObject->setProperty("shows", rows);
    qmlObject->setProperty("selectedRow", currentRow);
}

}  // namespace zarn::qt
