# The welcome heading, the templates tile's hints and the message for pages that no
# program opens.
T = {
 "Welcome to the Veltora® Studio!": ("Willkommen im Veltora® Studio!", "Добро пожаловать в Veltora® Studio!", "¡Bienvenido a Veltora® Studio!"),
 "Add to Project|Add the selected template to the current project": ("Zum Projekt hinzufügen|Die ausgewählte Vorlage dem aktuellen Projekt hinzufügen", "Добавить в проект|Добавить выбранный шаблон в текущий проект", "Añadir al proyecto|Añadir la plantilla seleccionada al proyecto actual"),
 "Properties|Configure properties of the selected template": ("Eigenschaften|Eigenschaften der ausgewählten Vorlage festlegen", "Свойства|Настроить свойства выбранного шаблона", "Propiedades|Configurar las propiedades de la plantilla seleccionada"),
 "Delete|Delete the selected template": ("Löschen|Die ausgewählte Vorlage löschen", "Удалить|Удалить выбранный шаблон", "Eliminar|Eliminar la plantilla seleccionada"),
 "No program is installed that opens help pages. The help page is \"%s\".": ("Es ist kein Programm installiert, das Hilfeseiten öffnet. Die Hilfeseite ist \"%s\".", "Не установлена программа, открывающая страницы справки. Страница справки: \"%s\".", "No hay ningún programa instalado que abra las páginas de ayuda. La página de ayuda es \"%s\"."),
 "No program is installed that opens \"%s\".": ("Es ist kein Programm installiert, das \"%s\" öffnet.", "Не установлена программа, открывающая \"%s\".", "No hay ningún programa instalado que abra \"%s\"."),
}
STRINGS = {
 "TfrmVeltoraStudioMain": {
   "IDS_NoHelpViewer": "No program is installed that opens help pages. The help page is \"%s\".",
   "IDS_NoViewer": "No program is installed that opens \"%s\".",
 },
}
