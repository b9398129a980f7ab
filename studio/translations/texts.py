#!/usr/bin/env python3
# The German, Russian and Spanish texts of the studio's forms, by English text (or by
# "Form.Key" where one English text needs different translations). Writes studio.qvl
# from the lists qvlang-tool exports (`cmake --build build --target update-translations`);
# the build merges studio.qvl into the lists it builds from the forms' code.
import re, subprocess, sys, os

T = {
 "Recent files|Show or hide the list of recent files": ("Zuletzt verwendet|Die Liste der zuletzt verwendeten Dateien ein- oder ausblenden", "Последние файлы|Показать или скрыть список последних файлов", "Archivos recientes|Mostrar u ocultar la lista de archivos recientes"),
 "Favorites|Show or hide the list of favorite files": ("Favoriten|Die Liste der Favoriten ein- oder ausblenden", "Избранное|Показать или скрыть список избранных файлов", "Favoritos|Mostrar u ocultar la lista de archivos favoritos"),
 "Reopen|Open one of the recent files": ("Erneut öffnen|Eine der zuletzt verwendeten Dateien öffnen", "Открыть снова|Открыть один из последних файлов", "Volver a abrir|Abrir uno de los archivos recientes"),
 "Please wait...": ("Bitte warten...", "Пожалуйста, подождите...", "Por favor, espere..."),
 "Veltora Studio": ("Veltora Studio", "Veltora Studio", "Veltora Studio"),
 "&Abort": ("&Abbrechen", "П&рервать", "&Anular"), "&All": ("&Alle", "&Все", "&Todo"),
 "Cancel": ("Abbrechen", "Отмена", "Cancelar"), "Confirm": ("Bestätigen", "Подтверждение", "Confirmar"),
 "Error": ("Fehler", "Ошибка", "Error"), "&Help": ("&Hilfe", "&Справка", "A&yuda"),
 "&Ignore": ("&Ignorieren", "&Пропустить", "&Ignorar"), "Information": ("Information", "Информация", "Información"),
 "&No": ("&Nein", "&Нет", "&No"), "N&o to All": ("N&ein für alle", "Н&ет для всех", "N&o a todo"),
 "OK": ("OK", "ОК", "Aceptar"), "&Retry": ("&Wiederholen", "&Повторить", "&Reintentar"),
 "Warning": ("Warnung", "Предупреждение", "Advertencia"), "&Yes": ("&Ja", "&Да", "&Sí"),
 "Yes to &All": ("Ja für &alle", "Да для &всех", "Sí a &todo"),
 "Add from Templates|Add new tooltip from the Templates": ("Aus Vorlagen hinzufügen|Neuen Tooltip aus den Vorlagen hinzufügen", "Добавить из шаблонов|Добавить новую подсказку из шаблонов", "Añadir desde plantillas|Añadir una nueva información emergente desde las plantillas"),
 "Add new tooltip|Add new tooltip to the current project": ("Neuer Tooltip|Dem aktuellen Projekt einen neuen Tooltip hinzufügen", "Новая подсказка|Добавить новую подсказку в текущий проект", "Nueva información emergente|Añadir una nueva información emergente al proyecto actual"),
 "Add to Templates|Add the selected tooltip to the Templates": ("Zu Vorlagen hinzufügen|Den ausgewählten Tooltip zu den Vorlagen hinzufügen", "Добавить в шаблоны|Добавить выбранную подсказку в шаблоны", "Añadir a plantillas|Añadir la información emergente seleccionada a las plantillas"),
 "Settings|Configure the application settings": ("Einstellungen|Die Programmeinstellungen festlegen", "Настройки|Настроить параметры программы", "Configuración|Configurar las opciones de la aplicación"),
 "Fill|Edit icon fill settings": ("Füllung|Füllung der Symbole bearbeiten", "Заливка|Изменить заливку значков", "Relleno|Editar el relleno de los iconos"),
 "Stroke|Edit icons stroke settings": ("Kontur|Kontur der Symbole bearbeiten", "Контур|Изменить контур значков", "Contorno|Editar el contorno de los iconos"),
 "Clear|Clear the bitmap": ("Leeren|Das Bild leeren", "Очистить|Очистить изображение", "Borrar|Borrar la imagen"),
 "Load|Load bitmap image from the file on disk": ("Laden|Bild aus einer Datei laden", "Загрузить|Загрузить изображение из файла на диске", "Cargar|Cargar una imagen desde un archivo del disco"),
 "Edit position|Edit the selected tooltip pointer position": ("Position bearbeiten|Zeigerposition des ausgewählten Tooltips bearbeiten", "Изменить позицию|Изменить позицию указателя выбранной подсказки", "Editar posición|Editar la posición del puntero de la información emergente seleccionada"),
 "Duplicate|Duplicate the selected tooltip": ("Duplizieren|Den ausgewählten Tooltip duplizieren", "Дублировать|Дублировать выбранную подсказку", "Duplicar|Duplicar la información emergente seleccionada"),
 "Dimming|Configure the dimming settings for the selected tooltip": ("Abdunkeln|Abdunkelung für den ausgewählten Tooltip einstellen", "Затемнение|Настроить затемнение для выбранной подсказки", "Oscurecer|Configurar el oscurecimiento de la información emergente seleccionada"),
 "Edit animation|Configure settings for the tooltip's animation": ("Animation bearbeiten|Die Animation des Tooltips einstellen", "Изменить анимацию|Настроить анимацию подсказки", "Editar animación|Configurar la animación de la información emergente"),
 "Exit|Exit application": ("Beenden|Programm beenden", "Выход|Выйти из программы", "Salir|Salir de la aplicación"),
 "New project|Create new project": ("Neues Projekt|Ein neues Projekt anlegen", "Новый проект|Создать новый проект", "Nuevo proyecto|Crear un proyecto nuevo"),
 "Open|Open project from the file on the disk": ("Öffnen|Projekt aus einer Datei öffnen", "Открыть|Открыть проект из файла на диске", "Abrir|Abrir un proyecto desde un archivo del disco"),
 "Save|Save the current file to the disk": ("Speichern|Die aktuelle Datei speichern", "Сохранить|Сохранить текущий файл на диск", "Guardar|Guardar el archivo actual en el disco"),
 "Save As|Save the current file under different name": ("Speichern unter|Die aktuelle Datei unter anderem Namen speichern", "Сохранить как|Сохранить текущий файл под другим именем", "Guardar como|Guardar el archivo actual con otro nombre"),
 "About|About application": ("Info|Über das Programm", "О программе|Сведения о программе", "Acerca de|Acerca de la aplicación"),
 "Check updates|Check for available updates": ("Updates prüfen|Nach verfügbaren Updates suchen", "Проверить обновления|Проверить наличие обновлений", "Buscar actualizaciones|Buscar actualizaciones disponibles"),
 "Help contents|Display help contents": ("Hilfeinhalt|Inhalt der Hilfe anzeigen", "Содержание|Показать содержание справки", "Contenido de la ayuda|Mostrar el contenido de la ayuda"),
 "Forum|Open web forum": ("Forum|Das Webforum öffnen", "Форум|Открыть веб-форум", "Foro|Abrir el foro web"),
 "Examples|Open examples folder": ("Beispiele|Den Beispielordner öffnen", "Примеры|Открыть папку с примерами", "Ejemplos|Abrir la carpeta de ejemplos"),
 "Properties Table": ("Eigenschaftentabelle", "Таблица свойств", "Tabla de propiedades"),
 "Quick Intro|Display intro tour": ("Schnelleinstieg|Die Einführungstour zeigen", "Краткое введение|Показать вводный тур", "Introducción rápida|Mostrar el recorrido de introducción"),
 "Support|Display support page": ("Support|Die Support-Seite anzeigen", "Поддержка|Показать страницу поддержки", "Soporte|Mostrar la página de soporte"),
 "Tooltips intro|Display intro for the available tooltips": ("Tooltip-Einführung|Einführung in die verfügbaren Tooltips zeigen", "Введение в подсказки|Показать введение в доступные подсказки", "Introducción a la información emergente|Mostrar la introducción a los tipos disponibles"),
 "Merge|Insert elements from another script file": ("Zusammenführen|Elemente aus einer anderen Skriptdatei einfügen", "Объединить|Вставить элементы из другого файла сценария", "Combinar|Insertar elementos de otro archivo de guion"),
 "Move Down|Move the selected element one step down": ("Nach unten|Das ausgewählte Element einen Schritt nach unten verschieben", "Вниз|Переместить выбранный элемент на шаг вниз", "Bajar|Mover el elemento seleccionado un paso hacia abajo"),
 "Move Up|Move the selected element one step up": ("Nach oben|Das ausgewählte Element einen Schritt nach oben verschieben", "Вверх|Переместить выбранный элемент на шаг вверх", "Subir|Mover el elemento seleccionado un paso hacia arriba"),
 "Paste|Paste element from the clipboard": ("Einfügen|Element aus der Zwischenablage einfügen", "Вставить|Вставить элемент из буфера обмена", "Pegar|Pegar un elemento desde el portapapeles"),
 "Paste Style of Controls|Paste the design of tooltip controls from the clipboard": ("Stil der Elemente einfügen|Die Gestaltung der Tooltip-Elemente aus der Zwischenablage einfügen", "Вставить стиль элементов|Вставить оформление элементов подсказки из буфера обмена", "Pegar estilo de controles|Pegar el diseño de los controles desde el portapapeles"),
 "Paste Style|Paste tooltip's design properties from the clipboard": ("Stil einfügen|Die Gestaltungseigenschaften des Tooltips aus der Zwischenablage einfügen", "Вставить стиль|Вставить свойства оформления подсказки из буфера обмена", "Pegar estilo|Pegar las propiedades de diseño desde el portapapeles"),
 "Play|Play the current project scenario": ("Abspielen|Das Szenario des aktuellen Projekts abspielen", "Воспроизвести|Воспроизвести сценарий текущего проекта", "Reproducir|Reproducir el escenario del proyecto actual"),
 "Preview|Play current tooltip only": ("Vorschau|Nur den aktuellen Tooltip abspielen", "Просмотр|Воспроизвести только текущую подсказку", "Vista previa|Reproducir solo la información emergente actual"),
 "Project audio|Configure background audio settings for the whole project": ("Projekt-Audio|Hintergrundton für das ganze Projekt einstellen", "Звук проекта|Настроить фоновый звук для всего проекта", "Audio del proyecto|Configurar el audio de fondo de todo el proyecto"),
 "Clear|Remove all items from the current project": ("Leeren|Alle Elemente aus dem aktuellen Projekt entfernen", "Очистить|Удалить все элементы из текущего проекта", "Vaciar|Quitar todos los elementos del proyecto actual"),
 "Project Settings|Configure settings for the current project": ("Projekteinstellungen|Einstellungen des aktuellen Projekts festlegen", "Настройки проекта|Настроить параметры текущего проекта", "Configuración del proyecto|Configurar las opciones del proyecto actual"),
 "Publish|Publish the current project for stand-alone player": ("Veröffentlichen|Das aktuelle Projekt für den eigenständigen Player veröffentlichen", "Опубликовать|Опубликовать текущий проект для автономного проигрывателя", "Publicar|Publicar el proyecto actual para el reproductor independiente"),
 "Reset|Reset customization to the default value": ("Zurücksetzen|Anpassungen auf den Standard zurücksetzen", "Сбросить|Вернуть настройки по умолчанию", "Restablecer|Restablecer la personalización a los valores predeterminados"),
 "Copy|Copy the selected element into the clipboard": ("Kopieren|Das ausgewählte Element in die Zwischenablage kopieren", "Копировать|Копировать выбранный элемент в буфер обмена", "Copiar|Copiar el elemento seleccionado al portapapeles"),
 "Cut|Cut the selected element to the clipboard": ("Ausschneiden|Das ausgewählte Element in die Zwischenablage ausschneiden", "Вырезать|Вырезать выбранный элемент в буфер обмена", "Cortar|Cortar el elemento seleccionado al portapapeles"),
 "Delete|Delete the selected tooltip from the project": ("Löschen|Den ausgewählten Tooltip aus dem Projekt löschen", "Удалить|Удалить выбранную подсказку из проекта", "Eliminar|Eliminar del proyecto la información emergente seleccionada"),
 "Configure audio|Configure audio settings for the selected tooltip": ("Audio einstellen|Audio des ausgewählten Tooltips einstellen", "Настроить звук|Настроить звук выбранной подсказки", "Configurar audio|Configurar el audio de la información emergente seleccionada"),
 "Templates|Manage tooltip templates": ("Vorlagen|Tooltip-Vorlagen verwalten", "Шаблоны|Управление шаблонами подсказок", "Plantillas|Gestionar las plantillas"),
 "Clear category|Deletes all templates from the selected category": ("Kategorie leeren|Löscht alle Vorlagen der ausgewählten Kategorie", "Очистить категорию|Удаляет все шаблоны выбранной категории", "Vaciar categoría|Elimina todas las plantillas de la categoría seleccionada"),
 "Undelete|Undelete the last deleted tip": ("Wiederherstellen|Den zuletzt gelöschten Tooltip wiederherstellen", "Восстановить|Восстановить последнюю удалённую подсказку", "Recuperar|Recuperar la última información emergente eliminada"),
 "Add to favorites|Add the recent file to the favorites list": ("Zu Favoriten|Die zuletzt verwendete Datei zu den Favoriten hinzufügen", "В избранное|Добавить недавний файл в избранное", "Añadir a favoritos|Añadir el archivo reciente a la lista de favoritos"),
 "Remove from Favorites|Remove the selected file from the Favorites list": ("Aus Favoriten entfernen|Die ausgewählte Datei aus den Favoriten entfernen", "Удалить из избранного|Удалить выбранный файл из избранного", "Quitar de favoritos|Quitar el archivo seleccionado de la lista de favoritos"),
 "Flat glyphs": ("Flache Symbole", "Плоские значки", "Iconos planos"), "Radial gradient": ("Radialer Verlauf", "Радиальный градиент", "Degradado radial"),
 "Linear gradient": ("Linearer Verlauf", "Линейный градиент", "Degradado lineal"),
 "Light": ("Hell", "Светлая", "Claro"), "Dark": ("Dunkel", "Тёмная", "Oscuro"),
 "Add from Templates": ("Aus Vorlagen hinzufügen", "Добавить из шаблонов", "Añadir desde plantillas"),
 "Add": ("Hinzufügen", "Добавить", "Añadir"), "Add to Templates": ("Zu Vorlagen hinzufügen", "Добавить в шаблоны", "Añadir a plantillas"),
 "SETTINGS": ("EINSTELLUNGEN", "НАСТРОЙКИ", "AJUSTES"), "Fill...": ("Füllung...", "Заливка...", "Relleno..."),
 "Stroke...": ("Kontur...", "Контур...", "Contorno..."), "Clear": ("Leeren", "Очистить", "Borrar"), "Load...": ("Laden...", "Загрузить...", "Cargar..."),
 "Duplicate": ("Duplizieren", "Дублировать", "Duplicar"), "Exit": ("Beenden", "Выход", "Salir"), "New": ("Neu", "Новый", "Nuevo"),
 "Open": ("Öffnen", "Открыть", "Abrir"), "Save": ("Speichern", "Сохранить", "Guardar"), "Save As...": ("Speichern unter...", "Сохранить как...", "Guardar como..."),
 "About": ("Info", "О программе", "Acerca de"), "Updates": ("Updates", "Обновления", "Actualizaciones"), "Contents": ("Inhalt", "Содержание", "Contenido"),
 "Forum": ("Forum", "Форум", "Foro"), "Examples": ("Beispiele", "Примеры", "Ejemplos"), "Intro": ("Einführung", "Введение", "Introducción"),
 "Support": ("Support", "Поддержка", "Soporte"), "Tooltips": ("Tooltips", "Подсказки", "Informaciones emergentes"), "Merge": ("Zusammenführen", "Объединить", "Combinar"),
 "Move Down": ("Nach unten", "Вниз", "Bajar"), "Move Up": ("Nach oben", "Вверх", "Subir"),
 "Tooltip": ("Tooltip", "Подсказку", "Información emergente"), "Style of Controls": ("Stil der Elemente", "Стиль элементов", "Estilo de controles"),
 "Style": ("Stil", "Стиль", "Estilo"), "Play": ("Abspielen", "Воспроизвести", "Reproducir"), "Preview": ("Vorschau", "Просмотр", "Vista previa"),
 "Audio": ("Audio", "Звук", "Audio"), "Settings": ("Einstellungen", "Настройки", "Configuración"), "Publish": ("Veröffentlichen", "Опубликовать", "Publicar"),
 "Reset": ("Zurücksetzen", "Сбросить", "Restablecer"), "Copy": ("Kopieren", "Копировать", "Copiar"), "Cut": ("Ausschneiden", "Вырезать", "Cortar"),
 "Delete": ("Löschen", "Удалить", "Eliminar"), "TEMPLATES": ("VORLAGEN", "ШАБЛОНЫ", "PLANTILLAS"), "Undelete": ("Wiederherstellen", "Восстановить", "Recuperar"),
 "Add to Favorites": ("Zu Favoriten", "В избранное", "Añadir a favoritos"), "Remove": ("Entfernen", "Удалить", "Quitar"),
 "Icons:": ("Symbole:", "Значки:", "Iconos:"), "Language:": ("Sprache:", "Язык:", "Idioma:"), "Theme:": ("Design:", "Тема:", "Tema:"),
 "CODE": ("CODE", "КОД", "CÓDIGO"), "DESIGN": ("DESIGN", "ДИЗАЙН", "DISEÑO"), "HOME": ("START", "ГЛАВНАЯ", "INICIO"),
 "Select a tooltip in the list to design it here.": ("Wählen Sie einen Tooltip in der Liste, um ihn hier zu gestalten.", "Выберите подсказку в списке, чтобы оформить её здесь.", "Seleccione una información emergente en la lista para diseñarla aquí."),
 "Properties": ("Eigenschaften", "Свойства", "Propiedades"), "Templates": ("Vorlagen", "Шаблоны", "Plantillas"),
 "Tooltips you add to the templates appear here.": ("Tooltips, die Sie zu den Vorlagen hinzufügen, erscheinen hier.", "Подсказки, добавленные в шаблоны, появятся здесь.", "Las informaciones emergentes que añada a las plantillas aparecerán aquí."),
 "Quick intro": ("Schnelleinstieg", "Краткое введение", "Introducción rápida"), "New project": ("Neues Projekt", "Новый проект", "Nuevo proyecto"),
 "Open project": ("Projekt öffnen", "Открыть проект", "Abrir proyecto"), "Tooltips intro": ("Tooltip-Einführung", "Введение в подсказки", "Introducción a la información emergente"),
 "Check for updates": ("Nach Updates suchen", "Проверить обновления", "Buscar actualizaciones"),
 "File": ("Datei", "Файл", "Archivo"), "Scenario": ("Szenario", "Сценарий", "Escenario"), "Code Editor": ("Code-Editor", "Редактор кода", "Editor de código"),
 "Help": ("Hilfe", "Справка", "Ayuda"),
 # Texts looked up by key.
 "Confirmation": ("Bestätigung", "Подтверждение", "Confirmación"),
 "Yes": ("Ja", "Да", "Sí"), "No": ("Nein", "Нет", "No"), "Abort": ("Abbrechen", "Прервать", "Anular"), "Retry": ("Wiederholen", "Повторить", "Reintentar"),
 "Ignore": ("Ignorieren", "Пропустить", "Ignorar"), "All": ("Alle", "Все", "Todo"), "No to All": ("Nein für alle", "Нет для всех", "No a todo"),
 "Yes to All": ("Ja für alle", "Да для всех", "Sí a todo"), "Close": ("Schließen", "Закрыть", "Cerrar"),
 "Preparing the script...": ("Skript wird vorbereitet...", "Подготовка сценария...", "Preparando el guion..."),
 "The search text \"%s\" not found!": ("Der Suchtext \"%s\" wurde nicht gefunden!", "Текст поиска \"%s\" не найден!", "¡No se encontró el texto buscado \"%s\"!"),
 "The project file was created in a newer version of the application! Opening this project may result in the loss of important information. Continue?": ("Die Projektdatei wurde mit einer neueren Programmversion erstellt! Beim Öffnen können wichtige Informationen verloren gehen. Fortfahren?", "Файл проекта создан в более новой версии программы! Открытие этого проекта может привести к потере важной информации. Продолжить?", "¡El archivo del proyecto se creó con una versión más reciente de la aplicación! Abrirlo puede provocar la pérdida de información importante. ¿Continuar?"),
 "Tooltips: %d": ("Tooltips: %d", "Подсказок: %d", "Informaciones emergentes: %d"),
 "The current project was changed! Save changes?": ("Das aktuelle Projekt wurde geändert! Änderungen speichern?", "Текущий проект изменён! Сохранить изменения?", "¡El proyecto actual ha cambiado! ¿Guardar los cambios?"),
 "Some settings could not be read and were set aside; the defaults are used.": ("Einige Einstellungen konnten nicht gelesen werden und wurden beiseitegelegt; es gelten die Standardwerte.", "Некоторые настройки не удалось прочитать, и они отложены; используются значения по умолчанию.", "No se pudieron leer algunas opciones y se han apartado; se usan los valores predeterminados."),
 "Loading script...": ("Skript wird geladen...", "Загрузка сценария...", "Cargando el guion..."),
 "<No Category>": ("<Keine Kategorie>", "<Без категории>", "<Sin categoría>"),
}
# Texts the code looks up by key, per form: key -> English.
STRINGS = {
 "TFormOurMessageDlg": {"IDS_0": "Warning", "IDS_1": "Error", "IDS_2": "Information", "IDS_3": "Confirmation",
   "strsYes": "Yes", "strsNo": "No", "strsOK": "OK", "strsCancel": "Cancel", "strsAbort": "Abort", "strsRetry": "Retry",
   "strsIgnore": "Ignore", "strsAll": "All", "strsNoToAll": "No to All", "strsYesToAll": "Yes to All", "strsHelp": "Help",
   "strsClose": "Close"},
 "TfrmVeltoraStudioMain": {"IDS_4": "Preparing the script...", "IDS_17": "The search text \"%s\" not found!",
   "IDS_43": "The project file was created in a newer version of the application! Opening this project may result in the loss of important information. Continue?",
   "IDS_49": "Tooltips: %d", "IDS_55": "The current project was changed! Save changes?",
   "IDS_SettingsNotLoaded": "Some settings could not be read and were set aside; the defaults are used.",
   "strsLoadingProject": "Loading script...", "strStrNoCategory": "<No Category>"},
}
# Each part of the studio keeps its own tables in tables/<part>.py (T and STRINGS dicts
# shaped as above), so parts written side by side do not edit one file.
_tables = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tables")
for _name in sorted(os.listdir(_tables)) if os.path.isdir(_tables) else []:
    if _name.endswith(".py"):
        _part = {}
        exec(compile(open(os.path.join(_tables, _name), encoding="utf-8").read(), _name, "exec"), _part)
        T.update(_part.get("T", {}))
        for _form, _keys in _part.get("STRINGS", {}).items():
            STRINGS.setdefault(_form, {}).update(_keys)
