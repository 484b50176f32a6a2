// The report's pictures: the key-to-resource map, the document that loads
// only those, and the pass that turns them into SVG objects.
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <vector>

#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/svg_inline_object.h"

namespace zarn::qt {

namespace {

// The report's own drawings, black on white for paper.
QString ReportImage(const QString& file) { return QStringLiteral(":/images/report/") + file; }

}  // namespace

// Maps the picture keys used in the report to SVG resource paths. A logo or notehead whose file is
// absent gets no entry, so its key later counts as unmapped. The product name is compared exactly,
// case included, and any other name gets the second logo.
SvgImageMap BuildSvgImageMap(const QString& productName) {
    SvgImageMap map;
    const QString logo = ReportImage(productName == QLatin1String("Kestrun") ? QStringLiteral("kt_icon.svg")
                                                                             : QStringLiteral("pl_icon.svg"));
    if (QFile::exists(logo)) map.insert(QStringLiteral("zarn-logo"), logo);
    // Note values 1 to 32 are tried and only those with a drawing are kept: n = 4 gives the key
    // "notehead-4" for ":/images/report/notehead-4.svg", if that file exists.
    for (int n = 1; n <= 32; ++n) {
        const QString notehead = ReportImage(QStringLiteral("notehead-%1.svg").arg(n));
        if (QFile::exists(notehead)) map.insert(QStringLiteral("notehead-%1").arg(n), notehead);
    }
    const char* const icons[][2] = {
        {"icon-click", "click_event.svg"},     {"icon-cut", "cut_event_black.svg"},
        {"icon-tempo", "tempo_event.svg"},     {"icon-transpose", "transpose_event.svg"},
        {"icon-repeat", "repeat_event.svg"},   {"icon-vamp", "vamp_event.svg"},
        {"icon-marker", "marker_black.svg"},   {"icon-fermata", "fermata_event.svg"},
        {"icon-osc", "lan_black.svg"},         {"icon-caesura", "caesura.svg"},
        {"icon-check", "check.svg"},           {"icon-skip", "x.svg"},
        {"icon-continue", "down.svg"},         {"icon-sfx", "sfx.svg"},
        {"icon-ambient", "ambient_audio_event.svg"},
    };
    // Icons go in without an existence check, so an entry here does not prove that the file can be
    // loaded.
    for (const auto& [key, file] : icons) map.insert(QLatin1String(key), ReportImage(QLatin1String(file)));
    return map;
}

// Inside the parentheses imageMap is the parameter, outside them the member, so the move fills the
// member.
ReportDocument::ReportDocument(SvgImageMap imageMap, QObject* parent)
    : QTextDocument(parent), imageMap(std::move(imageMap)) {}

// Called by QTextDocument when it needs a resource. An empty QVariant means there is none; the
// base version is not called, so names other than qrc URLs and mapped keys are not looked up.
QVariant ReportDocument::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QLatin1String("qrc")) {
        // Qt opens resources by a path with a leading colon: "qrc:/images/a.png" has the path
        // "/images/a.png" and is opened as ":/images/a.png".
        QFile file(QLatin1Char(':') + name.path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }
    const auto found = imageMap.constFind(name.toString());
    if (found == imageMap.constEnd() || type != QTextDocument::ImageResource) return {};
    // A picture key that was not turned into an object still draws its SVG.
    QSvgRenderer renderer(*found);
    if (!renderer.isValid()) return {};
    // An SVG may report an empty default size, and a painter cannot draw on an image without
    // pixels, hence at least 1 by 1.
    QImage image(renderer.defaultSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show through wherever the drawing
    // leaves gaps.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

void ExportManager::ReplaceImagesWithSvgObjects(QTextDocument* document, const SvgImageMap& imageMap) {
    struct Replacement {
        int position;
        int length;
        QTextCharFormat format;
    };
    // Collected first and applied later, because editing the text would upset the block and
    // fragment iterators in use.
    std::vector<Replacement> replacements;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QString key = image.name();
            if (!imageMap.contains(key)) {
                qDebug() << "  -> no SVG mapping for key";
                continue;
            }
            const qreal defaultHeight =
                key == QLatin1String("zarn-logo") ? 35 : key.startsWith(QLatin1String("icon-")) ? 12 : 10;
            // A size given in the document wins over the default. An "icon-cut" without sizes
            // becomes 12 by 12; with only a height of 20 it becomes 20 by 20.
            const qreal height = image.height() > 0 ? image.height() : defaultHeight;
            const qreal width = image.width() > 0 ? image.width() : key == QLatin1String("zarn-logo") ? 35 : height;
            // Starts from an empty format, so the image format and other character properties of
            // the fragment are not carried over.
            QTextCharFormat format;
            format.setObjectType(SvgInlineObject::kObjectType);
            format.setProperty(SvgInlineObject::kKeyProperty, key);
            format.setProperty(SvgInlineObject::kWidthProperty, width);
            format.setProperty(SvgInlineObject::kHeightProperty, height);
            replacements.push_back({fragment.position(), fragment.length(), format});
        }
    }
    // From the end, so earlier positions stay valid. Equal images side by side
    // share one fragment: each keeps its own object. One edit block: the
    // layout runs once, not once per picture.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        // Inserting replaces the selection. Two equal images at position 40 form one fragment of
        // length 2: 40 to 42 is selected and two object characters take its place.
        cursor.insertText(QString(it->length, QChar::ObjectReplacementCharacter), it->format);
    }
    cursor.endEditBlock();
}

}  // namespace zarn::qt
