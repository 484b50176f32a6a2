#!/bin/sh
# Compiler launcher of test code: runs another compiler than the one CMake
# chose, and lets ccache cache objects that use a precompiled header.
#   compile_with.sh <compiler> <ccache, or - for none> <CMake's compiler> <arguments...>
# CMake gives a target's launcher the command line of the build's compiler;
# the arguments stay, only the compiler changes.
compiler=$1
cache=$2
shift 3

# Precompiling a header: clang would load the header's previous build, found
# next to it, instead of replacing it, so the old one goes first. Without
# its timestamp in it, the same headers precompile to the same file, and
# ccache keeps the objects that use it. The headers' text goes inside it:
# clang otherwise records where they were and refuses the file in another
# checkout, and ccache hands one checkout's file to every other.
for argument in "$@"; do
  if [ "$previous" = "-x" ] && [ "$argument" = "c++-header" ]; then
    header_build=1
  fi
  if [ "$previous" = "-o" ]; then
    output=$argument
  fi
  if [ "$previous" = "-MF" ]; then
    depfile=$argument
  fi
  previous=$argument
done
case "$compiler" in
  *clang*) clang=1 ;;
esac
if [ -n "$header_build" ]; then
  rm -f "$output"
  if [ -n "$clang" ]; then
    set -- "$@" -Xclang -fno-pch-timestamp -Xclang -fmodules-embed-all-files -fpch-instantiate-templates
  fi
fi

# The command line made fit for a cache shared between checkouts. ccache
# names the files of a command line relative to the build folder, but not
# those passed through -Xclang (clang's precompiled header, with CMake's
# clang options): those become relative here. Clang records the main file of
# a precompiled header by its full name, and a file that includes the header
# names it in its preprocessed text: that text would differ in every
# checkout, and ccache could reuse none of its objects. CMake's main file is
# empty (the headers come with -include), so /dev/null, the same everywhere,
# takes its place.
if [ "$cache" != "-" ]; then
  previous=
  for argument in "$@"; do
    shift
    if [ "$previous" = "-Xclang" ] && [ -n "$CCACHE_BASEDIR" ]; then
      case "$argument" in
        "$CCACHE_BASEDIR"/*) argument=$(realpath -m --relative-to=. "$argument") ;;
      esac
    fi
    if [ "$previous" = "-c" ] && [ -n "$header_build" ] && [ -n "$clang" ]; then
      case "$argument" in
        */cmake_pch.hxx.cxx) argument=/dev/null ;;
      esac
    fi
    set -- "$@" "$argument"
    previous=$argument
  done
  # A precompiled header's macros and timestamps are its own: ccache cannot
  # see into it and must be told so, or it compiles without caching.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
  if [ -z "$header_build" ] || [ -z "$depfile" ]; then
    exec "$cache" "$compiler" "$@"
  fi
  # /dev/null out of the dependencies: Ninja would otherwise rebuild the
  # header whenever a system touches it.
  "$cache" "$compiler" "$@" || exit
  exec sed -i 's# /dev/null\( \|$\)#\1#' "$depfile"
fi
exec "$compiler" "$@"
