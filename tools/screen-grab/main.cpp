// veltora-screen-grab [--crop WxH+X+Y] [--width N] [--from FILE] OUT.png
// Takes the root window of $DISPLAY (or FILE), crops it, scales it down to at most N
// pixels wide and writes a PNG. The pictures in docs/ and the help pages are made with it.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

#include <cstdio>

namespace {
// Prints the message on stderr and gives exit status 1 for main to return.
int fail(const QString &Message)
{
    std::fprintf(stderr, "veltora-screen-grab: %s\n", qPrintable(Message));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the screen, or part of it, into a PNG file."));
    parser.addHelpOption();
    const QCommandLineOption crop(QStringLiteral("crop"), QStringLiteral("The part WxH+X+Y to keep."),
                                  QStringLiteral("geometry"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Scale down to at most N pixels wide."),
                                   QStringLiteral("N"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Read FILE instead of the screen."),
                                  QStringLiteral("FILE"));
    parser.addOptions({crop, width, from});
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The PNG file to write."));
    // process() itself handles --help and unknown options, ending the program there.
    parser.process(app);
    if (parser.positionalArguments().size() != 1) return fail(QStringLiteral("name one output file"));

    QImage image;
    if (parser.isSet(from)) {
        if (!image.load(parser.value(from))) return fail(QStringLiteral("cannot read ") + parser.value(from));
    } else {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen) return fail(QStringLiteral("no screen"));
        // Window 0 asks for the whole screen.
        image = screen->grabWindow(0).toImage();
    }
    if (parser.isSet(crop)) {
        const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)$")).match(parser.value(crop));
        if (!m.hasMatch()) return fail(QStringLiteral("--crop takes WxH+X+Y"));
        const QRect part(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        // The crop is clipped to the image. For example, 100x50+-10+0 on an 800×600 image keeps
        // 90×50 at 0,0. A crop wholly outside the image leaves a null image, which is reported
        // below.
        image = image.copy(part & image.rect());
    }
    if (parser.isSet(width)) {
        // A non-numeric width gives 0, and the check then skips scaling. Images are only ever
        // scaled down, never up.
        const int most = parser.value(width).toInt();
        if (most > 0 && image.width() > most) image = image.scaledToWidth(most, Qt::SmoothTransformation);
    }
    if (image.isNull()) return fail(QStringLiteral("nothing to write"));
    // Converting to RGB32 drops any alpha before saving.
    image = image.convertToFormat(QImage::Format_RGB32);
    // Quality 0 asks the PNG writer for its strongest compression.
    if (!image.save(parser.positionalArguments().first(), "PNG", 0))
        return fail(QStringLiteral("cannot write ") + parser.positionalArguments().first());
    return 0;
}
