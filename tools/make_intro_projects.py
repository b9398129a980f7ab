#!/usr/bin/env python3
# Writes the Help menu's two intro projects in the four languages into resources/.
# Each is an ordinary project file: centred tooltips that close themselves. The
# tooltips' buttons and countdown speak the project's language; the examples in
# resources/Examples (written by hand) get the same button texts here.
import glob
import os
import re
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources")

# The Next button, the Cancel button and the Next button while the countdown runs
# ("%d" the seconds), by language; English keeps the tooltips' own texts.
BUTTONS = {
 "DE": ("Weiter", "Abbrechen", "Weiter (%d)"),
 "RU": ("Далее", "Отмена", "Далее (%d)"),
 "ES": ("Siguiente", "Cancelar", "Siguiente (%d)"),
}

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
 "MAC": [("Chat balloon", "An oval balloon with a curved tail, as in a comic."),
         ("Speech balloon", "A thought cloud whose small puffs trail to the place it points at."),
         ("Rectangular", "A box with a small pointer and a picture in its corner, for longer explanations."),
         ("Rounded rectangular", "A box with rounded corners. Every kind also exists with rich text (RTF) in its header and description.")],
 "DE": [("Chat-Sprechblase", "Eine ovale Blase mit geschwungenem Schwanz wie im Comic."),
        ("Sprechblase", "Eine Gedankenwolke, deren kleine Wölkchen zu der Stelle führen, auf die sie zeigt."),
        ("Rechteckig", "Ein Feld mit kleinem Zeiger und einem Bild in der Ecke, für längere Erklärungen."),
        ("Abgerundet rechteckig", "Ein Feld mit runden Ecken. Jede Art gibt es auch mit formatiertem Text (RTF) in Kopf und Beschreibung.")],
 "RU": [("Чат-выноска", "Овальная выноска с изогнутым хвостом, как в комиксе."),
        ("Речевая выноска", "Облако мыслей: маленькие облачка ведут к месту, на которое оно указывает."),
        ("Прямоугольная", "Поле с маленьким указателем и картинкой в углу для более длинных пояснений."),
        ("Скруглённая прямоугольная", "Поле со скруглёнными углами. Каждый вид есть и с форматированным текстом (RTF) в заголовке и описании.")],
 "ES": [("Globo de chat", "Un globo ovalado con una cola curva, como en un cómic."),
        ("Bocadillo", "Una nube de pensamiento cuyas nubecitas llevan al lugar que señala."),
        ("Rectangular", "Un cuadro con un pequeño puntero y una imagen en la esquina, para explicaciones más largas."),
        ("Rectangular redondeado", "Un cuadro con esquinas redondeadas. Cada tipo existe también con texto enriquecido (RTF) en el encabezado y la descripción.")],
}

def node(name, cls, children=(), text=None):
    return (name, cls, text, list(children))

def write_controls(nodes, indent):
    pad = " " * indent
    out = []
    for name, cls, text, children in nodes:
        out.append('%s<%s Type="%s" NodeType="sub-control">' % (pad, name, cls))
        if text is not None:
            out += [pad + "  <Properties>", pad + "    <Text>%s</Text>" % escape(text), pad + "  </Properties>"]
        if children:
            out += [pad + "  <Controls>"] + write_controls(children, indent + 4) + [pad + "  </Controls>"]
        out.append("%s</%s>" % (pad, name))
    return out

def button_texts(kind, lang, indent):
    """The window's buttons with the texts of lang, as a project file stores the
    window's controls (only these: the others keep their design values)."""
    if lang not in BUTTONS:
        return []
    next_text, cancel_text, _ = BUTTONS[lang]
    if "Rectangular" in kind:
        # The rectangular kinds' bottom bar.
        tree = [node("pathToolTip", "TPath", [node("RectangleBottom", "TPath", [
            node("RRectButtonNext", "TRoundRect", [node("TextForNextButton", "TText", text=next_text)]),
            node("RRectButtonCancel", "TRoundRect", [node("TextForCancelButton", "TText", text=cancel_text)])])])]
    else:
        # The chat and speech kinds' button row.
        tree = [node("layoutManageTip", "TRectangle", [
            node("RoundButtonNext", "TRoundRect", [node("NextButtonText", "TText", text=next_text)]),
            node("RoundButtonCancel", "TRoundRect", [node("CancelButtonText", "TText", text=cancel_text)])])]
    pad = " " * indent
    return ([pad + '<TopLevelContainer Type="TLayout" Name="layoutToolTip">', pad + "  <Controls>"] +
            write_controls(tree, indent + 4) + [pad + "  </Controls>", pad + "</TopLevelContainer>"])

def countdown_text(lang):
    return "        <NextOnTimerString>%s</NextOnTimerString>" % escape(BUTTONS[lang][2]) if lang in BUTTONS else None

def localize_example(path, lang):
    """Gives every tooltip of a hand-written example the buttons of its language."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"\n *<TopLevelContainer .*?</TopLevelContainer>", "", text, flags=re.S)
    text = re.sub(r"\n *<NextOnTimerString>.*?</NextOnTimerString>", "", text)

    def element(m):
        lines = m.group(0).split("\n")
        at = max(i for i, l in enumerate(lines) if l.strip() == "</Properties>")
        out = lines[:at] + [countdown_text(lang)] + lines[at:at + 1] + button_texts(m.group(1), lang, 6) + lines[at + 1:]
        return "\n".join(out)

    text = re.sub(r'    <IntroElement Type="([^"]*)".*?\n    </IntroElement>', element, text, flags=re.S)
    open(path, "w", encoding="utf-8").write(text)

def project(name, tips, lang):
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
        out += ["        <AutoCloseSecs>12</AutoCloseSecs>", "        <ShowTimer>true</ShowTimer>"]
        if lang in BUTTONS:
            out.append(countdown_text(lang))
        out += ["        <ScreenCenter>true</ScreenCenter>", "      </Properties>"]
        out += button_texts(kind, lang, 6) + ["    </IntroElement>"]
    out += ["  </Elements>", "</Veltora_Project>", ""]
    return "\n".join(out)

def main():
    os.makedirs(OUT, exist_ok=True)
    for lang in QUICK:
        tips = [("Rounded Rectangular", h, t) for h, t in QUICK[lang]]
        open(os.path.join(OUT, "IntroForVeltora_%s.vlproj" % lang), "w", encoding="utf-8").write(project("Intro", tips, lang))
        tips = [(k, h, t) for k, (h, t) in zip(KINDS, TYPES[lang])]
        open(os.path.join(OUT, "TypeOfTooltipsIntro_%s.vlproj" % lang), "w", encoding="utf-8").write(project("Tooltips", tips, lang))
    for path in sorted(glob.glob(os.path.join(OUT, "Examples", "*.vlproj"))):
        lang = os.path.splitext(os.path.basename(path))[0].rsplit("_", 1)[-1]
        if lang in BUTTONS:
            localize_example(path, lang)

if __name__ == "__main__":
    main()
