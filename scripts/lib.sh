# What the scripts share; sourced by them (bash), never run on its own.
# Root's part of a run goes through "${SUDO[@]}", empty as root. Whatever a
# script starts (a screen, a painter, root's files to give back) is undone
# by at_exit handlers, which run however the script ends: normally, on a
# failure, on Ctrl+C or on a kill that can be caught.

project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
# Where the machine's npm is older than 10.1, setup keeps a newer one here.
case ":$PATH:" in *":$project/build/tools/bin:"*) ;; *) PATH=$project/build/tools/bin:$PATH ;; esac
export PATH

version() { sed -n 's/^project(hoverhue VERSION \([0-9.]*\).*/\1/p' "$project/CMakeLists.txt"; }
me=$(basename "$0")

# at_exit COMMAND: run COMMAND when this shell ends, the latest first.
exit_handlers=()
at_exit() {
  exit_handlers=("$1" "${exit_handlers[@]}")
  trap run_exit_handlers EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
}
# The handlers see the script's exit status in $exit_status.
run_exit_handlers() {
  exit_status=$?
  local handler
  for handler in "${exit_handlers[@]}"; do eval "$handler" || true; done
}

# integrity FILE: "sha512-" and FILE's base64 digest, as npm writes an
# integrity.
integrity() {
  node -e 'const fs = require("fs"), crypto = require("crypto");
    const digest = crypto.createHash("sha512").update(fs.readFileSync(process.argv[1]));
    process.stdout.write("sha512-" + digest.digest("base64"));' "$1" 2>/dev/null
}

# quietly COMMAND...: runs COMMAND with its output kept, and shown only
# should it fail, which ends the script.
quietly() {
  local out
  out=$(mktemp)
  "$@" >"$out" 2>&1 || { cat "$out"; rm -f "$out"; echo "$me: $* failed (above)"; exit 1; }
  rm -f "$out"
}

# hold_lock FILE -s|-x WHAT: holds a shared or exclusive flock on FILE
# until this shell ends (its fd in $lock_fd), saying what it waits for when
# another run holds it. FILE is made, readable by all, where missing: a
# user's lock on a file of root's needs only read access.
hold_lock() {
  local file=$1 mode=$2 what=$3
  [ -e "$file" ] || "${SUDO[@]}" sh -c 'umask 022 && mkdir -p "${1%/*}" && : >>"$1"' sh "$file"
  exec {lock_fd}<"$file"
  flock -n "$mode" "$lock_fd" && return
  echo "$me: waiting for another run's $what" >&2
  flock "$mode" "$lock_fd"
}

mirror_faults='unexpected size|Hash Sum mismatch|Mirror sync|Failed to fetch'
mirror_faults+='|Connection (failed|timed out|reset)|Temporary failure'
# retry_mirror LOG COMMAND...: runs COMMAND, its output kept in LOG, and
# twice more where it failed as a mirror mid-sync or a dropped connection
# does ($mirror_faults); prints the output of a failure.
retry_mirror() {
  local log=$1 pause; shift
  for pause in 20 60 0; do
    "$@" >"$log" 2>&1 && return 0
    if [ "$pause" -eq 0 ] || ! grep -qE "$mirror_faults" "$log"; then
      cat "$log"
      return 1
    fi
    echo "$me: the Debian archive failed mid-fetch (a mirror mid-sync?); trying again in $pause s"
    sleep "$pause"
  done
}

