#!/usr/bin/env bash
# The install checks, one step per call:
#   packaging.sh install BUILD ROOT        installs BUILD into the folder ROOT (as DESTDIR) under /usr
#   packaging.sh files LIST ROOT           ROOT/usr holds every file of LIST, and nothing that is
#                                          not for users (libraries, headers, tests, benchmarks)
#   packaging.sh program ROOT TESTPROGRAM  the installed program starts; TESTPROGRAM, run from the
#                                          bin folder of a copy of ROOT, finds the installed database
#   packaging.sh deb BUILD LIST OUT        cpack makes the Debian package in OUT; its fields are set,
#                                          its contents are those of an install, and lintian finds
#                                          no error and no warning in it
# Programs built for another machine run through the command in SZ_EMULATOR (qemu-aarch64).
set -euo pipefail
emulator=${SZ_EMULATOR:-}

# Reads paths below the prefix, one a line; fails naming each one missing from LIST or
# not meant for users.
check_listing() {
    local list=$1 listing missing
    listing=$(sort)
    missing=$(comm -23 <(sort "$list") <(echo "$listing"))
    if [ -n "$missing" ]; then
        echo "missing:" $missing >&2
        return 1
    fi
    if grep -E '^(include|lib|lib64)/|test|bench|\.a$' <<<"$listing" >&2; then
        echo "^ installed, though not for users" >&2
        return 1
    fi
    echo "$(wc -l <<<"$listing") files, all expected ones present"
}

case $1 in
install)
    rm -rf "$3"
    DESTDIR=$3 cmake --install "$2" --prefix /usr >/dev/null
    ;;
files)
    (cd "$3/usr" && find . -type f -printf '%P\n') | check_listing "$2"
    ;;
program)
    root=$2
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    export QT_QPA_PLATFORM=offscreen HOME=$scratch XDG_CONFIG_HOME=$scratch
    # Still running after two seconds: it started; the end of the timeout stops it.
    status=0
    timeout 2 $emulator "$root/usr/bin/szamjegy" || status=$?
    if [ "$status" -ne 124 ]; then
        echo "the installed program ended with status $status instead of running" >&2
        exit 1
    fi
    # A copy of the tree, so that the test program never shows in the installed files.
    cp -a "$root" "$scratch/root"
    cp "$3" "$scratch/root/usr/bin/"
    $emulator "$scratch/root/usr/bin/$(basename "$3")"
    ;;
deb)
    build=$2 out=$4
    rm -rf "$out"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
    deb=$(echo "$out"/*.deb)
    for field in Package Version Architecture Maintainer Section Depends Description; do
        printf '%s: %s\n' "$field" "$(dpkg-deb -f "$deb" "$field" | head -1)"
    done
    # The dependencies dpkg-shlibdeps found beside the ones stated.
    for package in libqt6widgets6 fonts-dejavu-core fonts-liberation2 qt6-translations-l10n; do
        dpkg-deb -f "$deb" Depends | grep -q "$package" || { echo "Depends lacks $package" >&2; exit 1; }
    done
    dpkg-deb -f "$deb" Section | grep -qx 'science'
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | check_listing "$3"
    # Debian's own checks of a package; informational notes and pedantic hints pass.
    lintian --fail-on error,warning "$deb"
    ;;
*)
    echo "unknown step: $1" >&2
    exit 2
    ;;
esac
