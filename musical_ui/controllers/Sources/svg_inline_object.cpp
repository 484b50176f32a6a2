#include "musical_ui/controllers/Sources/svg_inline_object.h"

#include <QDebug>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace zarn::qt {

SvgInlineObject::SvgInlineObject(QHash<QString, QString> imageMap, QObject* parent)
    : QObject(parent), imageMap(std::move(imageMap)) {}

SvgInlineObject::~SvgInlineObject() = default;

QSizeF SvgInlineObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    qreal width = format.doubleProperty(kWidthProperty);
    qreal height = format.doubleProperty(kHeightProperty);
    if (width <= 0) width = 12;
    if (height <= 0) height = 12;
    return {width, height};
}

QSvgRenderer* SvgInlineObject::RendererFor(const QString& key, const QString& path) {
    auto found = renderers.find(key);
    if (found == renderers.end()) found = renderers.insert(key, std::make_shared<QSvgRenderer>(path));
    return found->get();
}

void SvgInlineObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                 const QTextFormat& format) {
    const QString key = format.stringProperty(kKeyProperty);
    const auto path = imageMap.constFind(key);
    if (path == imageMap.constEnd()) return;
    QSvgRenderer* renderer = RendererFor(key, *path);
    if (!renderer->isValid()) {
        qDebug().noquote() << "SVG INVALID key=" + key << "path=" + *path;
        return;
    }
    QRectF box = renderer->viewBoxF();
    if (box.width() <= 0 || box.height() <= 0) {
        const QSize size = renderer->defaultSize();
        box = QRectF(0, 0, size.width() < 1 ? 1000 : size.width(), size.height() < 1 ? 1000 : size.height());
    }
    const qreal scale = std::min(rect.height() / box.height(), rect.width() / box.width());
    const QSizeF scaled = box.size() * scale;
    const QRectF target(rect.x() + (rect.width() - scaled.width()) / 2, rect.y() + (rect.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter->save();
    renderer->render(painter, target);
    painter->restore();
}

}  // namespace zarn::qt
