#!/usr/bin/env bash
# Fails when an include runs against the direction of the library folders:
#   engine: project -> tooltips -> common -> controls -> richtext, everything -> rtl;
#   platform/ and the speech engine sit beside them and reach only rtl/;
#   localization/ reaches nothing of the engine but rtl/.
# Usage: tools/check-include-direction.sh [source root]
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

# The folders a file in each folder may include from (besides Qt and its own library's
# local headers, which carry no engine prefix).
declare -A allowed=(
  [rtl]="rtl"
  [richtext]="rtl richtext"
  [controls]="rtl richtext controls platform"
  [common]="rtl richtext controls common platform"
  [tooltips]="rtl richtext controls common tooltips platform CommonClasses"
  [project]="rtl richtext controls common tooltips project platform CommonClasses"
  [platform]="rtl platform"
  [CommonClasses]="rtl CommonClasses"
  [localization]="rtl"
)
engine_prefixes="rtl richtext controls common tooltips project platform CommonClasses"

folder_of() {
  case "$1" in
    engine/*/*) local rest="${1#engine/}"; echo "${rest%%/*}" ;;
    rtl/*) echo rtl ;;
    platform/*) echo platform ;;
    CommonClasses/*) echo CommonClasses ;;
    localization/*) echo localization ;;
  esac
}

status=0
while IFS= read -r file; do
  from="$(folder_of "$file")"
  [ -n "$from" ] || continue
  while IFS=: read -r line target; do
    prefix="${target%%/*}"
    [ "$prefix" = "$target" ] && continue        # a local header of the same library
    case " $engine_prefixes " in *" $prefix "*) ;; *) continue ;; esac
    case " ${allowed[$from]} " in
      *" $prefix "*) ;;
      *) echo "$file:$line: includes \"$target\" against the direction ($from may not reach $prefix/)" >&2
         status=1 ;;
    esac
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find rtl engine platform CommonClasses localization -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
[ $status -eq 0 ] && echo "include direction: ok"
exit $status
