// kestrun2: the show-playback window. The program's whole life runs inside
// the application object's constructor; a crash log means exit code 1.
#include "kestrun2/Sources/kestrun_app.h"
#include "musical_ui/Sources/termination_signals.h"

int main(int argc, char** argv) {
    zarn::CatchTerminationSignals();
    zarn::qt::KestrunApp app(argc, argv);
    return app.CrashLogWritten() ? 1 : 0;
}
