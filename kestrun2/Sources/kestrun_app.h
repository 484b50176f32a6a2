#pragma once
// The Kestrun application object: the shell with this product's factory.
#include "musical_ui/Sources/musical_app.h"

namespace zarn::qt {

class KestrunApp : public MusicalApp {
public:
    KestrunApp(int& argc, char** argv);
};

}  // namespace zarn::qt
