#!/bin/sh
# Compiler launcher that swaps the compiler CMake chose for another one.
#   compile_with.sh <compiler> <ccache, or - for none> <CMake's compiler> <arguments...>
# CMake gives a target's launcher the command line of the build's compiler;
# the arguments stay, only the compiler changes.
compiler=$1
cache=$2
shift 3
if [ "$cache" != "-" ]; then
  exec "$cache" "$compiler" "$@"
fi
exec "$compiler" "$@"
