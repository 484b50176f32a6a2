// The player tests' helpers (application, waiting, fake output), built into
// this program too.
#include "sfx/tests/sfx_player/sfx_test_kit.cpp"  // NOLINT(bugprone-suspicious-include)
