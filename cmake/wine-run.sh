#!/bin/sh
# Runs a Windows program under Wine, as the cross build's test emulator.
# Wine gets a prefix of its own (created at the first start, which takes a few
# seconds; `wine-run.sh wineboot --init` does it ahead of time), asks no
# questions (no Mono or Gecko installers) and keeps its debug chatter off
# standard error. DLL overrides given in WINEDLLOVERRIDES are kept.
: "${WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/fuelsweep-wine}"
export WINEPREFIX
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
for wine in /usr/lib/wine/wine64 "$(command -v wine64)" "$(command -v wine)"; do
  [ -x "$wine" ] && exec "$wine" "$@"
done
echo "wine-run.sh: Wine is not installed (Debian package wine64)" >&2
exit 127
