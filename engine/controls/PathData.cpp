/*
 * Keeps a path as a list of move, line, cubic and close points, and converts it to and from SVG
 * path text. SetData runs the text through TPathParser, which writes into the TPathData through
 * its MoveTo, LineTo, CurveTo and ClosePath. The parser turns quadratics and arcs into cubics.
 * SetData caches the result per thread, keyed by the text. Data writes the points back as M, L, C
 * and Z commands with three decimals per coordinate. Each mutator notifies the parent and emits
 * Changed. SetData and FitToRect block that signal while they work and emit it once at the end.
 */
#include "controls/PathData.h"

#include <QHash>
#include <QTransform>
#include <charconv>
#include <cmath>

namespace {
// Appends Value as path data writes it to Out.
void appendPathNumber(QByteArray &Out, double Value)
{
    // NaN and infinities are written as 0.000.
    if (!std::isfinite(Value)) Value = 0;
    // Room for the largest double written out in full (309 digits and the decimals).
    char buf[400];
    // to_chars never consults the C library's locale.
    const auto res = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, 3);
    // Fixed notation with three decimals: 1.23456 becomes "1.235". A value such as -0.0004 rounds
    // to "-0.000", which the next line writes as "0.000".
    const QByteArrayView text(buf, res.ptr - buf);
    Out += text == "-0.000" ? QByteArrayView("0.000") : text;
}
} // namespace

QString PathNumberText(double Value)
{
    QByteArray text;
    appendPathNumber(text, Value);
    // The text holds only digits, a sign and a point, so Latin-1 covers it.
    return QString::fromLatin1(text);
}

namespace {

// Reads SVG path data ("SVG 1.1, 8.3 Path data"): every command, relative and
// absolute, implicit repeats, exponents and arcs.
class TPathParser
{
public:
    // Both members are references, so the text and the output path must outlive the parser.
    TPathParser(const QString &text, TPathData &out) : s(text), out(out) {}

    // Empty on success, else the message of the first fault.
    QString Run()
    {
        // The command persists between segments, so numbers without a letter repeat it: "L1 2 3 4"
        // draws two lines.
        QChar command;
        for (;;) {
            skipSeparators();
            if (i >= s.size()) return {};
            const QChar c = s.at(i);
            if (c.isLetter()) {
                // An unknown letter stops parsing; the message gives the 1-based position of the
                // letter.
                if (!QStringLiteral("MmLlHhVvCcSsQqTtAaZz").contains(c))
                    return error(QStringLiteral("unknown command"));
                command = c;
                ++i;
                // Z takes no numbers, so the loop continues at once. Numbers that follow Z without
                // a new letter are rejected below.
                if (command.toUpper() == 'Z') {
                    close();
                    continue;
                }
            } else if (command.isNull() || command.toUpper() == 'Z') {
                return error(QStringLiteral("a command was expected"));
            } else if (command == 'M') {
                // The letter's case is kept, so pairs after "m" stay relative.
                command = 'L'; // further pairs after a move are lines
            } else if (command == 'm') {
                command = 'l';
            }
            // Parsing stops at the first fault; the points written before it stay in the output.
            if (!segment(command)) return error(QStringLiteral("a number was expected"));
        }
    }

private:
    QString error(const QString &what) const
    {
        // i is where reading stopped; the message shows it counted from 1.
        return QStringLiteral("Invalid path data at position %1: %2").arg(i + 1).arg(what);
    }

    void skipSeparators()
    {
        while (i < s.size() && (s.at(i).isSpace() || s.at(i) == ',')) ++i;
    }

