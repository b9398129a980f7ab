# The tooltip list and library, play, preview, publish and the play window.
T = {
 "Paste": ("Einfügen", "Вставить", "Pegar"), "Undelete": ("Wiederherstellen", "Восстановить", "Recuperar"),
 "Play with Progress": ("Mit Fortschritt abspielen", "Воспроизвести с ходом показа", "Reproducir con progreso"),
 "Play with progress|Play the scenario with a window that counts the tooltips and can stop": (
  "Mit Fortschritt abspielen|Das Szenario mit einem Fenster abspielen, das die Tooltips zählt und anhalten kann",
  "Воспроизвести с ходом показа|Воспроизвести сценарий с окном, которое считает подсказки и позволяет остановить показ",
  "Reproducir con progreso|Reproducir el escenario con una ventana que cuenta las informaciones emergentes y permite detenerlo"),
 "Playing the scenario...": ("Das Szenario wird abgespielt...", "Воспроизведение сценария...", "Reproduciendo la secuencia..."),
 "Tooltips displayed: 0 of 0": ("Angezeigte Infos: 0 von 0", "Показано подсказок: 0 из 0", "Elementos mostrados: 0 de 0"),
 "Tooltips displayed: %d of %d": ("Angezeigte Infos: %d von %d", "Показано подсказок: %d из %d", "Elementos mostrados: %d de %d"),
 "IntroForVeltora_MAC.vlproj": ("IntroForVeltora_DE.vlproj", "IntroForVeltora_RU.vlproj", "IntroForVeltora_ES.vlproj"),
 "TypeOfTooltipsIntro_MAC.vlproj": ("TypeOfTooltipsIntro_DE.vlproj", "TypeOfTooltipsIntro_RU.vlproj", "TypeOfTooltipsIntro_ES.vlproj"),
 "Delete all elements from the project?": ("Alle Elemente aus dem Projekt löschen?", "Удалить все элементы из проекта?", "¿Eliminar todos los elementos del proyecto?"),
 "Delete the selected tooltip from the project?": ("Den ausgewählten Tooltip aus dem Projekt löschen?", "Удалить выбранную подсказку из проекта?", "¿Eliminar del proyecto la información emergente seleccionada?"),
 "-Copy": ("-Kopie", "-Копия", "-Copia"),
 "Publishing the script...": ("Das Skript wird veröffentlicht...", "Публикация сценария...", "Publicando el guion..."),
 "Please make sure you are connected to the Internet!": ("Bitte prüfen Sie die Verbindung zum Internet!", "Убедитесь, что компьютер подключён к Интернету!", "¡Compruebe que está conectado a Internet!"),
 "The project writes its playback log to \"%s\", outside the project's folder. Write the log there? No plays the scenario without a log.": (
  "Das Projekt schreibt sein Wiedergabeprotokoll nach \"%s\", außerhalb des Projektordners. Das Protokoll dorthin schreiben? Bei Nein wird das Szenario ohne Protokoll abgespielt.",
  "Проект записывает журнал воспроизведения в \"%s\", за пределами папки проекта. Записать журнал туда? При ответе «Нет» сценарий воспроизводится без журнала.",
  "El proyecto escribe su registro de reproducción en \"%s\", fuera de la carpeta del proyecto. ¿Escribir el registro allí? Con No, el escenario se reproduce sin registro."),
 "The clipboard holds no tooltip of a kind this program can read.": (
  "Die Zwischenablage enthält keinen Tooltip, den dieses Programm lesen kann.",
  "В буфере обмена нет подсказки, которую эта программа может прочитать.",
  "El portapapeles no contiene ninguna información emergente que este programa pueda leer."),
}
STRINGS = {
 "TfrmVeltoraStudioMain": {
   "IDS_0": "IntroForVeltora_MAC.vlproj", "IDS_48": "TypeOfTooltipsIntro_MAC.vlproj",
   "IDS_5": "Delete all elements from the project?", "IDS_16": "Delete the selected tooltip from the project?",
   "IDS_28": "-Copy", "IDS_8": "Publishing the script...",
   "IDS_22": "Please make sure you are connected to the Internet!",
   "IDS_ClipboardUnreadable": "The clipboard holds no tooltip of a kind this program can read.",
   "IDS_PlayLogOutside": "The project writes its playback log to \"%s\", outside the project's folder. Write the log there? No plays the scenario without a log."},
 "TfrmVeltoraPlaySplash": {"IDS_0": "Tooltips displayed: %d of %d"},
}
