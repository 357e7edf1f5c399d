# The fixture of the menu entry checks (check-add-to-menu,
# check-installed-entry), sourced by them: a player's session of its own in
# WORK, game folders staged from the Linux archive with the stand-in tool as
# their launcher, and the three desktop launchers that start an entry as a
# menu does: GLib's `gio launch` (GNOME, Xfce, Cinnamon), `dex` (what many
# window managers' autostart uses) and KIO's `kioclient5 exec` (Plasma).
# The stand-in notes the folder it was started in and its argv
# (tests/stand_in/record.h); the checks compare those with the folder and
# the link the entry names.

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  [ "$failures" -eq 0 ] && echo "$1: all checks passed"
  exit $((failures > 0))
}

# Everything the session writes is under WORK: its HOME (and with it the
# default data, config and cache folders); its runtime folder is in /tmp. As root,
# the player is "nobody", because root passes every permission check and
# would hide an install that a read-only file blocks.
start_session() {
  work=$1
  # A read-only game folder of an earlier run is made writable first.
  [ -d "$work" ] && chmod -R u+w "$work"
  rm -rf "$work" && mkdir -p "$work/home" "$work/cwd"
  # KIO puts its sockets into the runtime folder, whose path must leave
  # room for their names within the 108 bytes of a socket address.
  runtime=$(mktemp -d /tmp/ashveil-menu-run.XXXXXX) || exit 1
  trap 'rm -rf "$runtime"' EXIT
  case $work in
    *[!A-Za-z0-9/._+-]*) echo "FAIL: the work folder '$work' must be a plain path"; exit 1 ;;
  esac
  player_prefix=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$work" "$runtime"
    player_prefix=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${player_prefix[@]}" test -w "$work/home" ||
      { echo "FAIL: user nobody cannot reach $work"; exit 1; }
  fi
}

# Runs a command as the player, in the session's environment alone (its
# session_env, then extra variables given first, as NAME=value), from a
# folder of the session's own.
session_env=()
as_player() {
  local extra=("${session_env[@]}")
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do extra+=("$1"); shift; done
  (cd "$work/cwd" && "${player_prefix[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin \
     HOME="$work/home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 "${extra[@]}" "$@")
}

# A game folder as the player unpacks the Linux archive: add-to-menu and
# share/ from the archive's layout (BUNDLE), and the stand-in tool in the
# launcher's place.
stage_game_folder() {
  local bundle=$1 stand_in=$2 folder=$3
  mkdir -p "$folder"
  cp "$bundle/add-to-menu" "$folder/"
  cp -R "$bundle/share" "$folder/share"
  cp "$stand_in" "$folder/ashveil-launcher"
  [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$folder"
  return 0
}

# The clients that start a desktop entry, as a menu does. KIO is a Qt
# program: it gets the offscreen platform for want of a display (unless
# kio_platform names another, which what it starts inherits), a session
# bus, and the desktop name a Plasma session sets. It starts an entry from
# outside the session's applications folders only once the player has
# said yes to a question, which would wait here: the limit of a minute
# turns such a wait into a failure.
clients=(gio dex kio)
kio_platform=offscreen
start_entry() {
  local client=$1 entry=$2 record=$3
  local log="$work/$client.log"
  case $client in
    gio) as_player ASHVEIL_STAND_IN_RECORD="$record" timeout 60 gio launch "$entry" ;;
    dex) as_player ASHVEIL_STAND_IN_RECORD="$record" timeout 60 dex "$entry" ;;
    kio) as_player ASHVEIL_STAND_IN_RECORD="$record" QT_QPA_PLATFORM="$kio_platform" \
           XDG_CURRENT_DESKTOP=KDE timeout 60 dbus-run-session -- kioclient5 exec "$entry" ;;
  esac >"$log" 2>&1
  local status=$?
  # The clients return once the program is started; the stand-in writes
  # its record in one rename a moment later.
  for _ in $(seq 1 300); do
    [ -f "$record" ] && return 0
    sleep 0.1
  done
  echo "$client exited with $status and nothing was started; it said:"
  cat "$log"
  return 1
}

# A value as the stand-in writes it into its record: backslashes doubled,
# control bytes as \xNN (those a folder name here may hold).
record_text() {
  local text=${1//\\/\\\\}
  text=${text//$'\n'/\\x0a}
  text=${text//$'\t'/\\x09}
  text=${text//$'\r'/\\x0d}
  printf '%s' "$text"
}
record_field() { sed -n "s/^$2=//p" "$1"; }

# Starts ENTRY with CLIENT and checks that the stand-in ran in FOLDER with
# ARGV0 as its whole argv.
check_start() {
  local client=$1 entry=$2 folder=$3 argv0=$4
  local record="$work/$client.record"
  if ! start_entry "$client" "$entry" "$record"; then
    fail "$client did not start the launcher"
    return
  fi
  local cwd count first
  cwd=$(record_field "$record" cwd)
  count=$(record_field "$record" argv.count)
  first=$(record_field "$record" 'argv\[0\]')
  if [ "$cwd" = "$(record_text "$folder")" ] && [ "$count" = 1 ] &&
     [ "$first" = "$(record_text "$argv0")" ]; then
    echo "$client: started in the game folder as $first"
  else
    fail "$client started the launcher in '$cwd' with $count arguments, the first '$first'"
    cat "$work/$client.log"
  fi
}

# No command that a folder's name spells may have run.
check_nothing_ran() {
  local found
  found=$(find "$work" -name PWNED)
  [ -z "$found" ] || fail "a command in a folder name ran: $found"
}

# What a folder holds, to show that something left it as it was: every
# path with its type, mode and link target, and every file's contents.
snapshot() {
  (cd "$1" && find . -printf '%p %y %m %l\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
