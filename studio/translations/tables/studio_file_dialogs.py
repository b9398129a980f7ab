# The titles and file types of the studio's own file dialogs (Qt's texts in them come
# from Qt's translations), and the settings folder that cannot be made at close.
T = {
 "Select file name...": ("Dateinamen wählen...", "Выберите имя файла...", "Seleccione el nombre del archivo..."),
 "All Files": ("Alle Dateien", "Все файлы", "Todos los archivos"),
 "Veltora Studio Project Files": ("Veltora-Studio-Projektdateien", "Файлы проектов Veltora Studio", "Archivos de proyecto de Veltora Studio"),
 "Veltora Studio Play Files": ("Veltora-Studio-Wiedergabedateien", "Файлы воспроизведения Veltora Studio", "Archivos de reproducción de Veltora Studio"),
 "Cannot create the folder \"%s\".": ("Der Ordner \"%s\" kann nicht angelegt werden.", "Не удаётся создать папку \"%s\".", "No se puede crear la carpeta \"%s\"."),
}
STRINGS = {
 "TfrmVeltoraStudioMain": {"IDS_SelectFileName": "Select file name...", "IDS_AllFiles": "All Files",
   "IDS_ProjectFiles": "Veltora Studio Project Files", "IDS_PlayFiles": "Veltora Studio Play Files",
   "IDS_CannotCreateFolder": "Cannot create the folder \"%s\"."},
 "TfrmVLRTFEditor": {"IDS_SelectFileName": "Select file name..."},
}
