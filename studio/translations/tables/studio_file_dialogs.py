# The titles and file types of the studio's own file dialogs (Qt's texts in them come
# from Qt's translations), and the files that cannot be written at close, with the
# reason the file system gives.
T = {
 "Select file name...": ("Dateinamen wählen...", "Выберите имя файла...", "Seleccione el nombre del archivo..."),
 "All Files": ("Alle Dateien", "Все файлы", "Todos los archivos"),
 "Veltora Studio Project Files": ("Veltora-Studio-Projektdateien", "Файлы проектов Veltora Studio", "Archivos de proyecto de Veltora Studio"),
 "Veltora Studio Play Files": ("Veltora-Studio-Wiedergabedateien", "Файлы воспроизведения Veltora Studio", "Archivos de reproducción de Veltora Studio"),
 "Waveform Audio File": ("Waveform-Audiodatei", "Звуковой файл Waveform", "Archivo de audio Waveform"),
 "Windows Media Audio File": ("Windows-Media-Audiodatei", "Звуковой файл Windows Media", "Archivo de audio de Windows Media"),
 "MP3 File": ("MP3-Datei", "Файл MP3", "Archivo MP3"),
 "MPEG-4 Audio Files": ("MPEG-4-Audiodateien", "Звуковые файлы MPEG-4", "Archivos de audio MPEG-4"),
 "Core Audio File": ("Core-Audio-Datei", "Файл Core Audio", "Archivo de Core Audio"),
 "All Supported Files": ("Alle unterstützten Dateien", "Все поддерживаемые файлы", "Todos los archivos compatibles"),
 "All images": ("Alle Bilder", "Все изображения", "Todas las imágenes"),
 "Rich Text Format Files": ("Rich-Text-Format-Dateien", "Файлы в формате RTF", "Archivos de formato de texto enriquecido"),
 "Microsoft Word Files": ("Microsoft-Word-Dateien", "Файлы Microsoft Word", "Archivos de Microsoft Word"),
 "RichView Format Files": ("RichView-Format-Dateien", "Файлы в формате RichView", "Archivos de formato RichView"),
 "HTML Files": ("HTML-Dateien", "Файлы HTML", "Archivos HTML"),
 "Text Files": ("Textdateien", "Текстовые файлы", "Archivos de texto"),
 "Pictures": ("Bilder", "Изображения", "Imágenes"),
 "Cannot create the folder \"%s\".": ("Der Ordner \"%s\" kann nicht angelegt werden.", "Не удаётся создать папку \"%s\".", "No se puede crear la carpeta \"%s\"."),
 "The templates cannot be saved to \"%s\".": ("Die Vorlagen können nicht in \"%s\" gespeichert werden.", "Не удаётся сохранить шаблоны в \"%s\".", "No se pueden guardar las plantillas en \"%s\"."),
 "The settings cannot be saved to \"%s\".": ("Die Einstellungen können nicht in \"%s\" gespeichert werden.", "Не удаётся сохранить настройки в \"%s\".", "No se puede guardar la configuración en \"%s\"."),
 "The folder \"%s\" does not exist.": ("Der Ordner \"%s\" existiert nicht.", "Папка \"%s\" не существует.", "La carpeta \"%s\" no existe."),
 "The folder \"%s\" is read-only.": ("Der Ordner \"%s\" ist schreibgeschützt.", "Папка \"%s\" доступна только для чтения.", "La carpeta \"%s\" es de solo lectura."),
 "The file \"%s\" is read-only.": ("Die Datei \"%s\" ist schreibgeschützt.", "Файл \"%s\" доступен только для чтения.", "El archivo \"%s\" es de solo lectura."),
 "\"%s\" is a folder, not a file.": ("\"%s\" ist ein Ordner, keine Datei.", "\"%s\" — это папка, а не файл.", "\"%s\" es una carpeta, no un archivo."),
}
# Why a write was refused (app/WriteRefusal.h), for each form that names it.
WRITE_REFUSALS = {"IDS_FolderMissing": "The folder \"%s\" does not exist.",
  "IDS_FolderReadOnly": "The folder \"%s\" is read-only.", "IDS_FileReadOnly": "The file \"%s\" is read-only.",
  "IDS_FolderInPlace": "\"%s\" is a folder, not a file."}
STRINGS = {
 "TfrmVeltoraStudioMain": {"IDS_SelectFileName": "Select file name...", "IDS_AllFiles": "All Files",
   "IDS_ProjectFiles": "Veltora Studio Project Files", "IDS_PlayFiles": "Veltora Studio Play Files",
   "IDS_Images": "Images",
   "IDS_CannotCreateFolder": "Cannot create the folder \"%s\".",
   "IDS_TemplatesNotSaved": "The templates cannot be saved to \"%s\".",
   "IDS_SettingsNotSaved": "The settings cannot be saved to \"%s\".",
   "IDS_FileNotSaved": "The file \"%s\" cannot be saved.", **WRITE_REFUSALS},
 "TfrmVLRTFEditor": {"IDS_SelectFileName": "Select file name...", "IDS_RtfFiles": "Rich Text Format Files",
   "IDS_DocxFiles": "Microsoft Word Files", "IDS_RvfFiles": "RichView Format Files", "IDS_HtmlFiles": "HTML Files",
   "IDS_TextFiles": "Text Files", "IDS_AllFiles": "All Files", "IDS_Pictures": "Pictures", **WRITE_REFUSALS},
 "TfrmVeltoraAudioSettings": {"IDS_WavFiles": "Waveform Audio File", "IDS_WmaFiles": "Windows Media Audio File",
   "IDS_Mp3Files": "MP3 File", "IDS_M4aFiles": "MPEG-4 Audio Files", "IDS_CafFiles": "Core Audio File",
   "IDS_AllSupportedFiles": "All Supported Files"},
 "TfrmVeltoraEditMultiResBmp": {"IDS_AllImages": "All images"},
}
