# The dialog base, the plain-text and code editor, the find dialog, the project
# settings, the set-property and the SVG path editors.
T = {
 "Search|Find, find the next match or replace": ("Suchen|Suchen, weitersuchen oder ersetzen", "Поиск|Найти, найти далее или заменить", "Buscar|Buscar, buscar el siguiente o reemplazar"),
 "Text color|Change the color of the editor's text": ("Textfarbe|Die Farbe des Textes im Editor ändern", "Цвет текста|Изменить цвет текста в редакторе", "Color del texto|Cambiar el color del texto del editor"),
 "Background color|Change the background color of the editor": ("Hintergrundfarbe|Die Hintergrundfarbe des Editors ändern", "Цвет фона|Изменить цвет фона редактора", "Color de fondo|Cambiar el color de fondo del editor"),
 "Font": ("Schrift", "Шрифт", "Fuente"), "Clipboard": ("Zwischenablage", "Буфер обмена", "Portapapeles"),
 "Editor": ("Editor", "Редактор", "Editor"), "Search": ("Suchen", "Поиск", "Buscar"),
 "Background:": ("Hintergrund:", "Фон:", "Fondo:"), "Line numbers": ("Zeilennummern", "Номера строк", "Números de línea"),
 "Text Settings": ("Texteinstellungen", "Параметры текста", "Opciones de texto"),
 "Align:": ("Ausrichtung:", "Выравнивание:", "Alinear:"), "Vertical:": ("Vertikal:", "По вертикали:", "Vertical:"),
 "Left": ("Links", "Слева", "Izquierda"), "Center": ("Zentriert", "По центру", "Centro"), "Right": ("Rechts", "Справа", "Derecha"),
 "Top": ("Oben", "Сверху", "Arriba"), "Middle": ("Mitte", "Посередине", "Medio"), "Bottom": ("Unten", "Снизу", "Abajo"),
 "Word Wrap": ("Zeilenumbruch", "Перенос слов", "Ajuste de línea"), "Paste": ("Einfügen", "Вставить", "Pegar"),
 "Select All": ("Alles auswählen", "Выделить всё", "Seleccionar todo"), "Find": ("Suchen", "Найти", "Buscar"),
 "Next": ("Weitersuchen", "Далее", "Siguiente"), "Replace": ("Ersetzen", "Заменить", "Reemplazar"),
 "Replace this occurrence of \"%s\"?": ("Dieses Vorkommen von \"%s\" ersetzen?", "Заменить это вхождение \"%s\"?", "¿Reemplazar esta aparición de \"%s\"?"),
 "Find and Replace": ("Suchen und Ersetzen", "Поиск и замена", "Buscar y reemplazar"),
 "Find what:": ("Suchen nach:", "Найти:", "Buscar:"), "Replace with:": ("Ersetzen durch:", "Заменить на:", "Reemplazar con:"),
 "Options:": ("Optionen:", "Параметры:", "Opciones:"), "Case sensitive": ("Groß-/Kleinschreibung beachten", "С учётом регистра", "Distinguir mayúsculas"),
 "Prompt on replace": ("Vor dem Ersetzen fragen", "Запрос при замене", "Preguntar al reemplazar"),
 "Whole words only": ("Nur ganze Wörter", "Только слова целиком", "Solo palabras completas"),
 "Direction:": ("Richtung:", "Направление:", "Dirección:"), "Forward": ("Vorwärts", "Вперёд", "Hacia delante"),
 "Backward": ("Rückwärts", "Назад", "Hacia atrás"), "Wrap around": ("Am Ende fortsetzen", "С начала по достижении конца", "Continuar desde el principio"),
 "Scope:": ("Bereich:", "Область:", "Ámbito:"), "Selected text": ("Markierter Text", "Выделенный текст", "Texto seleccionado"),
 "Global": ("Global", "Везде", "Global"), "Origin:": ("Ursprung:", "Начало:", "Origen:"),
 "From cursor": ("Ab Cursor", "От курсора", "Desde el cursor"), "Entire scope": ("Gesamter Bereich", "Вся область", "Todo el ámbito"),
 "%s value:": ("Wert von %s:", "Значение %s:", "Valor de %s:"), "Check:": ("Markieren:", "Отметить:", "Marcar:"),
 "None": ("Keine", "Ничего", "Ninguno"), "Toggle": ("Umkehren", "Инвертировать", "Invertir"),
 "Edit the %s property value": ("Wert der Eigenschaft %s bearbeiten", "Изменить значение %s свойства", "Editar el valor de la propiedad %s"),
 "Find Next": ("Weitersuchen", "Найти далее", "Buscar siguiente"), "Replace All": ("Alle ersetzen", "Заменить все", "Reemplazar todo"),
}
STRINGS = {
 "TfrmVLTextEditor": {"IDS_0": "The search text \"%s\" not found!", "IDS_1": "Replace this occurrence of \"%s\"?"},
 # A form's keyed texts replace its ancestor's, so the editors built on the text
 # editor list its search texts again.
 "TfrmVLSVGPathEditor": {"IDS_0": "The search text \"%s\" not found!", "IDS_1": "Replace this occurrence of \"%s\"?"},
 "TfrmVeltoraFindDialog": {"IDS_0": "The search text \"%s\" not found!"},
 "TfrmVLSetPropertyEditor": {"IDS_0": "Edit the %s property value"},
}
