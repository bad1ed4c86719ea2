#!/usr/bin/env bash
# Start-up benchmark: a bare Qt window with one menu and the staged program,
# started in turn N times each under a private X server (and a private sound
# server with a silent output, where pulseaudio is installed). Prints for each
# the median time from exec to the first visible window and the median
# resident memory 3 s after the exec, the ratios and the targets, and the
# program's memory once the word view is open and, in another start, the
# dictionary.
#
#   scripts/bench-startup.sh [build-dir] [--runs N] [--keep] [--maps]
#
# The program runs in a throw-away copy of the staged program folder with one
# registered student; --keep leaves that folder, the programs' logs and (with
# ImageMagick's import) a screenshot of each start, word view and dictionary.
# --maps also prints where the resident memory goes 3 s after the last start
# and with the word view open: per mapped file (heap and anonymous memory
# together), the program against the bare window, largest difference first.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
runs=5
keep=no
maps=no
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --runs=*) runs="${1#--runs=}"; shift ;;
    --keep) keep=yes; shift ;;
    --maps) maps=yes; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) build_dir="$1"; shift ;;
    esac
done
case "$runs" in ''|*[!0-9]*|0) echo "--runs takes a whole number above 0" >&2; exit 2 ;; esac

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    scripts/setup.sh "$build_dir"
fi
cmake --build "$build_dir" -j2 >/dev/null

tools="$build_dir/tools/benchmarks"
work="$(mktemp -d)"
xvfb_pid=""
pulse_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    if [ "$keep" = yes ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The program folder: the staged one, with one student on section 1 of the
# first book and a dictionary made for its catalogue.
cp -r "$build_dir/quillbay" "$work/program"
rm -f "$work/program/u00.lib" "$work/program/dict.lib"
"$tools/qb_benchfolder" "$work/program"
# The dictionary made ahead, so opening it goes straight to the view.
"$build_dir/tools/qblib/qblib" dict "$work/program" >/dev/null

# A private X server; -displayfd picks a free display number.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -auth /dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# A private sound server with a silent output, so the start sound is played
# as on a desktop; without pulseaudio the programs run with no sound server.
sound="none"
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
    mkdir -p "$work/pulse"
    printf 'load-module module-null-sink sink_name=bench\nload-module module-native-protocol-unix socket=%s auth-anonymous=1\nset-default-sink bench\n' \
        "$work/pulse/native" >"$work/pulse/server.pa"
    XDG_RUNTIME_DIR="$work/pulse" HOME="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/pulse" \
        pulseaudio -n -F "$work/pulse/server.pa" --daemonize=no --system=false --exit-idle-time=-1 \
        --use-pid-file=no --realtime=no --high-priority=no --log-target=stderr >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    for _ in $(seq 100); do pactl -s "unix:$work/pulse/native" info >/dev/null 2>&1 && break; sleep 0.1; done
    if pactl -s "unix:$work/pulse/native" info >/dev/null 2>&1; then
        export PULSE_SERVER="unix:$work/pulse/native"
        sound="a private PulseAudio server with a silent output"
    else
        kill "$pulse_pid" 2>/dev/null || true
        pulse_pid=""
    fi
fi

# A field of a /proc file, in KiB.
kib() { awk -v key="$1:" '$1 == key {print $2; found = 1} END {if (!found) print 0}' "$2"; }
# Resident set and proportional set size of a process, in KiB.
memory() {
    echo "$(kib VmRSS "/proc/$1/status") $(kib Pss "/proc/$1/smaps_rollup")"
}
# Resident KiB per mapping of a process ("[anon]" for heap and anonymous memory).
mapping_rss() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / {n = ($6 == "" || $6 ~ /^\[(heap|anon)/) ? "[anon]" : $6}
         /^Rss:/ {r[n] += $2}
         END {for (k in r) if (r[k] > 0) print r[k], k}' "/proc/$1/smaps"
}
stop() {
    kill "$1" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
}
# Sends keys to a window (the X server has no window manager: focus it first).
keys() {
    local win="$1"; shift
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    for k in "$@"; do
        case "$k" in
        sleep:*) sleep "${k#sleep:}" ;;
        *) xdotool key --clearmodifiers "$k"; sleep 0.3 ;;
        esac
    done
}

