#!/usr/bin/env bash
# Installs the Debian packages of scripts/apt-packages.txt that are missing.
# Runs apt-get update only when something has to be installed, so a second
# run on a ready machine changes nothing. When another apt or dpkg run holds
# the package locks (unattended upgrades on a fresh machine), it waits for
# them, saying so, for at most ZARN_APT_LOCK_TIMEOUT seconds (default 600).
set -euo pipefail
cd "$(dirname "$0")/.."

lock_timeout=${ZARN_APT_LOCK_TIMEOUT:-600}
# The locks apt-get update and install take; tests point this at their own files.
read -r -a lock_files <<< "${ZARN_APT_LOCK_FILES:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' scripts/apt-packages.txt | grep -v '^$')
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  echo "bootstrap: all ${#wanted[@]} packages present"
  exit 0
fi

# The process that holds one of the lock files, from the kernel's lock table
# (fields: id, type, mode, access, pid, major:minor:inode, ...); nothing when free.
lock_holder() {
  local file inode
  for file in "${lock_files[@]}"; do
    [[ -e "$file" ]] || continue
    inode=$(stat -c %i "$file")
    awk -v inode="$inode" '$2 != "->" { split($6, id, ":"); if (id[3] == inode) { print $5; exit } }' /proc/locks
  done | head -n 1
}

# Waits, bounded, until no other run holds the locks; says so while waiting.
wait_for_apt_lock() {
  local deadline=$((SECONDS + lock_timeout)) holder said=-1 name
  while holder=$(lock_holder) && [[ -n "$holder" ]]; do
    if ((SECONDS >= deadline)); then
      echo "bootstrap: the apt lock is still held by process $holder after ${lock_timeout} s; giving up" >&2
      return 1
    fi
    if ((said < 0 || SECONDS - said >= 15)); then
      name=$(cat "/proc/$holder/comm" 2>/dev/null || echo "?")
      echo "bootstrap: waiting for the apt lock, held by process $holder ($name); up to $((deadline - SECONDS)) s more"
      said=$SECONDS
    fi
    sleep 1
  done
}

echo "bootstrap: installing ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# apt's own time-out covers a run that takes the lock between the check and apt-get.
apt_options=(-o "DPkg::Lock::Timeout=$lock_timeout")
wait_for_apt_lock
$sudo apt-get "${apt_options[@]}" update -qq
wait_for_apt_lock
$sudo apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
