#pragma once
// A vector outline as a persistent value: its Data text is SVG path data, parsed
// into move, line, cubic curve and close elements (quadratic curves and arcs become
// cubic curves). Written text uses absolute commands and numbers with "." and three
// decimals whatever the user's locale, so files and outlines built from numbers read
// back the same everywhere.

#include "rtl/Classes.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

enum class TPathPointKind
{
    MoveTo,
    LineTo,
    CurveTo,
    Close
};

struct TPathPoint
{
    TPathPointKind Kind = TPathPointKind::MoveTo;
    QPointF Point;              // the end point (for Close: the subpath's start)
    QPointF Control1, Control2; // CurveTo only
};

class TPathData : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Data READ Data WRITE SetData)
public:
    explicit TPathData(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;

    // The elements as path data text ("M10.000,20.000 L30.000,20.000 Z").
    QString Data() const;
    // Parses SVG path data. Text that does not parse keeps the elements read before
    // the fault (as renderers of path data do); LastError() then tells where it stopped.
    void SetData(const QString &Text);
    QString LastError() const { return FLastError; }
    // Throws EConvertError with the parser's message when Text is not valid path data.
    static void CheckData(const QString &Text);

    const QList<TPathPoint> &Points() const { return FPoints; }
    int Count() const { return int(FPoints.size()); }
    bool IsEmpty() const { return FPoints.isEmpty(); }
    void Clear();
    void MoveTo(const QPointF &P);
    void LineTo(const QPointF &P);
    void CurveTo(const QPointF &C1, const QPointF &C2, const QPointF &P);
    void ClosePath();

    // The tight bounds of the outline (curves by their extent, not their control points).
    QRectF GetBounds() const;
    void Translate(qreal Dx, qreal Dy);
    void Scale(qreal Sx, qreal Sy);
    // Scales each direction and moves the outline so that its bounds equal Rect. An
    // outline without width or height cannot be fitted: false, and nothing changes.
    bool FitToRect(const QRectF &Rect);

    QPainterPath ToPainterPath() const;

Q_SIGNALS:
    void Changed();

private:
    QList<TPathPoint> FPoints;
    QString FLastError;
};

// A number as path data writes it: "." and three decimals, never "-0.000".
QString PathNumberText(double Value);
