#pragma once
// Helpers the component reader, writer and text converter share.

#include <QString>

// The shortest text (C locale, FloatToStrG) that reads back to exactly v; with single,
// to exactly float(v).
QString ShortestFloatText(double v, bool single);
