#!/usr/bin/env bash
# Prepares a release of Karmilon for the update server, signed with the maker's key.
#
#   tools/sign-release.sh keygen DIR
#       Makes a new key pair: DIR/karmilon-release.secret (keep it private, off the
#       repository, backed up) and DIR/karmilon-release.public. Prints the public key;
#       to make the program trust it, put that hex text into builtInPublicKey() in
#       src/core/releasesignature.cpp and build the program again.
#
#   tools/sign-release.sh release SECRET PROGRAM VERSION OUTDIR
#       Writes OUTDIR/media/KN.ver (the version text, no line end), OUTDIR/media/KN.exe
#       (a copy of PROGRAM) and their signatures KN.ver.sig and KN.exe.sig. Copy the
#       media folder to the web root of the server whose address the installations have
#       as their update server (settings key update/server, e.g. https://example.org).
#
# The signing program is karmilon-sign from the build folder (KARMILON_SIGN overrides).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
sign=${KARMILON_SIGN:-$here/build/karmilon-sign}
if [ ! -x "$sign" ]; then
  cmake --build "$here/build" --target karmilon-sign >&2
fi

usage() {
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

case "${1:-}" in
  keygen)
    [ $# -eq 2 ] || usage
    "$sign" keygen "$2"
    ;;
  release)
    [ $# -eq 5 ] || usage
    secret=$2 program=$3 version=$4 out=$5
    [[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "version must read like 4.21.0" >&2; exit 2; }
    mkdir -p "$out/media"
    printf '%s' "$version" > "$out/media/KN.ver"
    cp -- "$program" "$out/media/KN.exe"
    "$sign" sign "$secret" "$out/media/KN.ver" "$out/media/KN.exe"
    echo "Signed release $version in $out/media"
    ;;
  *)
    usage
    ;;
esac
