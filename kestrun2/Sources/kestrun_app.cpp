#include "kestrun2/Sources/kestrun_app.h"

#include "kestrun2/Sources/kestrun_player_factory.h"

namespace zarn::qt {

KestrunApp::KestrunApp(int& argc, char** argv) : MusicalApp(argc, argv, std::make_unique<KestrunPlayerFactory>()) {}

}  // namespace zarn::qt
