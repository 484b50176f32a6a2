/*
 * Builds a show's event report as one HTML string and prints it as a PDF. Export calls BuildHtml,
 * which pauses the player, keeps the editor and the network paths in members, and then assembles
 * the header table, the contents, one section per song and the network table. The helpers read
 * those members, so they work only after that step. Each event goes through MakeRow and ValueCell
 * into a ReportRow, which SongSection sorts and formats. Print swaps picture keys for vector
 * objects and writes through a temporary file.
 */
#include "musical_ui/controllers/Sources/export_manager.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/svg_inline_object.h"
#include "musical_ui/controllers/Sources/value_texts.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

namespace {

// Every value from the show, the change log or the operator goes through
// here before it reaches the HTML.
QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

const QString kDateFormat = QStringLiteral("MM-dd-yyyy hh:mm:ss t");

const QString kSeparator =
    QStringLiteral("<p class='meta'>____________________________________________________<br/></p>");
const QString kHeaderSpacer = QStringLiteral("<div class='songHeaderSpacer'>&nbsp;</div>");
const QString kSongSpacer = QStringLiteral("<div class='songSpacer'>&nbsp;</div>");

QString StyleSheetAndStart() {
    return QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
        "body { font-family: Arial, sans-serif; font-size: 9pt; color: #111; }"
        ".header { width: 100%; margin-bottom: 11pt; }"
        ".header td { border: none; padding: 0; vertical-align: middle; }"
        ".songHeader { font-size: 15pt; margin: 5pt 0 6pt 0; font-weight: 600; margin-bottom: 2pt; }"
        ".meta { color: #555; margin: 0; }"
        ".muted { color: #666; }"
        "table.events { width: 100%; border-collapse: collapse; margin-bottom: 0; }"
        "table.events th, table.events td { border: 1px solid #DDD; padding: 6px 8px; vertical-align: top; }"
        "table.events th { background: #FFFFFF; border-color: #B7D7F0; text-align: left; }"
        ".songHeaderSpacer { height: 1pt; }"
        "table.events tr.rowA td { background: #EEEEEE; }"
        "table.events tr.rowB td { background: #FFFFFF; }"
        "table.events thead tr th { background: #FFFFFF; }"
        "table.metaPlain { width: 100%; border-collapse: collapse; margin: 8pt 0 12pt 0; }"
        "table.metaPlain td { border: none; padding: 1pt 6pt; vertical-align: top; }"
        "table.metaPlain td.k { font-weight: 700; white-space: nowrap; width: 120pt; padding-left: 0; }"
        "table.metaPlain td.v { padding-left: 10pt; }"
        ".num { text-align: right; white-space: nowrap; }"
        ".songSpacer { height: 18pt; }"
        "</style></head><body>");
}

// The image source is a picture key, not a file: Print turns it into an inline SVG object when the
// map holds that key.
QString TitleBanner() {
    return QStringLiteral(
        "<table class='header' style='width:100%; border-collapse:collapse; margin:0 0 10pt 0;'><tr>"
        "<td style='white-space:nowrap; vertical-align:middle; padding-right:12pt;'>"
        "<img src='zarn-logo' style='height:28pt; width:auto; display:block;'></td>"
        "<td style='white-space:nowrap; vertical-align:middle; text-align:left;'>"
        "<span style='font-size:22pt; font-weight:700; line-height:1;'>Event Log Summary</span></td>"
        "<td style='width:100%;'></td></tr></table>");
}

// Links an event code to the type text and the picture key printed for it. A new kind also needs a
// case in ValueCell, or its value cell stays empty.
struct EventKind {
    char code;
    const char* type;
    const char* iconKey;
};

constexpr EventKind kEventKinds[] = {
    {'@', "Vamp", "icon-vamp"},       {'A', "Repeat", "icon-repeat"},       {'B', "Cut", "icon-cut"},
    {'C', "Transpose", "icon-transpose"}, {'D', "Scale Tempo", "icon-tempo"}, {'E', "Marker", "icon-marker"},
    {'L', "Click", "icon-click"},     {'M', "Skip", "icon-fermata"},        {'N', "Caesura", "icon-caesura"},
    {'S', "Osc", "icon-osc"},
    // Named as the window's event list names them.
    {'Q', "Sfx", "icon-sfx"},         {'R', "Ambient Sfx", "icon-ambient"},
};

