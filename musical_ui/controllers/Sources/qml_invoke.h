#pragma once
// Calls into QML by name from C++: connections checked against the sender's
// and receiver's meta-objects, and QML functions invoked with their declared
// parameter types, whether they take var or typed parameters.
#include <QVariantList>

class QObject;

namespace zarn::qt {

// Connects by SIGNAL()/SLOT() signature strings as a unique connection. A
// signal or method the objects do not declare makes no connection and is
// reported on standard error; false then.
bool ConnectByName(QObject* sender, const char* signal, QObject* receiver, const char* method);

// Invokes the method `name` of `target` that takes as many parameters as
// `args` holds, converting each argument to its parameter's type. False when
// there is no such method or an argument does not convert.
bool InvokeQmlFunction(QObject* target, const char* name, QVariantList args = {});

}  // namespace zarn::qt
