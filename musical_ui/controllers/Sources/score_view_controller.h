#pragma once
// Drives the main window's score view: fills it with the page images of the
// show's score archive (a TAR, optionally compressed, of PNG pages in the show
// folder), follows the player's page-number events and turns the operator's
// page requests into player moves. GUI thread.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "score_archive/Sources/score_archive_reader.h"

class Interface;
class QQuickItem;

namespace zarn::qt {

inline constexpr const char* kUnreadScoreTitle = "Score Damaged";
inline constexpr const char* kMissingPagesTitle = "Score Pages Missing";

class ScoreViewController : public QmlController {
    Q_OBJECT
public:
    // Wraps the window's score item without owning it and connects its
    // pageChanged(int) to currentPageChanged_.
    ScoreViewController(QQuickItem* scoreItem, std::shared_ptr<Interface> player, std::filesystem::path showFolder,
                        QQmlApplicationEngine* engine, score_archive::ScoreArchiveLimits limits = {});
    ~ScoreViewController() override;

    // Reads the first "*.score" of the show folder (by name) and hands its
    // pages to the view as PNG data URLs, each at its page number: index i
    // holds page i + 1, and a page the archive lacks is an empty string.
    // Missing pages and page files left out are named in one message.
    void UpdateImages();
    // Shows the 1-based page.
    void SetCurrentPage(int page);

    // The digits right before the extension of the entry name; 0 without any
    // or when they do not fit an int.
    static int PageNumberOf(const QString& name);

    const QStringList& Images() const { return imageList; }
    // The pages between 1 and the last page that the archive lacks.
    const std::vector<int>& MissingPages() const { return missingPages; }

public slots:
    void currentPageChanged_(int newIndex);

private:
    struct Page {
        int number = 0;
        QString name;  // the entry's path name, to name a page left out
        QString dataUrl;
    };

    // The archive's pages into the page list; returns why it stopped early.
    std::vector<std::string> ReadPages();
    void ReportUnreadScore(const QString& path, const std::vector<std::string>& problems);
    void ReportMissingPages(const QString& path);
    // Places each page at its number and notes the gaps and the page files
    // that have no place.
    void BuildImageList();
    int PagesShown() const;

    std::shared_ptr<Interface> player;
    std::filesystem::path showFolder;
    score_archive::ScoreArchiveLimits limits;
    std::vector<Page> pageList;
    QByteArray archiveBytes;
    QStringList imageList;
    std::vector<int> missingPages;
    std::vector<std::string> leftOut;  // one line per page file not shown
};

}  // namespace zarn::qt