// Returns a pointer into the static table, or null for a code without an entry; MakeRow then
// leaves type and icon key blank but keeps the row.
const EventKind* KindOf(char code) {
    for (const EventKind& kind : kEventKinds) {
        if (kind.code == code) return &kind;
    }
    return nullptr;
}

// Formats a position as the bar text without its asterisks, plus the ticks past it when there are
// some: offset 0 gives the text alone, offset 40 adds a muted "|40".
QString Cell(const QString& barText, int offset) {
    QString text = barText;
    text.remove(QLatin1Char('*'));
    if (offset == 0) return text;
    return QStringLiteral("%1<span class='muted'>|%2</span>").arg(text, QString::number(offset));
}

// A song missing from the map, or listed with an empty name, gets its number alone, as in "Song
// 3". The result is already escaped, so callers insert it as it is.
QString SongTitle(const std::string& number, const Interface::SongNameMap& names) {
    const auto found = names.find(number);
    if (found == names.end() || found->second.empty()) return QStringLiteral("Song %1").arg(Escaped(number));
    // Both values go in with one arg call, which fills the markers in a single pass; with chained
    // calls a "%2" inside the number would be replaced by the name.
    return QStringLiteral("Song %1: %2").arg(Escaped(number), Escaped(found->second));
}

// Picks the picture for attacca 0, 1 or 2; a larger value has none, and the whole line is dropped
// instead of showing an image without a key.
QString PlaybackState(unsigned char attacca) {
    const char* key = attacca == 0 ? "icon-check" : attacca == 1 ? "icon-continue" : attacca == 2 ? "icon-skip" : nullptr;
    if (!key) return {};
    return QStringLiteral(
               "<table cellspacing='0' cellpadding='0' style='margin:2pt 0 6pt 0;'><tr>"
               "<td style='font-size:9pt; padding-right:8pt;'>Playback State: </td>"
               "<td><img src='%1' width='12' height='12'/></td></tr></table>")
        .arg(QLatin1String(key));
}

QString RowClass(std::size_t index) { return index % 2 == 0 ? QStringLiteral("rowA") : QStringLiteral("rowB"); }

}  // namespace

ExportManager::ExportManager(std::shared_ptr<ShowManager> showManager, std::shared_ptr<Interface> player,
                             int oscPort, QString showName, QUrl output, QString productName, QString customerName,
                             QString showCopyId, bool unsavedEdits)
    : showManager(std::move(showManager)),
      player(std::move(player)),
      showName(std::move(showName)),
      output(std::move(output)),
      oscPort(QString::number(oscPort)),
      productName(std::move(productName)),
      customerName(std::move(customerName)),
      showCopyId(std::move(showCopyId)),
      unsavedEdits(unsavedEdits) {}

void ExportManager::Export() {
    if (!showManager || !player) throw std::runtime_error("No show is loaded.");
    // The whole HTML exists before Print touches the disk, so an error from the player or the
    // editor leaves an earlier report as it was. toLocalFile gives an empty path for a URL that is
    // not a local file, and Print refuses that.
    const QString html = BuildHtml();
    Print(html, output.toLocalFile());
}

