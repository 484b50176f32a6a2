/*
 * Connects signals and calls functions by name through Qt's meta-objects. Both functions look the
 * name up first, so a mismatch ends in false and a line on standard error instead of a compile
 * error. A null object gives false without a message.
 */
#include "musical_ui/controllers/Sources/qml_invoke.h"

#include <QMetaMethod>
#include <QObject>
#include <array>
#include <iostream>

namespace zarn::qt {
namespace {

// SIGNAL() and SLOT() put a code digit before the signature.
QByteArray Signature(const char* codedSignature) { return QMetaObject::normalizedSignature(codedSignature + 1); }

QString ClassName(const QObject* object) {
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

}  // namespace

bool ConnectByName(QObject* sender, const char* signal, QObject* receiver, const char* method) {
    if (!sender || !receiver) return false;
    // The lookup needs the normalised signature without the code digit, while QObject::connect
    // below takes the coded string.
    if (sender->metaObject()->indexOfSignal(Signature(signal)) < 0) {
        std::cerr << ClassName(sender).toStdString() << " has no signal " << Signature(signal).constData() << "\n";
        return false;
    }
    if (receiver->metaObject()->indexOfMethod(Signature(method)) < 0) {
        std::cerr << ClassName(receiver).toStdString() << " has no method " << Signature(method).constData()
                  << "\n";
        return false;
    }
    // A unique connection that already exists yields an invalid handle; the
    // connection is still there.
    QObject::connect(sender, signal, receiver, method, Qt::UniqueConnection);
    return true;
}

// The arguments are taken by value because they are converted in place. Ten is the most that
// QMetaMethod::invoke accepts here.
bool InvokeQmlFunction(QObject* target, const char* name, QVariantList args) {
    if (!target || args.size() > 10) return false;
    const QMetaObject* meta = target->metaObject();
    // The count includes inherited methods, and the first match in name and number of parameters
    // decides: if an argument does not convert, no later overload is tried.
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (method.name() != name || method.parameterCount() != args.size()) continue;
        std::array<QGenericArgument, 10> generic{};
        for (int p = 0; p < args.size(); ++p) {
            const QMetaType type = method.parameterMetaType(p);
            if (type.id() == QMetaType::QVariant) {
                // A var parameter expects the QVariant itself, so its own address is passed, not
                // that of its content.
                generic[p] = QGenericArgument("QVariant", &args[p]);
                continue;
            }
            if (!args[p].convert(type)) return false;
            // The address is taken after the conversion, which may replace the variant's storage.
            generic[p] = QGenericArgument(type.name(), args[p].constData());
        }
        // The direct call finishes before this returns, so the pointers into args stay valid.
        // Unused entries are empty and end the argument list. The function's own return value is
        // not fetched; the result tells only whether the call was made.
        return method.invoke(target, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3],
                             generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
    }
    std::cerr << ClassName(target).toStdString() << " has no function " << name << " of " << args.size()
              << " arguments\n";
    return false;
}

}  // namespace zarn::qt
