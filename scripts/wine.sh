#!/bin/sh
# wine.sh PREFIX PROGRAM [ARGS...]: runs a program of the Windows build under Wine (the tests' emulator), with the
# DLLs and plugins of the toolchain prefix PREFIX, offscreen, in a private Wine prefix made on first use
# (WINEPREFIX, default: beside PREFIX). TALVORA_WINE_SO_INSTALADOS=1: without the prefix's DLLs and plugins.
set -e
prefixo="$(cd "$1" && pwd)"
shift
nativo() { printf 'Z:%s' "$1" | tr / '\\'; }
export WINEPREFIX="${WINEPREFIX:-$(dirname "$prefixo")/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko download prompts: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The installer's trial leaves them out: the installed programs must carry their own.
if [ -z "$TALVORA_WINE_SO_INSTALADOS" ]; then
    export WINEPATH="$(nativo "$prefixo/bin")"
    export QT_PLUGIN_PATH="$(nativo "$prefixo/plugins")"
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Made once (the marker names its version); test programs started in parallel wait for the first to finish it.
pronto="$WINEPREFIX/.pronto-2"
if [ ! -f "$pronto" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$pronto" ]; then
            wineboot -i >/dev/null 2>&1
            # Without a display Wine makes no top-level window; its null driver does, hidden, as a service's is:
            # the service takes WM_CLOSE (QProcess::terminate(), taskkill) through one.
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
            wineserver -w
            touch "$pronto"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# The first program of a session starts Wine's own processes (the service manager, the desktop), which inherit its
# standard output and keep it open for the whole session: ctest would wait for it to close. Started here, with
# no output, they hold none of a test's.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
exec wine "$@"
