#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the
# launcher need. Safe to run again: with all of them installed, it needs
# neither the package manager nor sudo.
set -euo pipefail

packages=(
    # build
    cmake g++ make qtbase5-dev qttools5-dev qttools5-dev-tools
    # run: the fonts the style sheets name
    fontconfig fonts-wqy-microhei fonts-liberation2
    # tests: resource script compiler, real display, input, locales, chattr
    binutils-mingw-w64-i686 mingw-w64-i686-dev cpp
    xvfb xdotool x11-utils locales e2fsprogs procps
    # benchmarks: GNU time for build time and peak memory, Xlib for the
    # start-up clock
    time libx11-dev
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# The packages not installed yet; dpkg-query leaves out those it never saw.
installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
done

# Unattended upgrades and the daily update hold APT's locks for a while
# after boot. One limit bounds all the waiting for them: each apt-get waits
# for dpkg's lock as long as is left, and one that found another lock held,
# such as the package lists', is tried again while time is left.
lock_wait_limit=1800
lock_deadline=$((SECONDS + lock_wait_limit))
# Runs apt-get as root within the limit, its output kept in $apt_log to
# tell a lock held from other failures.
apt_get() {
    local left
    while left=$((lock_deadline - SECONDS)); ((left > 0)); do
        $sudo env LC_ALL=C apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>&1 | tee "$apt_log" && return 0
        grep -q 'Could not get lock' "$apt_log" || return 1
        left=$((lock_deadline - SECONDS))
        ((left > 0)) || break
        echo "setup: waiting for another package manager to finish" >&2
        sleep "$((left < 10 ? left : 10))"
    done
    echo "setup: APT's locks were still held after ${lock_wait_limit} s" >&2
    return 1
}

if ((${#missing[@]})); then
    apt_log=$(mktemp)
    trap 'rm -f "$apt_log"' EXIT
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi

# Windows names a font the style sheets rely on; map it to a look-alike.
alias_file=/etc/fonts/conf.d/60-launcher-microsoft-yahei.conf
if [ ! -f "$alias_file" ]; then
    $sudo tee "$alias_file" >/dev/null <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>Microsoft YaHei</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
</fontconfig>
XML
    $sudo fc-cache -f >/dev/null
fi

# The end-to-end test runs the launcher in both locales.
for locale in en_US.UTF-8 zh_CN.UTF-8; do
    if ! locale -a 2>/dev/null | grep -qix "${locale/UTF-8/utf8}"; then
        $sudo sed -i "s/^# *${locale} UTF-8/${locale} UTF-8/" /etc/locale.gen
        need_locale_gen=1
    fi
done
if [ "${need_locale_gen:-0}" = 1 ]; then $sudo locale-gen >/dev/null; fi
