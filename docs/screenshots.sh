#!/bin/sh
# Takes the screenshots in this folder: runs the desktop program of a build
# folder in a virtual X server, opens Tools > Options from the keyboard and
# captures both windows; then File > New in a fresh start for the project
# dialog; then the three pages with results, each made by a script
# (verbarium --script). Usage: docs/screenshots.sh BUILD_DIR [OUT_DIR]  (OUT_DIR: docs/)
# Needs xvfb-run, xwd, xwininfo, ImageMagick and python3 (XTest through ctypes).
set -e
build=$(cd "${1:?usage: screenshots.sh BUILD_DIR}" && pwd)
docs=$(cd "${2:-$(dirname "$0")}" && pwd)
if [ -z "$VRB_SHOTS_INNER" ]; then
    VRB_SHOTS_INNER=1 VRB_NO_SPLASH=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$docs"
fi

keys() {
python3 - "$@" <<'PY'
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6"); xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
d = x11.XOpenDisplay(None)
for combo in sys.argv[1:]:
    codes = [x11.XKeysymToKeycode(d, x11.XStringToKeysym(k.encode())) for k in combo.split("+")]
    for c in codes: xtst.XTestFakeKeyEvent(d, c, 1, 0)
    for c in reversed(codes): xtst.XTestFakeKeyEvent(d, c, 0, 0)
    x11.XFlush(d)
    time.sleep(0.7)
PY
}

# Waits up to 60 s for a top-level window with that title to be mapped.
await() {
    n=0
    until xwininfo -name "$1" 2>/dev/null | grep -q 'IsViewable'; do
        n=$((n + 1))
        [ $n -le 120 ] || { echo "screenshots: no window '$1'" >&2; return 1; }
        sleep 0.5
    done
    sleep 1   # let it paint
}

# Captures one top-level window by its title (root captures miss windows
# mapped after start-up when there is no window manager).
shot() {
    await "$1"
    id=$(xwininfo -name "$1" | awk '/Window id/ {print $4}')
    xwd -id "$id" -silent | convert xwd:- "$2"
}

"$build/verbarium" 2>/dev/null &
pid=$!
shot "Verbarium 4.0.9 (build 110)" "$docs/main-window.png"
keys "Alt_L+t" "Up" "Up" "Return"   # Tools, then up past Run Script... to Options
shot "Options for Commands" "$docs/options-window.png"
kill $pid

# The project dialog, from File > New in a fresh start.
"$build/verbarium" 2>/dev/null &
pid=$!
await "Verbarium 4.0.9 (build 110)"
keys "Control_L+n"
shot "New Vrb Project" "$docs/project-dialog.png"
kill $pid

# The three pages with results, made by a script on projects of the King
# James Bible: a KWIC of two keywords, the word list, the statistics.
work=$(mktemp -d)
root=$(cd "$(dirname "$0")/.." && pwd)
export VRB_CONFIG_FILE="$work/options.ini"
"$root/scripts/make-kjv" "$work/kjv.txt"
"$build/vrb" new "$work/kjv.vrb" "$work/kjv.txt" --title "King James Bible" --references '<' '>' >/dev/null
"$build/vrb" new "$work/keys.vrb" "$work/kjv.txt" --title "King James Bible" --references '<' '>' >/dev/null
printf 'firmament\nlove\n' >"$work/keys.txt"
"$build/vrb" keywords "$work/keys.vrb" --import "$work/keys.txt" >/dev/null
printf '<xrb><open>keys.vrb</open><kwic/></xrb>\n' >"$work/kwic.xrb"
printf '<xrb><open>kjv.vrb</open><wordlist/></xrb>\n' >"$work/wordlist.xrb"
printf '<xrb><open>kjv.vrb</open><statistics/></xrb>\n' >"$work/statistics.xrb"
for page in kwic wordlist statistics; do
    "$build/verbarium" --script "$work/$page.xrb" 2>/dev/null &
    pid=$!
    case $page in
        kwic) title="Verbarium 4.0.9 (build 110) - [keys.vrb]" ;;
        *) title="Verbarium 4.0.9 (build 110) - [kjv.vrb]" ;;
    esac
    # The title changes when the project is open; the script's command may
    # still be running then, so give it time to fill the page.
    await "$title"
    sleep 3
    shot "$title" "$docs/page-$page.png"
    kill $pid
done
rm -rf "$work"
