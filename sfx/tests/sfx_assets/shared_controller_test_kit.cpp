// The controller tests' helpers (application, fake output, controller
// fixture), built into this program too.
#include "sfx/tests/sfx_controller/controller_test_kit.cpp"  // NOLINT(bugprone-suspicious-include)
#include "sfx/tests/sfx_player/sfx_test_kit.cpp"  // NOLINT(bugprone-suspicious-include)
