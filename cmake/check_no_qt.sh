#!/usr/bin/env bash
# Fails when any given shared library needs a Qt library at load time.
set -euo pipefail
status=0
for library in "$@"; do
  if readelf -d "$library" | grep -E 'NEEDED.*libQt' ; then
    echo "$library needs Qt"
    status=1
  fi
done
exit $status
