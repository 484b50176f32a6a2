#pragma once
// Draws the report's pictures as vectors: an inline object of a text
// document whose format names a picture key, rendered from that key's SVG
// resource into the object's rectangle at the printer's resolution.
#include <QHash>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <memory>

class QSvgRenderer;

namespace zarn::qt {

class SvgInlineObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int kObjectType = QTextFormat::UserObject + 1303;
    static constexpr int kKeyProperty = QTextFormat::UserProperty + 1;
    static constexpr int kWidthProperty = QTextFormat::UserProperty + 2;
    static constexpr int kHeightProperty = QTextFormat::UserProperty + 3;

    SvgInlineObject(QHash<QString, QString> imageMap, QObject* parent);
    ~SvgInlineObject() override;

    // The format's width and height; 12 for a side that is not above 0.
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    // The key's SVG, scaled uniformly to fit the rectangle and centred in it.
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    QSvgRenderer* RendererFor(const QString& key, const QString& path);

    QHash<QString, QString> imageMap;
    // One renderer a key: a report draws the same icons many times.
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
};

}  // namespace zarn::qt
