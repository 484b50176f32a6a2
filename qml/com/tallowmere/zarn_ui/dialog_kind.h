#pragma once
// The `type` a dialog window takes for a message kind of the callers:
// 0 error, 1 warning, any other value information.
#include <QString>

namespace zarn::qt {

inline QString DialogTypeForKind(int kind) {
    switch (kind) {
        case 0:
            return QStringLiteral("error");
        case 1:
            return QStringLiteral("warning");
        default:
            return QStringLiteral("info");
    }
}

}  // namespace zarn::qt
