# Sourced: a throw-away Wine prefix in code page 936 for tests, with its wineserver started
# apart from any pipe so that test programs start at once.
#   wine_session_start   sets WINEPREFIX and friends, boots the prefix
#   wine_session_stop    ends the wineserver and removes the prefix

wine_session_start() {
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/brenvolt-wine.XXXXXX")
    export WINEPREFIX
    export LC_ALL=zh_CN.UTF-8
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export BRENVOLT_PRIVATE_PREFIX=1
    # Wine's helpers inherit the first command's descriptors: keep them off every pipe.
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    # Without a window manager, unmanaged windows hide without Wine's two-second stall.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
}

wine_session_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k </dev/null >/dev/null 2>&1 || true
    case "$WINEPREFIX" in
        */brenvolt-wine.*) rm -rf "$WINEPREFIX" ;;
    esac
    unset WINEPREFIX
}
