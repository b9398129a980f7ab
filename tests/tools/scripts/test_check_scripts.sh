#!/usr/bin/env bash
# Runs the repository's include-direction and format checks on a temporary copy with a
# planted fault each, and expects each fault to fail with file:line (or the file) and
# the rule (or the fixing command).
# Usage: test_check_scripts.sh <source root> include-direction|format
set -uo pipefail
src="$(cd "$1" && pwd)"
mode="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect_failure <name> <status> <output> <text>...: the check failed and said each text.
expect_failure() {
  local name="$1" status="$2" output="$3"
  shift 3
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1; output: $output"
  for text in "$@"; do
    grep -qF -- "$text" <<<"$output" || fail "$name: output lacks \"$text\"; output: $output"
  done
}

include_direction() {
  for dir in rtl engine platform CommonClasses localization studio tools; do
    [ -d "$src/$dir" ] && cp -r "$src/$dir" "$work/"
  done
  local check="$work/tools/check-include-direction.sh" output status
  output="$("$check" "$work" 2>&1)" || fail "the unchanged copy fails: $output"

  # A page for the planted includes to name.
  mkdir -p "$work/studio/pages/planted"
  echo '#pragma once' >"$work/studio/pages/planted/PlantedPage.h"
  local form_header
  form_header="$(grep -o '"dialogs/[^"]*"' "$work/studio/app/StudioFormRegistry.cpp" | grep -v DialogTemplate | head -n1 | tr -d '"')"
  # file | include | expected rule
  local cases=(
    "studio/app/PlantedA.cpp|pages/planted/PlantedPage.h|only the shell and studio/main.cpp include a page"
    "studio/dialogs/PlantedB.cpp|pages/planted/PlantedPage.h|only the shell and studio/main.cpp include a page"
    "tools/qvlang/PlantedC.cpp|app/StudioText.h|tools/ does not include studio/"
    "studio/app/PlantedD.cpp|qvLangTool.h|studio/ does not include tools/"
    "studio/inspector/PlantedE.cpp|$form_header|nothing under inspector/ or designer/ includes a form"
    "studio/app/PlantedF.cpp|editors/_VeltoraTextEditor.h|studio: app/ may not reach editors/"
    "engine/controls/PlantedG.cpp|tooltips/_IntroPlayerBaseToolTip.h|controls/ may not reach tooltips/"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r file include rule <<<"$c"
    printf '// planted\n#include "%s"\n' "$include" >"$work/$file"
    output="$("$check" "$work" 2>&1)"
    status=$?
    expect_failure "$file" "$status" "$output" "$file:2: includes \"$include\"" "$rule"
    rm -f "$work/$file"
  done
  # The shell may include a page.
  printf '#include "pages/planted/PlantedPage.h"\n' >"$work/studio/shell/PlantedShell.cpp"
  output="$("$check" "$work" 2>&1)" || fail "the shell may include a page: $output"
}

format() {
  local check="$src/tools/check-format.sh" formatter="${CLANG_FORMAT:-}" output status
  if [ -z "$formatter" ]; then
    formatter="$(command -v clang-format-14 || command -v clang-format || true)"
  fi
  output="$(CLANG_FORMAT=/nonexistent/clang-format "$check" "$src" 2>&1)"
  [ $? -eq 0 ] && grep -q "skipped" <<<"$output" || fail "without clang-format the check does not skip: $output"
  if [ -z "$formatter" ] || ! "$formatter" --version | grep -q 'version 14\.'; then
    echo "clang-format 14 is not installed; the rest is skipped"
    return 77
  fi
  cp "$src/.clang-format" "$work/"
  mkdir -p "$work/a"
  printf 'int twice(int x) { return 2 * x; }\n' >"$work/a/good.cpp"
  printf '#pragma once\nint twice(int x);\n' >"$work/a/good.h"
  output="$("$check" "$work" 2>&1)" || fail "formatted files fail: $output"
  printf 'int   twice( int x ){return 2*x;}\n' >"$work/a/good.cpp"
  output="$("$check" "$work" 2>&1)"
  status=$?
  expect_failure "planted change" "$status" "$output" "a/good.cpp: differs from .clang-format" "-i a/good.cpp"
  grep -q "a/good.h" <<<"$output" && fail "an unchanged file is named: $output"
  # The fixing command it names does fix the file.
  (cd "$work" && "$formatter" -i a/good.cpp)
  output="$("$check" "$work" 2>&1)" || fail "the named fix does not fix it: $output"
}

case "$mode" in
  include-direction) include_direction ;;
  format) format || exit $? ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
[ $failures -eq 0 ] && echo "ok" || exit 1