    bool number(double &v)
    {
        skipSeparators();
        const qsizetype start = i;
        // An optional sign, integer digits, then an optional fraction. ".5" and "5." are accepted;
        // "." alone has no digits and fails.
        if (i < s.size() && (s.at(i) == '+' || s.at(i) == '-')) ++i;
        qsizetype digits = 0;
        while (i < s.size() && s.at(i).isDigit()) ++i, ++digits;
        if (i < s.size() && s.at(i) == '.') {
            ++i;
            while (i < s.size() && s.at(i).isDigit()) ++i, ++digits;
        }
        if (digits == 0) {
            // Rewinds to the start of the token, after the separators, so an error message points
            // at the token.
            i = start;
            return false;
        }
        // An exponent only when digits follow, so "2e" keeps "e" for the next token.
        if (i < s.size() && (s.at(i) == 'e' || s.at(i) == 'E')) {
            qsizetype j = i + 1;
            if (j < s.size() && (s.at(j) == '+' || s.at(j) == '-')) ++j;
            if (j < s.size() && s.at(j).isDigit()) {
                i = j;
                while (i < s.size() && s.at(i).isDigit()) ++i;
            }
        }
        QByteArray latin = s.mid(start, i - start).toLatin1();
        // std::from_chars rejects a leading plus sign, so it is removed first.
        if (latin.startsWith('+')) latin.remove(0, 1);
        auto res = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
        if (res.ec == std::errc::result_out_of_range)
            v = 0; // a subnormal or huge number: treat as 0
        else if (res.ec != std::errc() || !std::isfinite(v))
            return false;
        return true;
    }

    // Arc flags are single digits and may stand without separators ("a5,5 0 011,1").
    bool flag(bool &f)
    {
        skipSeparators();
        if (i < s.size() && (s.at(i) == '0' || s.at(i) == '1')) {
            // Only one character is read, so "011" gives large = 0 and sweep = 1, and leaves "1"
            // for the point's x.
            f = s.at(i++) == '1';
            return true;
        }
        return false;
    }

    bool point(QPointF &p, bool relative)
    {
        double x = 0, y = 0;
        if (!number(x) || !number(y)) return false;
        // Relative points are offsets from cur, the end of the previous segment. In a relative C,
        // all three points are offsets from that same point.
        p = relative ? cur + QPointF(x, y) : QPointF(x, y);
        return true;
    }

    void moveTo(const QPointF &p)
    {
        out.MoveTo(p);
        // start remembers the subpath's first point, for Z.
        cur = start = p;
    }
    void lineTo(const QPointF &p)
    {
        ensureStarted();
        out.LineTo(p);
        cur = p;
    }
    void cubicTo(const QPointF &c1, const QPointF &c2, const QPointF &p)
    {
        ensureStarted();
        out.CurveTo(c1, c2, p);
        cur = p;
    }
    void close()
    {
        // A Z with nothing drawn adds no Close point, but still returns cur to start.
        if (!out.IsEmpty()) out.ClosePath();
        cur = start;
        // After Z, S and T have no previous control to reflect.
        lastCubic = lastQuad = false;
    }
    // Drawing without a preceding move starts at the current point.
    void ensureStarted()
    {
        // After a close, cur equals the subpath's start, so drawing that follows Z begins a new
        // subpath there.
        if (out.IsEmpty() || out.Points().last().Kind == TPathPointKind::Close) {
            out.MoveTo(cur);
            start = cur;
        }
    }