QString ExportManager::BuildHtml() {
    // Taking the editor pauses the player: once is enough for the whole
    // report.
    editor = showManager->PauseAndGetEditor();
    // Copied once for both the OSC values in ValueCell and the closing table, so the two agree
    // within one report.
    networks = editor->GetNetworks();
    QString html = StyleSheetAndStart();
    html += TitleBanner();
    html += kSeparator;
    html += ShowTable();
    html += kSeparator;

    const Interface::EventsBySong events = player->GetChangeLogPanelEventsForAllSongs();
    Interface::EventsBySong markers = player->GetMarkersForAllSongs();
    const Interface::SongNameMap names = player->GetSongNamesBySongNumber();

    html += QStringLiteral("<div class='songHeader'>Table of Contents</div>") + kHeaderSpacer +
            QStringLiteral("<table class='metaPlain'>");
    for (const auto& [number, songEvents] : events) {
        // The link target must match the id that SongSection gets below: song number 3 gives
        // "#song_3" here and "song_3" there, both built from the escaped number.
        html += QStringLiteral("<tr><td class='v'><a href='#%1'>%2</a></td></tr>")
                    .arg(QStringLiteral("song_%1").arg(Escaped(number)), SongTitle(number, names));
    }
    html += QStringLiteral("</table>");
    html += kSeparator;

    for (const auto& [number, songEvents] : events) {
        // Panel events go in first and markers are appended; SongSection sorts them later, and
        // this order decides only between rows with equal ticks.
        std::vector<ReportRow> rows;
        for (const auto& event : songEvents) rows.push_back(MakeRow(number, *event));
        if (const auto found = markers.find(number); found != markers.end()) {
            for (const auto& marker : found->second) rows.push_back(MakeRow(number, *marker));
        }
        html += SongSection(number, QStringLiteral("song_%1").arg(Escaped(number)), SongTitle(number, names),
                            std::move(rows));
    }
    html += kSeparator;
    html += NetworkPaths();
    html += QStringLiteral("</body></html>");
    return html;
}

QString ExportManager::ShowTable() {
    const cmn::ZARNVersion version = editor->GetVersion();
    QString versionText =
        QStringLiteral("%1.%2").arg(QString::number(version.GetMajorVersion()), QString::number(version.GetMinorVersion()));
    // The tables list the edits in memory, which the file of that version
    // does not hold yet: a page printed from them must not pass for it.
    if (unsavedEdits) versionText += QStringLiteral(" (unsaved edits)");
    // The log date is the change log file's modification time. For a file that does not exist the
    // date is invalid and prints as an empty cell.
    const QDateTime logDate = QFileInfo(QString::fromStdString(player->GetChangelogFilename())).lastModified();
    const QString rows[][2] = {
        {QStringLiteral("Show Name"), showName.toHtmlEscaped()},
        {QStringLiteral("Customer Name     "), customerName.toHtmlEscaped()},
        {QStringLiteral("License Id"), showCopyId.toHtmlEscaped()},
        {QStringLiteral("Version"), versionText.toHtmlEscaped()},
        {QStringLiteral("Log Date"), logDate.toString(kDateFormat).toHtmlEscaped()},
        {QStringLiteral("Today's Date"), QDateTime::currentDateTime().toString(kDateFormat).toHtmlEscaped()},
    };
    QString html = QStringLiteral("<table class='metaPlain'>");
    for (const auto& row : rows) {
        html += QStringLiteral("<tr><td class='k'>%1</td><td class='v'>%2</td></tr>").arg(row[0], row[1]);
    }
    return html + QStringLiteral("</table>");
}

ReportRow ExportManager::MakeRow(const std::string& songNumber, const cmn::ZarnEvent& event) {
    ReportRow row;
    const char code = static_cast<char>(event.code());
    const EventKind* kind = KindOf(code);
    row.type = kind ? QString::fromLatin1(kind->type).toHtmlEscaped() : QString();
    row.iconKey = kind ? QString::fromLatin1(kind->iconKey) : QString();
    // A cue at one tick has no end of its own: its end field reads 0.
    if (!event.IsPairedEvent()) {
        row.inTick = row.outTick = event.abs_time();
    } else {
        row.inTick = event.start();
        row.outTick = event.end();
    }
    // Ticks past the bar or beat line below. With that line at 960, tick 1000 gives 40; a lower
    // tick of 0, or no value at all, gives 0, and Cell then prints no offset.
    const auto offsetOf = [&](std::uint32_t tick) {
        const std::optional<std::uint32_t> lower = editor->GetLowerBarBeatTickOrZeroIfExact(songNumber, tick);
        return lower && *lower != 0 ? static_cast<int>(tick - *lower) : 0;
    };
    row.inOffset = offsetOf(row.inTick);
    row.outOffset = offsetOf(row.outTick);
    // The text is asked for the floored tick, not the event's own tick; the remainder is shown
    // only through the offset.
    row.in = QString::fromStdString(player->GetBarString(songNumber, editor->GetBarBeatFloorTick(songNumber, row.inTick)));
    row.out =
        QString::fromStdString(player->GetBarString(songNumber, editor->GetBarBeatFloorTick(songNumber, row.outTick)));
    row.value = ValueCell(event);
    return row;
}

