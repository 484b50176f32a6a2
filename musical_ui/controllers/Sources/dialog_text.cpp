/*
 * Text that Qt would take for markup is escaped and wrapped as rich text, with line breaks kept;
 * other text comes back unchanged.
 */
#include "musical_ui/controllers/Sources/dialog_text.h"

#include <QString>
#include <QTextDocument>

namespace zarn::qt {

std::string PlainTextForDialog(const std::string& text) {
    const QString plain = QString::fromStdString(text);
    if (!Qt::mightBeRichText(plain)) return text;
    QString escaped = plain.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The enclosing element makes Qt read the escaped text as rich text, so its entities and
    // breaks are resolved instead of shown.
    return (QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>")).toStdString();
}

}  // namespace zarn::qt
