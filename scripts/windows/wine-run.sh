#!/usr/bin/env bash
# Runs a Windows program under wine in a 32-bit prefix of our own, quietly: no wine debug
# chatter, and no offer to install .NET or a browser engine, which nothing here uses.
#
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # One set-up at a time: parallel tests may be the first to use the prefix together.
  flock "$WINEPREFIX/.setup.lock" sh -c \
    '[ -e "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }'
fi
exec wine "$@"