// Returns HTML that SongSection inserts without further escaping, because the click case is an
// image tag. Free text must therefore pass through Escaped in its own case. A code without a case
// gives an empty cell.
QString ExportManager::ValueCell(const cmn::ZarnEvent& event) {
    switch (static_cast<char>(event.code())) {
        case '@':
            return event.int_value() == 0 ? QString(QChar(0x221E)) : QString::number(event.int_value());
        case 'A':
            return CountText(event.int_value());
        case 'C':
            return TranspositionText(event.int_value());
        case 'D':
            // As the event list and the banner show it: 105%, never the
            // float's 104.99999237060547%.
            return TempoScaleText(static_cast<double>(event.float_value()));
        case 'E':
            return Escaped(event.value());
        case 'L':
            // toInt reduces the text to a number before it enters the attribute: "8" asks for
            // notehead-8, and text that is no number asks for notehead-0.
            return QStringLiteral("<img src='notehead-%1' style='height:10pt; width:auto; vertical-align:middle;'/>")
                .arg(QString::number(QString::fromStdString(event.value()).toInt()));
        case 'N':
            // Target 0 leaves the cell empty; a target without a label here prints its number,
            // such as 3.
            switch (event.VersionTarget()) {
                case 0:
                    return {};
                case 1:
                    return QStringLiteral("P|L only");
                case 2:
                    return QStringLiteral("K|T only");
                default:
                    return QString::number(event.VersionTarget());
            }
        case 'S': {
            const CL::OscProperties osc = event.osc_properties();
            for (const CL::NetworkPath& path : networks) {
                if (path.NetworkId() == osc.NetworkId()) {
                    return QStringLiteral("Send \"%1\" to \"%2\"").arg(Escaped(osc.Message()), Escaped(path.Name()));
                }
            }
            // A cue whose destination is gone never goes out: the paper says
            // so rather than reading like a command to this program.
            if (!osc.NetworkId().empty()) {
                return QStringLiteral("\"%1\" not sent: destination missing").arg(Escaped(osc.Message()));
            }
            return Escaped(osc.Message());
        }
        case 'Q':
        case 'R':
            return Escaped(event.sfx_properties().name());
        default:
            return {};
    }
}

QString ExportManager::SongSection(const std::string& songNumber, const QString& anchor, const QString& title,
                                   std::vector<ReportRow> rows) {
    // Start tick first, then end tick for equal starts: 480 to 960 comes before 480 to 1920. The
    // stable sort keeps rows with the same two ticks in the order BuildHtml added them, so a
    // marker follows a panel event with the same ticks.
    std::stable_sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
        return a.inTick != b.inTick ? a.inTick < b.inTick : a.outTick < b.outTick;
    });
    QString html = QStringLiteral("<div id='%1' class='songHeader'>%2</div>").arg(anchor, title);
    html += PlaybackState(player->GetAttacca(songNumber));
    html += kHeaderSpacer;
    // A song without rows still gets its heading and anchor, so its link in the contents has a
    // target.
    if (rows.empty()) {
        return html + QStringLiteral("<div class='noEvents'>No events for this song</div>") + kSongSpacer;
    }
    html += QStringLiteral(
        "<table class='events'><thead><tr>"
        "<th style='width:6%;'>#</th>"
        "<th colspan='2' style='text-align:center;padding-right: 33px;'>Type</th>"
        "<th style='width:22%;'>In</th>"
        "<th style='width:22%;'>Out</th>"
        "<th style='width:20%;'>Value</th>"
        "</tr></thead><tbody>");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReportRow& row = rows[i];
        const QString in = Cell(row.in, row.inOffset);
        QString out = Cell(row.out, row.outOffset);
        // Compares the finished texts, offsets included: a cue at one tick gives the same text
        // twice, and the second is blanked.
        if (out == in) out = QStringLiteral("    ");
        html += QStringLiteral(
                    "<tr class='%1'><td class='num'>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td>"
                    "<td class='num'>%7</td></tr>")
                    .arg(RowClass(i), QString::number(i + 1), QStringLiteral("<img src='%1'>").arg(row.iconKey),
                         QStringLiteral("<b>%1</b>").arg(row.type), in, out, row.value);
    }
    return html + QStringLiteral("</tbody></table>") + kSongSpacer;
}

