#!/usr/bin/env bash
# Fails when a tracked .h or .cpp file differs from the repository's .clang-format,
# naming each such file and the command that fixes it. Skips (status 0, with a
# message) when clang-format 14 is not installed: other versions format differently.
# Usage: tools/check-format.sh [source root]
#   CLANG_FORMAT=<program> picks the formatter (default clang-format-14, else clang-format).
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

formatter="${CLANG_FORMAT:-}"
if [ -z "$formatter" ]; then
  for candidate in clang-format-14 clang-format; do
    command -v "$candidate" >/dev/null 2>&1 && { formatter="$candidate"; break; }
  done
fi
if [ -z "$formatter" ] || ! command -v "$formatter" >/dev/null 2>&1; then
  echo "format check skipped: clang-format is not installed (apt-get install clang-format-14)"
  exit 0
fi
version="$("$formatter" --version 2>/dev/null | sed -nE 's/.*version ([0-9]+)\..*/\1/p' | head -n1)"
if [ "$version" != 14 ]; then
  echo "format check skipped: $formatter is version ${version:-unknown}, the style is kept with clang-format 14"
  exit 0
fi
[ -f .clang-format ] || { echo "format check: no .clang-format in $(pwd)" >&2; exit 2; }

# Generated and third-party sources keep their own layout.
excluded='^(build[^/]*/|third_party/)'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp' | grep -Ev "$excluded")
else
  mapfile -t files < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | grep -Ev "$excluded" | sort)
fi

present=()
for file in "${files[@]}"; do [ -f "$file" ] && present+=("$file"); done   # skip deleted, uncommitted
# One formatter run for all files: --dry-run names every place that would change.
report="$(printf '%s\0' "${present[@]}" | xargs -0 -r "$formatter" --style=file --dry-run --Werror 2>&1)"
violation='^(.*):[0-9]+:[0-9]+: (error|warning): code should be clang-formatted'
mapfile -t differing < <(sed -nE "s/$violation.*/\\1/p" <<<"$report" | sort -u)
if grep -E '(error|warning):' <<<"$report" | grep -Evq "$violation"; then
  grep -E '(error|warning):' <<<"$report" | grep -Ev "$violation" >&2
  echo "format check: $formatter failed" >&2
  exit 2
fi

if [ ${#differing[@]} -eq 0 ]; then
  echo "format: ok (${#present[@]} files)"
  exit 0
fi
for file in "${differing[@]}"; do
  echo "$file: differs from .clang-format; fix: $formatter -i $file" >&2
done
echo "${#differing[@]} of ${#present[@]} files differ from .clang-format; fix them all: $formatter -i ${differing[*]}" >&2
exit 1
