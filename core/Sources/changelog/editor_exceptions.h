#pragma once
// The editor's refusals. An edit refused by a rule is a CL::EditorEditNotAllowed
// whose message is meant for the operator. A missing event and an empty undo or
// redo stack are not refusals: they derive from other standard classes, so a
// catch of CL::EditorError does not take them.
#include <stdexcept>
#include <string>

#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API EditorError : public std::runtime_error {
public:
    explicit EditorError(const std::string& message);
    ~EditorError() override;
};

class ZARN_CORE_API EditorEditNotAllowed : public EditorError {
public:
    explicit EditorEditNotAllowed(const std::string& message);
    ~EditorEditNotAllowed() override;
};

// The event an operation names is not stored; the message is empty.
class ZARN_CORE_API EditorEventNotFound : public std::logic_error {
public:
    EditorEventNotFound();
    ~EditorEventNotFound() override;
};

// Nothing to undo or redo.
class ZARN_CORE_API EditorHistoryNoActionError : public std::out_of_range {
public:
    explicit EditorHistoryNoActionError(const std::string& message);
    ~EditorHistoryNoActionError() override;
};

}  // namespace CL
