#!/usr/bin/env bash
# The studio forms' translation data is made by the build, never committed:
#   studio-translations.sh data TOOL STUDIO.qvl OUT_DIR OUT.qrc
#     builds every form's lists from its code into an empty folder, merges the
#     translations of STUDIO.qvl into them, puts the result in OUT_DIR and lists it in
#     OUT.qrc as :/translations/<form class>.dat;
#   studio-translations.sh update TOOL TEXTS.py STUDIO.qvl
#     after a form's texts change: exports the forms' lists as the code makes them and
#     writes STUDIO.qvl anew with the translations of TEXTS.py's tables;
#   studio-translations.sh check TOOL TEXTS.py STUDIO.qvl
#     fails when update would change STUDIO.qvl (a form's texts changed without it).
set -euo pipefail
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
mode="${1:-}"
tool="${2:-}"
[ -x "$tool" ] || { echo "usage: $0 data|update|check TOOL ..." >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every form's lists as its code makes them, in $work/data.
build_from_code() {
  "$tool" --data-dir "$work/data" build --write >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; echo "qvlang-tool build failed" >&2; exit 1; }
}

case "$mode" in
  data)
    qvl="$3" out="$4" qrc="$5"
    build_from_code
    "$tool" --data-dir "$work/data" import "$qvl" --write >"$work/import.log" 2>&1 ||
      { cat "$work/import.log" >&2; echo "qvlang-tool import $qvl failed" >&2; exit 1; }
    mkdir -p "$out"
    rm -f "$out"/*.dat
    cp "$work/data"/*.dat "$out/"
    {
      echo '<RCC><qresource prefix="/">'
      for f in "$out"/*.dat; do echo "<file alias=\"translations/${f##*/}\">$f</file>"; done
      echo '</qresource></RCC>'
    } >"$qrc"
    ;;
  update | check)
    texts="$3" qvl="$4"
    build_from_code
    "$tool" --data-dir "$work/data" export "$work/exported.qvl" >/dev/null
    python3 "$texts" "$work/exported.qvl" "$work/studio.qvl"
    if cmp -s "$work/studio.qvl" "$qvl"; then
      echo "$qvl is up to date"
    elif [ "$mode" = check ]; then
      echo "$qvl does not match the forms' texts; run: cmake --build build --target update-translations" >&2
      exit 1
    else
      cp "$work/studio.qvl" "$qvl.new" && mv "$qvl.new" "$qvl"
      echo "Wrote $qvl; the next build makes the forms' translation data from it"
    fi
    ;;
  *) echo "usage: $0 data|update|check TOOL ..." >&2; exit 2 ;;
esac
