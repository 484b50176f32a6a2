#include "musical_ui/Sources/application_name.h"

#include <QCoreApplication>

namespace zarn::qt {

void NameApplication(const QString& productName) { QCoreApplication::setApplicationName(productName); }

}  // namespace zarn::qt