: >"$work/bare.txt"
: >"$work/program.txt"
: >"$work/wordview.txt"
: >"$work/dictionary.txt"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
    read -r pid ms _ < <("$tools/qb_startwatch" --settle 3000 --log "$work/bare.log" -- "$tools/qb_barewindow")
    echo "$ms $(memory "$pid")" >>"$work/bare.txt"
    [ "$maps" = no ] || mapping_rss "$pid" >"$work/bare-maps.txt"
    stop "$pid"

    read -r pid ms win < <("$tools/qb_startwatch" --settle 3000 --log "$work/program.log" -- "$work/program/quillbay")
    echo "$ms $(memory "$pid")" >>"$work/program.txt"
    [ "$maps" = no ] || mapping_rss "$pid" >"$work/program-maps.txt"
    [ "$keep" = no ] || import -window root "$work/start-$run.png" 2>/dev/null || true
    # The word view: load the registered student (学员登记 → 老学员课程载入...,
    # the first student, Enter), then 课程学习 → 课程词汇初记....
    keys "$win" alt Down Down Return sleep:1 Return sleep:1 alt Right Down Down Return
    sleep 2
    echo "$(memory "$pid")" >>"$work/wordview.txt"
    [ "$maps" = no ] || mapping_rss "$pid" >"$work/wordview-maps.txt"
    [ "$keep" = no ] || import -window root "$work/wordview-$run.png" 2>/dev/null || true
    stop "$pid"

    # The dictionary, in a start of its own: the student, then 辅助工具 →
    # 晓英堂词汇字典.
    read -r pid _ win < <("$tools/qb_startwatch" --settle 3000 --log "$work/program.log" -- "$work/program/quillbay")
    keys "$win" alt Down Down Return sleep:1 Return sleep:1 alt Right Right Right Right Down Down Return
    sleep 2
    echo "$(memory "$pid")" >>"$work/dictionary.txt"
    [ "$keep" = no ] || import -window root "$work/dictionary-$run.png" 2>/dev/null || true
    stop "$pid"
    echo "run $run of $runs done" >&2
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
col() { awk -v c="$1" '{print $c}' "$2" | median; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
verdict() { awk -v v="$1" -v t="$2" 'BEGIN {print (v <= t) ? "met" : "NOT met"}'; }

bare_ms=$(col 1 "$work/bare.txt"); bare_rss=$(col 2 "$work/bare.txt"); bare_pss=$(col 3 "$work/bare.txt")
prog_ms=$(col 1 "$work/program.txt"); prog_rss=$(col 2 "$work/program.txt"); prog_pss=$(col 3 "$work/program.txt")
view_rss=$(col 1 "$work/wordview.txt"); view_pss=$(col 2 "$work/wordview.txt")
dict_rss=$(col 1 "$work/dictionary.txt"); dict_pss=$(col 2 "$work/dictionary.txt")

echo "Start-up, median of $runs starts each, in turn, under a private X server; sound: $sound"
echo "load average before: $load_before, after: $load_after"
printf '%-26s %16s %22s %12s\n' "" "time to window" "resident 3 s after" "PSS"
printf '%-26s %13s ms %18s MiB %8s MiB\n' "bare Qt window, one menu" "$bare_ms" "$(mib "$bare_rss")" "$(mib "$bare_pss")"
printf '%-26s %13s ms %18s MiB %8s MiB\n' "quillbay" "$prog_ms" "$(mib "$prog_rss")" "$(mib "$prog_pss")"
printf '%-26s %16s %22s %12s\n' "ratio" "$(ratio "$prog_ms" "$bare_ms")" "$(ratio "$prog_rss" "$bare_rss")" \
    "$(ratio "$prog_pss" "$bare_pss")"
printf '%-26s %18s MiB %8s MiB\n' "quillbay, word view open" "$(mib "$view_rss")" "$(mib "$view_pss")"
printf '%-26s %18s MiB %8s MiB\n' "quillbay, dictionary open" "$(mib "$dict_rss")" "$(mib "$dict_pss")"
echo "targets:"
echo "  time to window <= 1.5 x bare:          $(ratio "$prog_ms" "$bare_ms") x   $(verdict "$(ratio "$prog_ms" "$bare_ms")" 1.5)"
echo "  resident after 3 s <= 45 MiB:          $(mib "$prog_rss") MiB   $(verdict "$(mib "$prog_rss")" 45)"
echo "  resident after 3 s <= 1.6 x bare:      $(ratio "$prog_rss" "$bare_rss") x   $(verdict "$(ratio "$prog_rss" "$bare_rss")" 1.6)"
echo "  resident, word view open <= 55 MiB:    $(mib "$view_rss") MiB   $(verdict "$(mib "$view_rss")" 55)"

# Where the memory goes: one line per mapping, the program against the bare
# window, the largest difference first (mappings under 64 KiB either way are
# summed in the last line).
maps_table() {
    echo "$1, KiB:"
    printf '%8s %8s %8s  %s\n' program bare diff mapping
    awk 'FNR == 1 {f++} f == 1 {b[$2] = $1; next} {p[$2] = $1}
         END {
             for (k in b) if (!(k in p)) p[k] = 0
             for (k in p) {
                 d = p[k] - b[k]; tp += p[k]; tb += b[k]
                 if (d >= 64 || d <= -64) printf "0 %d %8d %8d %+8d  %s\n", d, p[k], b[k], d, k
                 else rest += d
             }
             printf "1 0 %8s %8s %+8d  %s\n", "", "", rest, "(smaller differences, together)"
             printf "2 0 %8d %8d %+8d  %s\n", tp, tb, tp - tb, "total"
         }' "$work/bare-maps.txt" "$2" | sort -k1,1n -k2,2nr | cut -d' ' -f3-
}
if [ "$maps" = yes ]; then
    echo
    maps_table "resident 3 s after the last start" "$work/program-maps.txt"
    echo
    maps_table "resident with the word view open, last run" "$work/wordview-maps.txt"
fi