D = "~!@#"

def row(english):
    t = T.get(english)
    if t is None:
        sys.exit("No translation for: %r" % english)
    return D.join([english, *t]) + D

def main(exported, out):
    lines, section = [], None
    for raw in open(exported, encoding="utf-8-sig").read().splitlines():
        if raw.startswith("["):
            section = raw
            if section == "[Strings]":
                continue  # written whole from STRINGS below
            if section.startswith("[Language names"):
                lines += [raw, "Language_1=English", "Language_2=German", "Language_3=Russian", "Language_4=Spanish"]
                continue
        elif section and (section.startswith("[Language names") or section == "[Strings]"):
            continue
        elif section not in ("[OPTIONS]",) and "=" in raw:
            key, value = raw.split("=", 1)
            english = value.split(D)[0]
            if key in T:  # this one text translated apart from its twins elsewhere
                raw = key + "=" + D.join([english, *T[key]]) + D
            elif section == "[Multilines]":
                items = [i.strip('"') for i in re.findall(r'"[^"]*"|[^,]+', english)]
                cols = [",".join('"%s"' % x if " " in x else x for x in (T[i][n] for i in items)) for n in range(3)]
                raw = key + "=" + D.join([english, *cols]) + D
            elif english:
                raw = key + "=" + row(english)
        lines.append(raw)
    lines.append("")
    lines.append("[Strings]")
    for form, keys in STRINGS.items():
        for k, english in keys.items():
            lines.append("%s.%s=%s" % (form, k, row(english)))
    lines.append("")
    open(out, "w", encoding="utf-8-sig", newline="\r\n").write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
