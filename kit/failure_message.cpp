#include "kit/failure_message.h"

#include "kit/path.h"

namespace kit {

std::string CreateFailureMessage(const std::string& sourceFile, int line, const std::string& label,
                                 const std::string& errorText) {
    std::string text = path::basename(sourceFile) + " line " + std::to_string(line) + ": " + label + " failed";
    if (!errorText.empty()) text += ": " + errorText;
    return text + ".";
}

}  // namespace kit
