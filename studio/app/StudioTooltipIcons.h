#pragma once
// The icons of the tooltip kinds (the image list "MainToolTipImages"): a small drawing
// of each kind's window shape, with text lines, and a rich-text mark on the rich-text
// kinds. Kinds name their icon by image index.

#include <QPixmap>

class TqvImageList;

// The icon of a kind's image index at Size x Size logical pixels (cached).
QPixmap TooltipKindPixmap(int ImageIndex, int Size);
// Fills List with the icons of image indexes 0 to 9.
void FillTooltipImageList(TqvImageList *List, int Size);
