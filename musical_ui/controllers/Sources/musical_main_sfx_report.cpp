// The show's own sound-effect files that did not load, and output paths
// whose audio device is missing, said in the window when the show loads:
// the operator reads the window, not standard error.
#include <string>
#include <vector>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"

namespace zarn::qt {

void MusicalMainController::ReportShowSfxProblems_() {
    auto* engine = dynamic_cast<zarn::Ke2AudioInterface*>(player.get());
    if (engine == nullptr) return;
    const std::vector<std::string> problems = engine->ShowSfxProblems();
    const std::vector<std::string> routes = engine->ShowSfxRouteProblems();
    if (problems.empty() && routes.empty()) return;
    std::string text;
    if (!problems.empty()) {
        text = problems.size() == 1 ? "This sound-effect file of the show does not play:\n"
                                    : "These sound-effect files of the show do not play:\n";
        for (const std::string& problem : problems) text += problem + "\n";
        text += "\nThe show plays without them; everything else is as it was.";
    }
    for (const std::string& route : routes) text += (text.empty() ? "" : "\n\n") + route;
    // File and path names come from the change log: shown as they are, never as markup.
    onError(PlainTextForDialog(text), problems.empty() ? "Sound Effects in the Main Output" : "Sound Effects Not Played");
}

}  // namespace zarn::qt
