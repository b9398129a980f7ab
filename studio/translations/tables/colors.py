# The colour dialog.
T = {
 "Select color": ("Farbe auswählen", "Выбор цвета", "Seleccionar color"),
 "Predefined colors:": ("Vordefinierte Farben:", "Стандартные цвета:", "Colores predefinidos:"),
 "Color:": ("Farbe:", "Цвет:", "Color:"),
 "R:": ("R:", "К:", "R:"), "G:": ("G:", "З:", "V:"), "B:": ("B:", "С:", "A:"), "A:": ("A:", "А:", "Alfa:"),
}
STRINGS = {}
