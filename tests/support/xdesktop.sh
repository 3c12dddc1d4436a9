#!/bin/sh
# xdesktop.sh SIZE DPI COMMAND...: runs COMMAND on a desktop of its own, an
# Xvfb screen of SIZE (e.g. 1366x768) at Xft.dpi DPI with openbox managing its
# windows, and ends both after it. Exits 77 (skipped) where a tool is missing.
# The display is the first free one of PX920_XVFB_DISPLAYS (first-last),
# started at a place the process id gives, so that parallel tests rarely meet.
size=$1
dpi=$2
shift 2

for tool in Xvfb openbox xprop xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/deps.sh installs it)"
        exit 77
    fi
done

range=${PX920_XVFB_DISPLAYS:-400-499}
first=${range%-*}
last=${range#*-}
count=$((last - first + 1))
dir=$(mktemp -d)
xvfb=
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits up to ten seconds for a condition, while process $1 runs.
await() {
    pid=$1
    shift
    tries=0
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || return 1
        tries=$((tries + 1))
        [ $tries -gt 200 ] && return 1
        sleep 0.05
    done
}

display=
n=0
while [ $n -lt $count ]; do
    number=$((first + ($$ + n) % count))
    n=$((n + 1))
    [ -e "/tmp/.X$number-lock" ] && continue
    : >"$dir/display"
    Xvfb ":$number" -screen 0 "${size}x24" -noreset -nolisten tcp -displayfd 3 \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    if await "$xvfb" test -s "$dir/display"; then
        display=":$number"
        break
    fi
    wait "$xvfb" 2>/dev/null
    xvfb=
done
if [ -z "$display" ]; then
    echo "no free X display in $range" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=$display

xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
openbox --sm-disable >"$dir/openbox.log" 2>&1 &
wm=$!
managed() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
if ! await "$wm" managed; then
    echo "openbox did not start on $display" >&2
    cat "$dir/openbox.log" >&2
    exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
status=$?
exit $status