    bool segment(QChar command)
    {
        const bool rel = command.isLower();
        const QChar c = command.toUpper();
        bool cubic = false, quad = false;
        QPointF p, c1, c2;
        switch (c.unicode()) {
        case 'M':
            if (!point(p, rel)) return false;
            moveTo(p);
            break;
        case 'L':
            if (!point(p, rel)) return false;
            lineTo(p);
            break;
        case 'H': {
            double x = 0;
            if (!number(x)) return false;
            // H and V keep the other coordinate of cur.
            lineTo(QPointF(rel ? cur.x() + x : x, cur.y()));
            break;
        }
        case 'V': {
            double y = 0;
            if (!number(y)) return false;
            lineTo(QPointF(cur.x(), rel ? cur.y() + y : y));
            break;
        }
        case 'C':
            if (!point(c1, rel) || !point(c2, rel) || !point(p, rel)) return false;
            cubicTo(c1, c2, p);
            lastControl = c2;
            cubic = true;
            break;
        case 'S':
            // Reflects the previous second control about cur: lastControl (1,1) with cur (2,2)
            // gives c1 (3,3). Without a directly preceding C or S, c1 is cur.
            c1 = lastCubic ? 2 * cur - lastControl : cur;
            if (!point(c2, rel) || !point(p, rel)) return false;
            cubicTo(c1, c2, p);
            lastControl = c2;
            cubic = true;
            break;
        case 'Q':
            if (!point(c1, rel) || !point(p, rel)) return false;
            quadTo(c1, p);
            quad = true;
            break;
        case 'T':
            // The same reflection, applied to the previous quadratic control.
            c1 = lastQuad ? 2 * cur - lastControl : cur;
            if (!point(p, rel)) return false;
            quadTo(c1, p);
            quad = true;
            break;
        case 'A': {
            double rx = 0, ry = 0, angle = 0;
            bool large = false, sweep = false;
            if (!number(rx) || !number(ry) || !number(angle) || !flag(large) || !flag(sweep) || !point(p, rel))
                return false;
            arcTo(rx, ry, angle, large, sweep, p);
            break;
        }
        }
        // Every other command clears these flags, so a reflection applies only right after a
        // segment of its own kind.
        lastCubic = cubic;
        lastQuad = quad;
        return true;
    }

    void quadTo(const QPointF &q, const QPointF &p)
    {
        const QPointF from = cur;
        // Degree elevation: each cubic control lies two thirds of the way from an end toward the
        // quadratic control. From (0,0) with q (3,3) and p (6,0), this gives controls (2,2) and
        // (4,2).
        cubicTo(from + 2.0 / 3.0 * (q - from), p + 2.0 / 3.0 * (q - p), p);
        // The quadratic control, not the cubic ones, is what T reflects next.
        lastControl = q;
    }

