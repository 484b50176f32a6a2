// The controller tests' helpers (application, controller fixture), built
// into this program too.
#include "sfx/tests/sfx_controller/controller_test_kit.cpp"  // NOLINT(bugprone-suspicious-include)
