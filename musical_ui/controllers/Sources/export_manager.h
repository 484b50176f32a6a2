#pragma once
// The PDF report of the current show's edits: a header with the logo and the
// show's identity, a table of contents, one event table per song and the OSC
// network paths. The report is one HTML text laid out by a QTextDocument and
// printed to A4 by a QPdfWriter; its pictures stay SVG vectors. Reading the
// editor pauses the player. GUI thread.
#include <QHash>
#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/network_path.h"

class Interface;

namespace cmn {
class ZarnEvent;
}
namespace CL {
class Editor;
}

namespace zarn {
class ShowManager;
}

namespace zarn::qt {

// Picture key of the report ("zarn-logo", "icon-vamp", "notehead-8", ...) to
// its SVG resource path.
using SvgImageMap = QHash<QString, QString>;

// The map for this product: only the pictures that exist among the
// resources.
SvgImageMap BuildSvgImageMap(const QString& productName);

// The report's document. It loads no outside resource: an image source that
// is neither a picture key nor a "qrc:" URL gives nothing, so text in the
// report can never pull a local or remote file into the PDF.
class ReportDocument : public QTextDocument {
public:
    explicit ReportDocument(SvgImageMap imageMap, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    SvgImageMap imageMap;
};

// One row of a song's event table.
struct ReportRow {
    QString type;
    QString value;
    QString in;
    QString out;
    int inOffset = 0;
    int outOffset = 0;
    std::uint32_t inTick = 0;
    std::uint32_t outTick = 0;
    QString iconKey;
};

class ExportManager {
public:
    // `unsavedEdits`: the editor holds edits that no file has yet; the
    // header's version says so.
    ExportManager(std::shared_ptr<ShowManager> showManager, std::shared_ptr<Interface> player, int oscPort,
                  QString showName, QUrl output, QString productName, QString customerName, QString showCopyId,
                  bool unsavedEdits = false);

    // Builds the report and writes the PDF. The file is replaced only by a
    // complete report; std::runtime_error when it cannot be written. Errors
    // of the player and the editor pass on.
    void Export();
    // The report's HTML.
    QString BuildHtml();

    // Turns every image of the document whose name is a key of the map into
    // an inline SVG object (SvgInlineObject); other images stay as they are.
    static void ReplaceImagesWithSvgObjects(QTextDocument* document, const SvgImageMap& imageMap);

private:
    QString ShowTable();
    QString SongSection(const std::string& songNumber, const QString& anchor, const QString& title,
                        std::vector<ReportRow> rows);
    QString NetworkPaths();
    ReportRow MakeRow(const std::string& songNumber, const cmn::ZarnEvent& event);
    // An OSC cue reads `Send "<message>" to "<destination>"`; without a
    // destination id, its message alone (a command to this program); with
    // an id no destination has, `"<message>" not sent: destination missing`.
    QString ValueCell(const cmn::ZarnEvent& event);
    void Print(const QString& html, const QString& path);

    std::shared_ptr<ShowManager> showManager;
    std::shared_ptr<Interface> player;
    QString showName;
    QUrl output;
    QString oscPort;
    QString productName;
    QString customerName;
    QString showCopyId;
    bool unsavedEdits = false;
    // Taken at the start of BuildHtml.
    CL::Editor* editor = nullptr;
    std::vector<CL::NetworkPath> networks;
};

}  // namespace zarn::qt
