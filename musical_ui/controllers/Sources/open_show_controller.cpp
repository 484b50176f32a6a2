#include "musical_ui/controllers/Sources/open_show_controller.h"

#include <QVariantList>
#include <QVariantMap>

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
    for (const ShowListing& show : ListShows(dataFolder, currentFolderName)) {
        const ShowFolderCheck& check = show.check;
        if (show.current) currentRow = static_cast<int>(rows.size());
        rows.push_back(QVariantMap{
            {QStringLiteral("folderName"), OpenText(show.folderName)},
            {QStringLiteral("showName"), OpenText(check.ok() ? check.showName : show.folderName)},
            {QStringLiteral("customer"), OpenText(check.customerName)},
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
