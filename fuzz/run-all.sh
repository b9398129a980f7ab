#!/bin/bash
# Runs every fuzz target from its seeds, a few at a time, each for SECONDS (default 600)
# with libFuzzer's usual limits (-timeout=10 -rss_limit_mb=2048), and prints each one's runs per second.
#   fuzz/run-all.sh [BUILD_DIR] [SECONDS] [AT_ONCE] [TARGET...]
# BUILD_DIR (default build-fuzz) holds a build configured with clang and -DVELTORA_FUZZ=ON.
# New inputs go to WORK_DIR/corpus/<target> (WORK_DIR defaults to BUILD_DIR/fuzz-runs), never
# into the seed folders; each target's log is WORK_DIR/<target>.log, and a crash leaves its
# input as WORK_DIR/crash-* (or leak-*, timeout-*, oom-*).
set -u
cd "$(dirname "$0")/.."
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-600}
AT_ONCE=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
WORK=${WORK_DIR:-$BUILD/fuzz-runs}

declare -A SEEDS=(
  [fuzz_load_project]="tests/engine/fixtures/broken_projects resources/Examples"
  [fuzz_xml_scanner]="resources/Examples tests/engine/fixtures/broken_projects"
  [fuzz_component_stream]="tests/engine/fixtures/component_streams"
  [fuzz_player_format]="tests/engine/fixtures/player_format"
  [fuzz_translation_data]="tests/localization/fixtures/translation_data"
  [fuzz_translation_files]="tests/localization/fixtures/translation_files"
  [fuzz_playable_file]="tests/player/fixtures/playable_files"
  [fuzz_rich_text_stream]="tests/engine/fixtures/rich_text"
  [fuzz_rtf_reader]="tests/studio/richtext_formats/fixtures/rtf"
  [fuzz_docx_reader]="tests/studio/richtext_formats/fixtures/docx"
)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(fuzz_load_project fuzz_xml_scanner fuzz_component_stream fuzz_player_format
  fuzz_translation_data fuzz_translation_files fuzz_playable_file fuzz_rich_text_stream fuzz_rtf_reader fuzz_docx_reader)

mkdir -p "$WORK"
run() {
  local t=$1 extra=()
  [ -f "fuzz/$t.dict" ] && extra+=(-dict="fuzz/$t.dict")
  mkdir -p "$WORK/corpus/$t"
  # shellcheck disable=SC2086
  "$BUILD/bin/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$WORK/" "${extra[@]}" \
    "$WORK/corpus/$t" ${SEEDS[$t]} >"$WORK/$t.log" 2>&1
  local rc=$?
  final_stat() { grep -o "stat::$1: *[0-9]*" "$WORK/$t.log" | grep -o '[0-9]*$'; }
  printf '%-24s exit %-3s %8s runs %6s per second, peak %5s MB\n' "$t" "$rc" "$(final_stat number_of_executed_units)" \
    "$(final_stat average_exec_per_sec)" "$(final_stat peak_rss_mb)"
}
for t in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$AT_ONCE" ]; do wait -n; done
  run "$t" &
done
wait
