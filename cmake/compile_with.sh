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
  previous=$argument
done
if [ -n "$header_build" ]; then
  rm -f "$output"
  case "$compiler" in
    *clang*) set -- "$@" -Xclang -fno-pch-timestamp -Xclang -fmodules-embed-all-files -fpch-instantiate-templates ;;
  esac
fi

if [ "$cache" != "-" ]; then
  # ccache names the files of a command line relative to the build folder,
  # so that another checkout reuses its objects, but not those passed
  # through -Xclang (clang's precompiled header, with CMake's clang
  # options): those become relative here.
  if [ -n "$CCACHE_BASEDIR" ]; then
    previous=
    for argument in "$@"; do
      shift
      if [ "$previous" = "-Xclang" ]; then
        case "$argument" in
          "$CCACHE_BASEDIR"/*) argument=$(realpath -m --relative-to=. "$argument") ;;
        esac
      fi
      set -- "$@" "$argument"
      previous=$argument
    done
  fi
  # A precompiled header's macros and timestamps are its own: ccache cannot
  # see into it and must be told so, or it compiles without caching.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
  exec "$cache" "$compiler" "$@"
fi
exec "$compiler" "$@"
