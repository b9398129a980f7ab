#!/usr/bin/env python3
# Writes the Help menu's two intro projects in the four languages into resources/.
# Each is an ordinary project file: centred tooltips that close themselves.
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources")

QUICK = {
 "MAC": [("Welcome to Veltora Studio", "This short tour shows how a guided tour is made. Press Next or wait for the countdown."),
         ("The design page", "The list on the left holds the tooltips of your scenario in the order they play."),
         ("Add tooltips", "Press Add to open the library and click a kind of tooltip to add it to the project."),
         ("Arrange them", "Drag tooltips in the list, or use Move Up and Move Down, to change the play order."),
         ("Play and publish", "Press F9 to play the scenario. Publish makes a file that Veltora Player plays on its own.")],
 "DE": [("Willkommen bei Veltora Studio", "Diese kurze Tour zeigt, wie eine geführte Tour entsteht. Drücken Sie Weiter oder warten Sie den Countdown ab."),
        ("Die Designseite", "Die Liste links enthält die Tooltips Ihres Szenarios in der Reihenfolge, in der sie abgespielt werden."),
        ("Tooltips hinzufügen", "Klicken Sie auf Hinzufügen, um die Bibliothek zu öffnen, und wählen Sie eine Tooltip-Art aus."),
        ("Anordnen", "Ziehen Sie Tooltips in der Liste oder nutzen Sie Nach oben und Nach unten, um die Reihenfolge zu ändern."),
        ("Abspielen und veröffentlichen", "F9 spielt das Szenario ab. Veröffentlichen erstellt eine Datei, die Veltora Player eigenständig abspielt.")],
 "RU": [("Добро пожаловать в Veltora Studio", "Этот короткий тур показывает, как создаётся экскурсия. Нажмите «Далее» или дождитесь окончания отсчёта."),
        ("Страница дизайна", "Список слева содержит подсказки сценария в том порядке, в котором они воспроизводятся."),
        ("Добавление подсказок", "Нажмите «Добавить», чтобы открыть библиотеку, и выберите вид подсказки."),
        ("Порядок показа", "Перетаскивайте подсказки в списке или используйте «Вверх» и «Вниз», чтобы изменить порядок."),
        ("Воспроизведение и публикация", "F9 воспроизводит сценарий. Публикация создаёт файл, который Veltora Player воспроизводит самостоятельно.")],
 "ES": [("Bienvenido a Veltora Studio", "Este breve recorrido muestra cómo se crea una visita guiada. Pulse Siguiente o espere la cuenta atrás."),
        ("La página de diseño", "La lista de la izquierda contiene las informaciones emergentes del escenario en el orden en que se reproducen."),
        ("Añadir elementos", "Pulse Añadir para abrir la biblioteca y elija un tipo de información emergente."),
        ("Ordenarlos", "Arrastre los elementos de la lista o use Subir y Bajar para cambiar el orden de reproducción."),
        ("Reproducir y publicar", "F9 reproduce el escenario. Publicar crea un archivo que Veltora Player reproduce por sí solo.")],
}
KINDS = ["Chat Balloon", "Speech Balloon", "Rectangular", "Rounded Rectangular"]
# Window sizes (width, height) where a kind's default size leaves too little room for
# the texts of every language; test_tooltip_fit checks that each text fits.
SIZES = {"Speech Balloon": (400, 240), "Rounded Rectangular": (460, 300)}
TYPES = {
 "MAC": [("Chat balloon", "A rounded balloon with a pointer at one corner, for short remarks."),
         ("Speech balloon", "An oval balloon with a curved tail, as in a comic."),
         ("Rectangular", "A plain box with a pointer, for longer explanations."),
         ("Rounded rectangular", "A box with rounded corners. Every kind also exists with rich text (RTF) in its header and description.")],
 "DE": [("Chat-Sprechblase", "Eine abgerundete Blase mit einem Zeiger an einer Ecke, für kurze Hinweise."),
        ("Sprechblase", "Eine ovale Blase mit geschwungenem Schwanz wie im Comic."),
        ("Rechteckig", "Ein schlichtes Feld mit Zeiger, für längere Erklärungen."),
        ("Abgerundet rechteckig", "Ein Feld mit runden Ecken. Jede Art gibt es auch mit formatiertem Text (RTF) in Kopf und Beschreibung.")],
 "RU": [("Чат-выноска", "Скруглённая выноска с указателем в углу для коротких замечаний."),
        ("Речевая выноска", "Овальная выноска с изогнутым хвостом, как в комиксе."),
        ("Прямоугольная", "Простое поле с указателем для более длинных пояснений."),
        ("Скруглённая прямоугольная", "Поле со скруглёнными углами. Каждый вид есть и с форматированным текстом (RTF) в заголовке и описании.")],
 "ES": [("Globo de chat", "Un globo redondeado con un puntero en una esquina, para comentarios breves."),
        ("Bocadillo", "Un globo ovalado con una cola curva, como en un cómic."),
        ("Rectangular", "Un cuadro sencillo con puntero, para explicaciones más largas."),
        ("Rectangular redondeado", "Un cuadro con esquinas redondeadas. Cada tipo existe también con texto enriquecido (RTF) en el encabezado y la descripción.")],
}

def project(name, tips):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<Veltora_Project>",
           "  <Properties>", "    <ProjectName>%s</ProjectName>" % escape(name),
           "    <Version>1.1.0.0</Version>", "  </Properties>", "  <Elements>"]
    for i, (kind, header, text) in enumerate(tips, 1):
        out += ['    <IntroElement Type="%s" Name="IntroTip%d">' % (kind, i), "      <Properties>",
                "        <TooltipID>IntroTip%d</TooltipID>" % i,
                "        <TooltipName>%s</TooltipName>" % escape(header),
                "        <Header>%s</Header>" % escape(header),
                "        <Description>%s</Description>" % escape(text)]
        if kind in SIZES:
            out += ["        <Width>%d</Width>" % SIZES[kind][0], "        <Height>%d</Height>" % SIZES[kind][1]]
        out += ["        <AutoCloseSecs>12</AutoCloseSecs>", "        <ShowTimer>true</ShowTimer>",
                "        <ScreenCenter>true</ScreenCenter>", "      </Properties>", "    </IntroElement>"]
    out += ["  </Elements>", "</Veltora_Project>", ""]
    return "\n".join(out)

def main():
    os.makedirs(OUT, exist_ok=True)
    for lang in QUICK:
        tips = [("Rounded Rectangular", h, t) for h, t in QUICK[lang]]
        open(os.path.join(OUT, "IntroForVeltora_%s.vlproj" % lang), "w", encoding="utf-8").write(project("Intro", tips))
        tips = [(k, h, t) for k, (h, t) in zip(KINDS, TYPES[lang])]
        open(os.path.join(OUT, "TypeOfTooltipsIntro_%s.vlproj" % lang), "w", encoding="utf-8").write(project("Tooltips", tips))

if __name__ == "__main__":
    main()
