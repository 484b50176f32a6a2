#pragma once
// How the program names itself to the window system.
#include <QString>

namespace zarn::qt {

// Windows without a title of their own (the message windows) show the
// product's name, and a window's own title is shown exactly as it is set.
// The product's name is therefore the application's name and not its
// display name, which Qt appends to every title that does not end with it.
void NameApplication(const QString& productName);

}  // namespace zarn::qt