# give_back DIR: DIR's files of root's (written by Wine or npm run as root)
# go back to this user, at the end however it comes. Nothing as root.
give_back() {
  [ ${#SUDO[@]} -gt 0 ] || return 0
  at_exit "sudo -n chown -R --from=root '$(id -u):$(id -g)' '$1' 2>/dev/null"
}

# start_screen WxH[xDEPTH]: a virtual screen for this shell, 24-bit unless
# a depth is given, in DISPLAY.
# Xvfb takes the first free display number itself (-displayfd), so two
# runs never share one.
start_screen() {
  local dir
  dir=$(mktemp -d)
  local geometry=$1
  [[ $geometry == *x*x* ]] || geometry+=x24
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
  screen_pid=$!
  at_exit "stop_wine; kill $screen_pid 2>/dev/null; wait $screen_pid 2>/dev/null; rm -rf '$dir'"
  wait_for_display "$dir/display" $screen_pid "$dir/log" || return 1
}
# wait_for_display FILE PID LOG: DISPLAY from the number the server wrote.
wait_for_display() {
  local _
  for _ in $(seq 200); do
    [ -s "$1" ] && break
    [ -e "/proc/$2" ] || break
    sleep 0.05
  done
  [ -s "$1" ] || { echo "$me: the X server did not start; its log ends:"; tail -15 "$3"; return 1; }
  export DISPLAY=:$(head -1 "$1")
}

# start_two_monitors LAYOUT: an X display of two monitors, as Windows has
# them with a second one left of or above the primary (LAYOUT left-of or
# above): DUMMY0 (1024x768) the primary at (0, 0), DUMMY1 (800x600) put
# LAYOUT it, so Wine gives it negative x or y. Xorg with the dummy driver
# (as root here) serves it; Wine reads the layout when its server starts,
# so WINEPREFIX's server, if one runs, is stopped before and after.
# Returns 125 when Xorg gives no two-monitor display.
start_two_monitors() {
  local dir
  # Xorg, run as root, replaces its log and keeps the old one beside it.
  dir=$(mktemp -d)
  "${SUDO[@]}" Xorg -displayfd 1 -config "$project/scripts/wine/two-monitors.conf" \
    -noreset -nolisten tcp -logfile "$dir/Xorg.log" >"$dir/display" 2>/dev/null &
  xorg_pid=$!
  at_exit "stop_wine; ${SUDO[*]} kill $xorg_pid 2>/dev/null; wait $xorg_pid 2>/dev/null; ${SUDO[*]} rm -rf '$dir'"
  wait_for_display "$dir/display" $xorg_pid "$dir/Xorg.log" || return 125
  if ! xrandr --output DUMMY1 --"$1" DUMMY0 2>/dev/null; then
    echo "$me: Xorg gave no two-monitor display on $DISPLAY; its log ends:"
    tail -15 "$dir/Xorg.log"
    return 125
  fi
  # "0: +*DUMMY0 1024/271x768/203+800+0 DUMMY0" reads "DUMMY0 1024x768+800+0".
  echo "$me: $DISPLAY, $(xrandr --listmonitors | awk '$1 ~ /^[0-9]+:$/ {
    gsub(/[+*]/, "", $2); split($3, g, /[\/x+]/)
    printf "%s%s %sx%s+%s+%s", sep, $2, g[1], g[3], g[5], g[6]; sep = " " }')"
  stop_wine
}
stop_wine() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
}
# The Wine servers of the builds' own prefixes, which a suite that ctest
# ended on its timeout leaves running.
stop_build_wine() {
  local arch
  for arch in win32 win64; do
    WINEPREFIX="$project/build/$arch/wineprefix" wineserver -k 2>/dev/null || true
  done
}

# start_painter LOG PROGRAM [ARGS...]: a Windows program of the tests that
# paints the screen and prints "ready" once it has, run under Wine in
# WINEPREFIX; it is stopped, with the Wine server, at the end.
start_painter() {
  local log=$1 _; shift
  "$project/scripts/wine/wine-run" "$WINEPREFIX" "$@" >"$log" 2>&1 &
  painter_pid=$!
  at_exit "kill $painter_pid 2>/dev/null; wineserver -k 2>/dev/null"
  for _ in $(seq 600); do grep -q '^ready' "$log" && break; sleep 0.1; done
  grep -q '^ready' "$log" || { echo "$me: $(basename "$1") did not come up:"; cat "$log"; return 1; }
}
