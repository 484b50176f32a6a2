#!/usr/bin/env bash
# scripts/bootstrap.sh waits, saying so, while another run holds the apt lock,
# and gives up after its time-out. apt-get and dpkg-query are stand-ins on
# PATH; the lock is a file of our own, held with flock(1).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
holder=""
cleanup() {
  [[ -n "$holder" ]] && release_lock
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
exit 1
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
# Notes whether the lock was free when it ran.
if flock -n "$ZARN_APT_LOCK_FILES" true; then lock=free; else lock=held; fi
echo "apt-get $* (lock $lock)" >> "$APT_LOG"
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
"$@"
STUB
chmod +x "$work/bin/"*
touch "$work/lock"
export PATH="$work/bin:$PATH" APT_LOG="$work/apt.log" ZARN_APT_LOCK_FILES="$work/lock"

hold_lock() {  # hold_lock <seconds>: in the background, returning once it is held
  # -o: only flock itself holds the lock, so ending it frees the lock.
  flock -o "$work/lock" sleep "$1" &
  holder=$!
  until ! flock -n "$work/lock" true; do sleep 0.05; done
}
release_lock() {
  pkill -P "$holder" 2>/dev/null
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  holder=""
}

failed=0
check() {  # check <description> <command...>
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}

# Held until bootstrap says that it waits (at most 60 s), waited for up to
# 120 s: waits, says so, then installs.
hold_lock 120
ZARN_APT_LOCK_TIMEOUT=120 "$root/scripts/bootstrap.sh" > "$work/out" 2>&1 &
bootstrap=$!
for ((i = 0; i < 600; ++i)); do
  grep -q "waiting for the apt lock" "$work/out" && break
  sleep 0.1
done
release_lock
wait "$bootstrap"
status=$?
cat "$work/out"
check "installs once the lock is free" test "$status" -eq 0
check "says that it waits" grep -q "bootstrap: waiting for the apt lock, held by process" "$work/out"
check "apt-get runs only once the lock is free" test "$(grep -c "(lock free)" "$APT_LOG")" -eq 2
check "apt-get keeps apt's own lock time-out" grep -q "DPkg::Lock::Timeout=120 install" "$APT_LOG"

# Held throughout, waited for up to 2 s: gives up without running apt-get.
rm -f "$APT_LOG"
hold_lock 120
ZARN_APT_LOCK_TIMEOUT=2 "$root/scripts/bootstrap.sh" > "$work/out" 2>&1
status=$?
cat "$work/out"
check "fails after the time-out" test "$status" -ne 0
check "says why it gives up" grep -q "still held by process $holder after 2 s; giving up" "$work/out"
check "runs no apt-get while the lock is held" test ! -e "$APT_LOG"
release_lock
exit $failed
