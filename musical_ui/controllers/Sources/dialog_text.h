#pragma once
// The message dialogs read their text as rich text when it looks like markup.
// Texts that come from outside (the web service, a download's error) go
// through here first, so a tag in them shows as written instead of acting.
#include <string>

namespace zarn::qt {

std::string PlainTextForDialog(const std::string& text);

}  // namespace zarn::qt
