# Sourced by the Wine benchmarks: the Linux processes in which Wine runs this run's programs,
# told apart from any other Wine prefix's on the machine by their WINEPREFIX.
#   own_pid NAME       the first such process whose command line holds NAME, or nothing
#   wait_for_pid NAME  the same, waiting up to 10 s for it to appear
#   cpu_ms PID         its processor time so far (user and system), in milliseconds
#   peak_kb PID        its peak resident memory, in KB

own_pid() {
    local pid
    for pid in $(pgrep -f "$1"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            { echo "$pid"; return; }
    done
}
wait_for_pid() {
    local pid=""
    for _ in $(seq 100); do
        pid=$(own_pid "$1")
        [ -n "$pid" ] && { echo "$pid"; return; }
        sleep 0.1
    done
}
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.1f", ($14 + $15) * 1000 / hz}' "/proc/$1/stat"; }
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