// The listening port is printed even when no paths are defined; only the table gives way to a
// notice.
QString ExportManager::NetworkPaths() {
    QString html = QStringLiteral("<div class='songHeader'>Network Paths</div>") + kHeaderSpacer +
                   QStringLiteral("<div class='meta'><b>Osc Listening Port: %1</div>").arg(oscPort) + kHeaderSpacer;
    if (networks.empty()) {
        return html + QStringLiteral("<div class='noEvents'>No networks defined</div>") + kSongSpacer;
    }
    html += QStringLiteral(
        "<table class='events'><thead><tr>"
        "<th style='width: 6%;'>#</th>"
        "<th style='width: 34%;'>Name</th>"
        "<th style='width: 12%;'>Mode</th>"
        "<th style='width: 36%;'>IP Address</th>"
        "<th style='width: 12%;'>Port</th>"
        "</tr></thead><tbody>");
    for (std::size_t i = 0; i < networks.size(); ++i) {
        const CL::NetworkPath& path = networks[i];
        // Name and address are free text and pass through Escaped. A mode other than udp prints as
        // tcp.
        html += QStringLiteral(
                    "<tr class='%1'><td>%2</td><td><b>%3</b></td><td>%4</td><td>%5</td><td class='num'>%6</td></tr>")
                    .arg(RowClass(i), QString::number(i + 1), Escaped(path.Name()),
                         path.Mode() == CL::NetworkMode::udp ? QStringLiteral("udp") : QStringLiteral("tcp"),
                         Escaped(path.IpAddress()), QString::number(path.Port()));
    }
    return html + QStringLiteral("</tbody></table>") + kSongSpacer;
}

// The order of steps matters: the HTML is loaded, its images become objects, the layout gets the
// handler that draws them, and only then is the document printed. The checks before the commit
// throw while the target path is still untouched.
void ExportManager::Print(const QString& html, const QString& path) {
    const SvgImageMap imageMap = BuildSvgImageMap(productName);
    ReportDocument document(imageMap);
    document.setHtml(html);
    // Before the layout exists, so the pictures' replacement lays out nothing.
    ReplaceImagesWithSvgObjects(&document, imageMap);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The layout draws objects of this type through the registered handler; without it the
    // pictures would be missing from the pages.
    layout->registerHandler(SvgInlineObject::kObjectType, new SvgInlineObject(imageMap, layout));

    // A new report replaces only an earlier report: the temporary file would
    // be renamed over a folder, a pipe or a device the operator picked, and
    // whatever reads that path would lose it.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        throw std::runtime_error(
            "The report cannot be written: the path is not a regular file, so it was not replaced.");
    }
    // The old report stays until the new one is complete.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("The report cannot be written: " + file.errorString().toStdString());
    }
    {
        // The inner scope ends the writer before the file is checked and committed, so no PDF data
        // is still to come at that point.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1000);
        writer.setPageMargins(QMarginsF(0.75, 0.75, 0.75, 0.75), QPageLayout::Inch);
        // The full sheet in points, about 595 by 842 for A4, whatever the writer's resolution.
        // With a page size set, QTextDocument prints its own pages instead of laying out a copy to
        // fit the device.
        document.setPageSize(writer.pageLayout().fullRectPoints().size());
        document.print(&writer);
    }
    // A print that produced nothing leaves the position at 0. Cancelling discards the temporary
    // file, so an earlier report survives.
    if (file.pos() == 0) {
        file.cancelWriting();
        throw std::runtime_error("The report could not be printed.");
    }
    if (!file.commit()) throw std::runtime_error("The report cannot be written: " + file.errorString().toStdString());
}

}  // namespace zarn::qt
