#!/usr/bin/env bash
# Fails when code of a library below the window, tests aside, includes a
# header of the window's own code (musical_ui/, kestrun2/): the packager, the
# engine and the libraries under them build and run without the program.
# Arguments: the source tree, then the library folders inside it.
set -euo pipefail
cd "$1"
shift
if grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --exclude-dir=tests --exclude-dir=qt_tests \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](musical_ui|kestrun2)/' "$@"; then
  echo "The lines above take headers from the window's code into a library below it;" \
    "move what they need into a library of its own."
  exit 1
fi
