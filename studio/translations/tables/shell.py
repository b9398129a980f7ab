# The studio shell's texts beyond the first tables of texts.py: the automatic update
# check's hints on the welcome page, the name a file set aside was given.
T = {
 "Check for updates (Error)": ("Nach Updates suchen (Fehler)", "Проверить обновления (ошибка)", "Buscar actualizaciones (error)"),
 "Check for updates (New version is available)": ("Nach Updates suchen (Neue Version verfügbar)", "Проверить обновления (доступна новая версия)", "Buscar actualizaciones (hay una versión nueva)"),
 "The file was kept as \"%s\".": ("Die Datei wurde als \"%s\" aufbewahrt.", "Файл сохранён под именем \"%s\".", "El archivo se conservó como \"%s\"."),
}
STRINGS = {
 "TfrmVeltoraStudioMain": {"IDS_20": "Check for updates", "IDS_57": "Check for updates (Error)",
   "IDS_58": "Check for updates (New version is available)", "IDS_SetAsideAs": "The file was kept as \"%s\"."},
}