    // Endpoint to centre parameterization with the radius correction of SVG 1.1
    // appendix F.6, then cubic curves of at most 90 degrees each.
    void arcTo(double rx, double ry, double angleDeg, bool large, bool sweep, const QPointF &p)
    {
        const QPointF p0 = cur;
        if (p0 == p) return; // an arc to its own start draws nothing
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        // A zero radius makes the arc a straight line.
        if (rx == 0 || ry == 0) {
            lineTo(p);
            return;
        }
        const double phi = angleDeg * M_PI / 180.0;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        // Half the chord, rotated by -phi into the ellipse's own axes, gives (x1, y1).
        const double dx = (p0.x() - p.x()) / 2, dy = (p0.y() - p.y()) / 2;
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        // lambda > 1 means the radii cannot reach the end point. Scaling both by sqrt(lambda)
        // makes the ellipse just fit. Example: from (0,0) to (10,0) with radii 1, x1 = -5 and
        // lambda = 25, so the radii become 5 and the arc is a semicircle centred on the midpoint.
        if (lambda > 1) {
            const double k = std::sqrt(lambda);
            rx *= k;
            ry *= k;
        }
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After scaling, rounding can push num slightly below 0; clamping keeps the root real. den
        // is 0 only when x1 and y1 are both 0.
        double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
        // The flags choose which of the two possible centres is used.
        if (large == sweep) coef = -coef;
        const double cx1 = coef * rx * y1 / ry;
        const double cy1 = -coef * ry * x1 / rx;
        // Rotates the centre back by phi and shifts it to the chord's midpoint.
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (p0.x() + p.x()) / 2;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (p0.y() + p.y()) / 2;
        auto angleOf = [](double ux, double uy, double vx, double vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        const double theta1 = angleOf(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
        double delta = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
        // Sweep 0 needs a negative angle and sweep 1 a positive one; a full turn is added or
        // removed to get there.
        if (!sweep && delta > 0)
            delta -= 2 * M_PI;
        else if (sweep && delta < 0)
            delta += 2 * M_PI;

        // A half ellipse (delta = pi) gives 2 segments and 3pi/2 gives 3. The 1e-9 keeps an exact
        // quarter turn from becoming two segments.
        const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
        const double step = delta / segments;
        // The tangent length factor of a cubic that approximates an arc; for a quarter turn it is
        // about 0.5523.
        const double t = 4.0 / 3.0 * std::tan(step / 4);
        auto onEllipse = [&](double a) {
            const double x = rx * std::cos(a), y = ry * std::sin(a);
            return QPointF(cx + cosPhi * x - sinPhi * y, cy + sinPhi * x + cosPhi * y);
        };
        auto derivative = [&](double a) {
            const double x = -rx * std::sin(a), y = ry * std::cos(a);
            return QPointF(cosPhi * x - sinPhi * y, sinPhi * x + cosPhi * y);
        };
        double a = theta1;
        for (int k = 0; k < segments; ++k) {
            const double b = a + step;
            const QPointF from = onEllipse(a);
            // The last end point is the given one exactly, so rounding never opens a gap.
            const QPointF to = k + 1 == segments ? p : onEllipse(b);
            // The controls lie along the ellipse's tangents at both ends, scaled by t.
            cubicTo(from + t * derivative(a), to - t * derivative(b), to);
            a = b;
        }
    }

    const QString &s;
    TPathData &out;
    qsizetype i = 0;
    // cur is the end of the last segment, start is the subpath's first point, and lastControl is
    // the control that S and T reflect.
    QPointF cur, start, lastControl;
    bool lastCubic = false, lastQuad = false;
};

} // namespace

void TPathData::Assign(const TPersistent *Source)
{
    if (auto *d = qobject_cast<const TPathData *>(Source)) {
        // Assigning a path to itself returns without signalling.
        if (d == this) return;
        FPoints = d->FPoints;
        // Copied points carry no parse fault, so any stored error is cleared.
        FLastError.clear();
        NotifyParentOfChange();
        Q_EMIT Changed();
        return;
    }
    // Other sources are left to the base class.
    TPersistent::Assign(Source);
}

QString TPathData::Data() const
{
    // Built in one buffer: every saved tooltip writes its outline.
    QByteArray out;
    // A rough size guess; the buffer grows if the guess is short.
    out.reserve(FPoints.size() * 56);
    const auto point = [&](char Command, const QPointF &P) {
        if (Command) out += Command;
        appendPathNumber(out, P.x());
        out += ',';
        appendPathNumber(out, P.y());
    };
    for (const TPathPoint &p : FPoints) {
        // Commands are separated by spaces, and each point's coordinates by a comma. A cubic
        // writes "C1.000,2.000 3.000,4.000 5.000,6.000".
        if (!out.isEmpty()) out += ' ';
        switch (p.Kind) {
        case TPathPointKind::MoveTo: point('M', p.Point); break;
        case TPathPointKind::LineTo: point('L', p.Point); break;
        case TPathPointKind::CurveTo:
            point('C', p.Control1);
            out += ' ';
            point(0, p.Control2);
            out += ' ';
            point(0, p.Point);
            break;
        // A Close writes only Z; its stored point is not written.
        case TPathPointKind::Close: out += 'Z'; break;
        }
    }
    return QString::fromLatin1(out);
}

void TPathData::SetData(const QString &Text)
{
    // Every tooltip of a kind has the same outlines: their points are parsed once and
    // shared (a path that is changed afterwards gets its own copy).
    struct TParsed
    {
        QList<TPathPoint> Points;
        QString Error;
    };
    // thread_local gives each thread its own cache, so threads never share it.
    thread_local QHash<QString, TParsed> parsed;
    // Texts longer than 8K characters are not cached. When 256 texts are held, the whole cache is
    // emptied before the next insert.
    constexpr qsizetype MaxCachedText = 8 * 1024, MaxCachedTexts = 256;
    {
        // Blocks Changed while the parser appends point by point; a single Changed follows below.
        const QSignalBlocker block(this);
        const auto it = parsed.constFind(Text);
        if (it != parsed.constEnd()) {
            // Failed parses are cached as well, so the same faulty text gives the same error and
            // the same partial points again.
            FPoints = it->Points;
            FLastError = it->Error;
        } else {
            // The parser appends to FPoints, so the list must start empty.
            FPoints.clear();
            TPathParser parser(Text, *this);
            FLastError = parser.Run();
            if (Text.size() <= MaxCachedText) {
                if (parsed.size() >= MaxCachedTexts) parsed.clear();
                parsed.insert(Text, {FPoints, FLastError});
            }
        }
    }
    // Emitted after every call, even when the text failed to parse.
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPathData::CheckData(const QString &Text)
{
    // Parses into a temporary path, so checking changes nothing here. A fault is thrown as
    // EConvertError carrying the parser's message.
    TPathData probe;
    TPathParser parser(Text, probe);
    const QString error = parser.Run();
    if (!error.isEmpty()) throw EConvertError(error);
}

void TPathData::Clear()
{
    // Clearing an empty path emits nothing.
    if (FPoints.isEmpty()) return;
    FPoints.clear();
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPathData::MoveTo(const QPointF &P)
{
    FPoints.append({TPathPointKind::MoveTo, P, {}, {}});
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPathData::LineTo(const QPointF &P)
{
    FPoints.append({TPathPointKind::LineTo, P, {}, {}});
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPathData::CurveTo(const QPointF &C1, const QPointF &C2, const QPointF &P)
{
    FPoints.append({TPathPointKind::CurveTo, P, C1, C2});
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPathData::ClosePath()
{
    // The close returns to the start of the current subpath.
    QPointF start;
    // Walks back to the last MoveTo; without one, the Close point stays at (0,0).
    for (auto it = FPoints.crbegin(); it != FPoints.crend(); ++it)
        if (it->Kind == TPathPointKind::MoveTo) {
            start = it->Point;
            break;
        }
    FPoints.append({TPathPointKind::Close, start, {}, {}});
    NotifyParentOfChange();
    Q_EMIT Changed();
}

QPainterPath TPathData::ToPainterPath() const
{
    QPainterPath path;
    for (const TPathPoint &p : FPoints) {
        switch (p.Kind) {
        case TPathPointKind::MoveTo: path.moveTo(p.Point); break;
        case TPathPointKind::LineTo: path.lineTo(p.Point); break;
        case TPathPointKind::CurveTo: path.cubicTo(p.Control1, p.Control2, p.Point); break;
        case TPathPointKind::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

QRectF TPathData::GetBounds() const { return ToPainterPath().boundingRect(); }

void TPathData::Translate(qreal Dx, qreal Dy)
{
    for (TPathPoint &p : FPoints) {
        // All three fields shift, so the unused controls of move and line points shift with them;
        // Data and ToPainterPath ignore those fields.
        p.Point += QPointF(Dx, Dy);
        p.Control1 += QPointF(Dx, Dy);
        p.Control2 += QPointF(Dx, Dy);
    }
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPathData::Scale(qreal Sx, qreal Sy)
{
    for (TPathPoint &p : FPoints) {
        // Scales about the origin, which is why FitToRect first moves the bounds there.
        p.Point = QPointF(p.Point.x() * Sx, p.Point.y() * Sy);
        p.Control1 = QPointF(p.Control1.x() * Sx, p.Control1.y() * Sy);
        p.Control2 = QPointF(p.Control2.x() * Sx, p.Control2.y() * Sy);
    }
    NotifyParentOfChange();
    Q_EMIT Changed();
}

bool TPathData::FitToRect(const QRectF &Rect)
{
    const QRectF b = GetBounds();
    // A path with zero width or height, such as one horizontal line, cannot be fitted; it is left
    // unchanged and false is returned.
    if (FPoints.isEmpty() || b.width() <= 0 || b.height() <= 0) return false;
    {
        // Blocks the three intermediate Changed signals. Example: bounds (10,10) 20x40 into (0,0)
        // 100x100: shift by (-10,-10), scale by 5 and 2.5, then shift by (0,0).
        const QSignalBlocker block(this);
        Translate(-b.left(), -b.top());
        Scale(Rect.width() / b.width(), Rect.height() / b.height());
        Translate(Rect.left(), Rect.top());
    }
    NotifyParentOfChange();
    Q_EMIT Changed();
    return true;
}
