#!/usr/bin/env bash
# Takes a screenshot of every screen of the game at every phone shape, in one
# command, under a virtual X server with the software GL renderer:
#
#   bash tools/screenshots.sh OUTPUT_DIR [--build DIR] [--shapes "WxH ..."] [--screens "NAME ..."]
#
# The pictures go to OUTPUT_DIR/<screen>-<W>x<H>.png (keep OUTPUT_DIR outside
# the repository). The moments of the run (the crash, the finish, the final
# level) are found first by headless runs of the same game, which plays the
# same frames at a fixed 60 a second as the screenshot runs do.
set -euo pipefail

usage() {
    echo "usage: $0 OUTPUT_DIR [--build DIR] [--shapes \"WxH ...\"] [--screens \"NAME ...\"]" >&2
    echo "screens: logo start ready play radar crash gameover finishcam finish final" >&2
    exit 2
}

[ $# -ge 1 ] || usage
out=$1
shift
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build
shapes="1080x1920 1080x2340 1170x2532 1536x2048 1280x720"
screens="logo start ready play radar crash gameover finishcam finish final"
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --shapes) shapes=$2; shift 2 ;;
        --screens) screens=$2; shift 2 ;;
        *) usage ;;
    esac
done
game=$build/truckgame
[ -x "$game" ] || { echo "$0: no game at $game (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "$0: xvfb-run is missing (scripts/setup.sh installs it)" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A finger held down from half a second on: the truck speeds past the first radar and is caught.
printf '0.5 down 540 1400\n' >"$work/hold.txt"
# A store that has reached the last level, for the final screen.
final_store() {
    mkdir -p "$1"
    printf '{"version": 1, "ints": {"Level": 19, "Money": 1200, "TotalScore": 4200}, "floats": {}}\n' >"$1/progress.json"
}

# The simulated time of the first change to STATE in a trace file.
state_time() {
    local t
    t=$(grep -m1 "\"state\":\"$2\"" "$1" | sed -E 's/.*"t":([0-9.eE+-]+).*/\1/') || true
    [ -n "$t" ] || { echo "$0: the probe run never reached $2 (see $1)" >&2; exit 1; }
    echo "$t"
}
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }

needs() { case " $screens " in *" $1 "*) return 0 ;; esac; return 1; }
if needs radar || needs crash || needs gameover; then
    "$game" --headless --scene 1 --input "$work/hold.txt" --seconds 90 --data-dir "$work/probe-hold" \
        --trace "$work/hold.jsonl" >/dev/null 2>&1
    died=$(state_time "$work/hold.jsonl" Died)
fi
if needs finishcam || needs finish; then
    "$game" --headless --scene 1 --autopilot --levels 1 --data-dir "$work/probe-finish" \
        --trace "$work/finish.jsonl" >/dev/null 2>&1
    finished=$(state_time "$work/finish.jsonl" Finish)
fi
if needs final; then
    final_store "$work/probe-final"
    "$game" --headless --scene 19 --autopilot --levels 1 --data-dir "$work/probe-final" \
        --trace "$work/final.jsonl" >/dev/null 2>&1
    final=$(state_time "$work/final.jsonl" Final)
fi

# The arguments of each screen: what to play and when to take the picture.
screen_args() {
    case $1 in
        logo) echo "--scene 0 --at 1" ;;
        start) echo "--scene 0 --at 6" ;;
        ready) echo "--scene 1 --at 1.5" ;;
        play) echo "--scene 1 --input $work/hold.txt --at 9" ;;
        radar) echo "--scene 1 --input $work/hold.txt --at $(plus "$died" -0.5)" ;;
        crash) echo "--scene 1 --input $work/hold.txt --at $(plus "$died" 0.3)" ;;
        gameover) echo "--scene 1 --input $work/hold.txt --at $(plus "$died" 3.7)" ;;
        finishcam) echo "--scene 1 --autopilot --at $(plus "$finished" 0.3)" ;;
        finish) echo "--scene 1 --autopilot --at $(plus "$finished" 1.5)" ;;  # the card's first frame: the autopilot presses on the next
        final) echo "--scene 19 --autopilot --at $final" ;;  # its first frame: the autopilot taps to play again on the next
        *) echo "$0: unknown screen '$1'" >&2; usage ;;
    esac
}

failed=0
for shape in $shapes; do
    w=${shape%x*}
    h=${shape#*x}
    for screen in $screens; do
        args=$(screen_args "$screen")
        data=$work/data-$screen-$shape
        rm -rf "$data"
        [ "$screen" = final ] && final_store "$data"
        png=$out/$screen-$shape.png
        # shellcheck disable=SC2086 # the arguments are split on purpose
        if xvfb-run -a -s "-screen 0 $((w + 64))x$((h + 64))x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
            "$game" $args --window-size "$shape" --data-dir "$data" --screenshot "$png" >"$work/log" 2>&1; then
            echo "$png"
        else
            echo "$0: $screen at $shape failed:" >&2
            cat "$work/log" >&2
            failed=1
        fi
    done
done
exit $failed
