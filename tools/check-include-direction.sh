#!/usr/bin/env bash
# Fails when an include runs against the direction of the folders, printing
# file:line, the include and the rule it breaks:
#   engine: project -> tooltips -> common -> controls -> richtext, everything -> rtl;
#   platform/ and the speech engine sit beside them and reach only rtl/;
#   localization/ reaches nothing of the engine but rtl/;
#   studio: shell -> pages -> dialogs, frames -> editors, richtext -> inspector,
#     designer -> document -> app -> the engine and localization (frames/ holds the
#     list-item frames the pages show); only the shell and studio/main.cpp include a
#     page (a page its own files); nothing under inspector/ or designer/ includes a
#     form;
#   tools/ does not include studio/, and studio/ does not include tools/.
# An include is resolved to the file it names (its own folder first, then each
# library's root), so "richtext/..." of the engine and of the studio stay apart.
# Usage: tools/check-include-direction.sh [source root]
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2
exec python3 - <<'PY'
import os, re, sys

# The engine's folders a file in each engine folder may include from.
ENGINE_ALLOWED = {
    "rtl": {"rtl"},
    "richtext": {"rtl", "richtext"},
    "controls": {"rtl", "richtext", "controls", "platform"},
    "common": {"rtl", "richtext", "controls", "common", "platform"},
    "tooltips": {"rtl", "richtext", "controls", "common", "tooltips", "platform", "CommonClasses"},
    "project": {"rtl", "richtext", "controls", "common", "tooltips", "project", "platform", "CommonClasses"},
    "platform": {"rtl", "platform"},
    "CommonClasses": {"rtl", "CommonClasses"},
    "localization": {"rtl", "localization"},
}
# The studio's roles by level: a file may include the roles of its own level or below.
STUDIO_LEVEL = {"app": 1, "document": 2, "inspector": 3, "designer": 3, "editors": 4, "richtext": 4,
                "dialogs": 5, "frames": 5, "pages": 6, "shell": 7, "entry": 7}
STUDIO_ORDER = "shell -> pages -> dialogs, frames -> editors, richtext -> inspector, designer -> document -> app"
# The studio's form list names every form, so it may include any of them but a page.
FORM_LIST = "studio/app/StudioFormRegistry.cpp"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def area_of(path):
    """The folder a source file belongs to: ("engine", "tooltips"), ("studio", "pages/code"), ..."""
    parts = path.split("/")
    top = parts[0]
    if top in ("rtl", "platform", "CommonClasses", "localization"):
        return ("engine", top)
    if top == "engine" and len(parts) > 2:
        return ("engine", parts[1])
    if top == "tools":
        return ("tools", "")
    if top == "studio":
        if path == "studio/main.cpp":
            return ("studio", "shell")
        if len(parts) == 2:
            return ("studio", "entry")
        role = parts[1]
        if role == "pages":
            return ("studio", "pages/" + parts[2]) if len(parts) > 3 else ("studio", "pages")
        return ("studio", role)
    return None


def resolve(file, target):
    """The source file an include names, or None (Qt, the system, a generated header)."""
    roots = ["studio", "engine", ".", "localization", "tools/qvlang"]
    if not file.startswith("studio/"):
        roots = ["engine", ".", "localization", "studio", "tools/qvlang"]
    for r in [os.path.dirname(file)] + roots:
        p = os.path.normpath(os.path.join(r, target))
        if os.path.isfile(p):
            return p
    return None


def headers_included_by(path):
    if not os.path.isfile(path):
        return set()
    with open(path, encoding="utf-8", errors="replace") as f:
        return {m.group(1) for m in map(INCLUDE.match, f) if m}


# The forms: every studio header the form list includes.
FORMS = {h for h in headers_included_by(FORM_LIST) if os.path.isfile("studio/" + h)}


def rule_broken(file, frm, to, target):
    if frm[0] == "tools" and to[0] == "studio":
        return "tools/ does not include studio/"
    if frm[0] == "studio" and to[0] == "tools":
        return "studio/ does not include tools/"
    if frm[0] == "engine":
        if to[0] != "engine":
            return "the engine and localization reach no studio or tool code"
        if to[1] not in ENGINE_ALLOWED[frm[1]]:
            return "%s/ may not reach %s/" % (frm[1], to[1])
        return None
    if frm[0] != "studio" or to[0] != "studio":
        return None
    frole, trole = frm[1], to[1]
    if trole.startswith("pages"):
        if frole != "shell" and frole != trole:
            return "only the shell and studio/main.cpp include a page"
        return None
    if frole in ("inspector", "designer") and target in FORMS:
        return "nothing under inspector/ or designer/ includes a form"
    if file == FORM_LIST:
        return None
    fl, tl = STUDIO_LEVEL.get(frole.split("/")[0]), STUDIO_LEVEL.get(trole.split("/")[0])
    if fl is not None and tl is not None and tl > fl:
        return "studio: %s/ may not reach %s/ (%s)" % (frole.split("/")[0], trole.split("/")[0], STUDIO_ORDER)
    return None


status = 0
files = []
for top in ("rtl", "engine", "platform", "CommonClasses", "localization", "studio", "tools"):
    for dirpath, _, names in os.walk(top):
        files += [os.path.join(dirpath, n) for n in names if n.endswith((".h", ".cpp"))]
for file in sorted(files):
    frm = area_of(file)
    if frm is None:
        continue
    with open(file, encoding="utf-8", errors="replace") as f:
        for line, text in enumerate(f, 1):
            m = INCLUDE.match(text)
            if not m:
                continue
            resolved = resolve(file, m.group(1))
            to = area_of(resolved) if resolved else None
            if to is None or to == frm:
                continue
            rule = rule_broken(file, frm, to, m.group(1))
            if rule:
                print('%s:%d: includes "%s" against the direction: %s' % (file, line, m.group(1), rule),
                      file=sys.stderr)
                status = 1
if status == 0:
    print("include direction: ok")
sys.exit(status)
PY
