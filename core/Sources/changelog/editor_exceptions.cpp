/*
 * Defines the editor's exceptions, whose bases decide what a handler catches: EditorError covers
 * refused edits, while a missing event is a plain logic error and the history error an
 * out-of-range error.
 */
#include "core/Sources/changelog/editor_exceptions.h"

namespace CL {

EditorError::EditorError(const std::string& message) : std::runtime_error(message) {}
EditorError::~EditorError() = default;

EditorEditNotAllowed::EditorEditNotAllowed(const std::string& message) : EditorError(message) {}
EditorEditNotAllowed::~EditorEditNotAllowed() = default;

EditorEventNotFound::EditorEventNotFound() : std::logic_error("") {}
EditorEventNotFound::~EditorEventNotFound() = default;

EditorHistoryNoActionError::EditorHistoryNoActionError(const std::string& message) : std::out_of_range(message) {}
EditorHistoryNoActionError::~EditorHistoryNoActionError() = default;

}  // namespace CL
