# Sourced: a throw-away Wine prefix in code page 936 for tests, with its wineserver started
# apart from any pipe so that test programs start at once, a virtual display for windows, and
# the source tree as drive S:.
#   wine_session_start   sets WINEPREFIX, DISPLAY and friends, boots the prefix
#   wine_session_set_dpi DPI   the display scale of the prefix, programs' manifests counting
#   wine_session_stop    ends the wineserver and the display, removes the prefix
# WINE_SESSION_SCREEN is the virtual screen's size (1024x768 unless set).
#   use_chinese_locale   exports LC_ALL=zh_CN.UTF-8, generating the locale when it is missing

# Without the Linux locale Wine still reports code page 936 but cannot make files whose names
# are not ASCII. Generated once into the build tree when the system lacks it.
use_chinese_locale() {
    if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
        local dir
        dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/locale"
        if [ ! -d "$dir/zh_CN.UTF-8" ]; then
            mkdir -p "$dir"
            LC_ALL=C localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8" 2>/dev/null ||
                [ -d "$dir/zh_CN.UTF-8" ]
        fi
        export LOCPATH="$dir"
    fi
    { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null  # this shell may not see LOCPATH; its children do
}

# Starts Xvfb on a free display and exports DISPLAY; sets XVFB_PID.
start_virtual_display() {
    local ready
    ready=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${WINE_SESSION_SCREEN:-1024x768}x24" -nolisten tcp 3>"$ready" </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$ready" ] && break
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$ready")"
    export DISPLAY
    rm -f "$ready"
}

wine_session_start() {
    start_virtual_display
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/brenvolt-wine.XXXXXX")
    export WINEPREFIX
    use_chinese_locale
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export BRENVOLT_PRIVATE_PREFIX=1
    # Wine's helpers inherit the first command's descriptors: keep them off every pipe.
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    # The source tree as a drive of its own, as a program folder is on Windows: Wine names a
    # file by the deepest drive that holds it, so the built programs are S:\build\... and the
    # folders above them are the tree's, never a /tmp that everybody may write (the monitor
    # refuses to be the service of a program others could change).
    ln -sfn "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)" "$WINEPREFIX/dosdevices/s:"
    # Without a window manager, unmanaged windows hide without Wine's two-second stall.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    # As on Windows, text files open in Notepad (a new prefix has the verb but not the type).
    wine reg add 'HKCR\.txt' /ve /d txtfile /f </dev/null >/dev/null 2>&1
}

# Wine reads the DPI when the prefix starts. Without DpiScalingVer every program is per-monitor
# aware whatever its manifest says; with it the manifest decides, as on Windows.
wine_session_set_dpi() {
    local dpi=$1
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Control Panel\Desktop' /v DpiScalingVer /t REG_DWORD /d 0x1018 /f \
        </dev/null >/dev/null 2>&1
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
}

wine_session_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k </dev/null >/dev/null 2>&1 || true
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        unset XVFB_PID
    fi
    case "$WINEPREFIX" in
        */brenvolt-wine.*) rm -rf "$WINEPREFIX" ;;
    esac
    unset WINEPREFIX
}
