/*
 * Keeps every colour control in step with one colour. Each control's own change goes through
 * edited, which stores the colour with SetColor and then emits ColorEdited. SetColor rewrites all
 * the controls while BlockColorEvents is set, so the signals those writes raise return at once
 * instead of feeding back. The text box is parsed by StringToAlphaColor and is left as typed while
 * FTyping is set. TfrmSelectColor mirrors the panel's edits into SelectedColor, SelectColorDialog
 * runs it modally and copies the colour back on OK, and a static registration offers the dialog to
 * the inspector's colour rows.
 */
#include "editors/_VeltoraColorEditor.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioSpinBox.h"
#include "editors/ColorSelection.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"
#include "inspector/InspectorValues.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QSpinBox>

namespace {
// QColor::fromRgba reads Value as 0xAARRGGBB, the same layout the spin boxes assemble.
QColor toQColor(TAlphaColor C) { return QColor::fromRgba(C.Value); }

// A 16x12 swatch filled with the colour and outlined with the painter's default pen; the -1
// adjustment keeps the right and bottom edges of the outline inside the pixmap.
QIcon namedSwatch(const QColor &C)
{
    QPixmap pm(16, 12);
    pm.fill(C);
    // The temporary painter ends with this statement, so the outline is finished before the pixmap
    // becomes an icon.
    QPainter(&pm).drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}
} // namespace

QString AlphaColorToString(TAlphaColor Color)
{
    // Always eight zero-padded hex digits: 0xFF00FF00 gives "#FF00FF00" and 0x80 gives
    // "#00000080".
    return QStringLiteral("#%1").arg(Color.Value, 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToAlphaColor(const QString &Text, TAlphaColor &Color)
{
    const QString s = Text.trimmed();
    if (s.startsWith(QLatin1Char('#'))) {
        const QString digits = s.mid(1);
        bool ok = false;
        const quint32 v = digits.toUInt(&ok, 16);
        // ok is false for non-hex text or a value beyond 32 bits; digits with a sign are rejected
        // whatever toUInt makes of them.
        if (!ok || digits.contains(QLatin1Char('+')) || digits.contains(QLatin1Char('-'))) return false;
        // Only eight or six digits count: "#FF8000" becomes 0xFFFF8000 (forced opaque),
        // "#80FF8000" is kept as it is, and a short form such as "#F80" is refused.
        if (digits.size() == 8)
            Color = v;
        else if (digits.size() == 6)
            Color = v | 0xFF000000u;
        else
            return false;
        return true;
    }
    // Anything without "#" must be a colour name QColor knows; empty text is refused before it is
    // asked.
    if (s.isEmpty() || !QColor::isValidColorName(s)) return false;
    Color = QColor::fromString(s).rgba();
    return true;
}

TColorEditPanel::TColorEditPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorEditPanel"));
    ColorBox1 = NewNamed<QFrame>(this, "ColorBox1");
    ColorBox1->setFixedSize(40, 40);
    ColorPanel1 = NewNamed<TColorPlane>(this, "ColorPanel1");
    ColorPanel1->setMinimumSize(180, 150);
    auto *labelPredefined = NewNamed<QLabel>(this, "LabelPredefined", QStringLiteral("Predefined colors:"));
    ColorComboBox1 = NewNamed<QComboBox>(this, "ColorComboBox1");
    auto *labelColor = NewNamed<QLabel>(this, "LabelColor", QStringLiteral("Color:"));
    editColorValue = NewNamed<QLineEdit>(this, "editColorValue");
    auto *spins = new QGridLayout;
    // Four label and box rows; each label is named "Label" plus its box's name, such as
    // "LabelSpinBoxRed".
    const std::pair<const char *, const char *> spinNames[] = {
            {"SpinBoxRed", "R:"}, {"SpinBoxGreen", "G:"}, {"SpinBoxBlue", "B:"}, {"SpinBoxAlpha", "A:"}};
    // Pointers to the member fields, so the loop stores each new box in its field.
    QSpinBox **targets[] = {&SpinBoxRed, &SpinBoxGreen, &SpinBoxBlue, &SpinBoxAlpha};
    for (int i = 0; i < 4; ++i) {
        auto *label = NewNamed<QLabel>(this, (QByteArray("Label") + spinNames[i].first).constData(),
                                       QLatin1String(spinNames[i].second));
        QSpinBox *box = NewNamed<TStudioSpinBox>(this, spinNames[i].first);
        box->setRange(0, 255);
        *targets[i] = box;
        spins->addWidget(label, i, 0);
        spins->addWidget(box, i, 1);
        // Any box's change rebuilds the colour from all four: A=255, R=16, G=32, B=48 gives
        // 0xFF102030.
        connect(box, &QSpinBox::valueChanged, this, [this] {
            edited((quint32(SpinBoxAlpha->value()) << 24) | (quint32(SpinBoxRed->value()) << 16) |
                   (quint32(SpinBoxGreen->value()) << 8) | quint32(SpinBoxBlue->value()));
        });
    }
    // The stretch below the fourth row keeps the boxes at the top beside the plane.
    spins->setRowStretch(4, 1);
    FrameScreenColorPicker1 = new TFrameScreenColorPicker(this);
    auto *top = HBox(nullptr, {ColorPanel1}, 0);
    top->addLayout(spins);
    VBox(this,
         {top, labelPredefined, HBox(nullptr, {ColorComboBox1, ColorBox1}, 0), labelColor,
          HBox(nullptr, {editColorValue, FrameScreenColorPicker1}, 0)},
         0);

    connect(ColorPanel1, &TColorPlane::Changed, this, [this] { edited(ColorPanel1->Color()); });
    // A name that does not parse, such as the empty text of no selection, changes nothing.
    connect(ColorComboBox1, &QComboBox::currentTextChanged, this, [this](const QString &Name) {
        TAlphaColor c;
        if (StringToAlphaColor(Name, c)) edited(c);
    });
    connect(editColorValue, &QLineEdit::textEdited, this, [this](const QString &Text) {
        TAlphaColor c;
        // A text that names no colour is left as typed and changes nothing; one that
        // does is not rewritten while it is typed.
        if (!StringToAlphaColor(Text, c)) return;
        // FTyping keeps SetColor from rewriting the text box during this edit; the guard clears it
        // again however edited returns.
        FTyping = true;
        const auto typed = qScopeGuard([this] { FTyping = false; });
        edited(c);
    });
}

void TColorEditPanel::showEvent(QShowEvent *Event)
{
    // Colour names are not translated, so the list is filled only once the form's
    // texts are in place.
    if (ColorComboBox1->count() == 0) {
        // Blocked so that adding the names and clearing the selection raise no currentTextChanged
        // that would replace the colour.
        const QSignalBlocker block(ColorComboBox1);
        for (const QString &name : QColor::colorNames())
            ColorComboBox1->addItem(namedSwatch(QColor::fromString(name)), name);
        // Starts with no entry chosen, so the first name is not taken as an edit.
        ColorComboBox1->setCurrentIndex(-1);
    }
    QWidget::showEvent(Event);
}

void TColorEditPanel::edited(TAlphaColor Color)
{
    // Returns while SetColor is writing the controls, whose own signals lead back here.
    if (BlockColorEvents) return;
    SetColor(Color);
    Q_EMIT ColorEdited(Color);
}

void TColorEditPanel::SetColor(TAlphaColor Color)
{
    // Set for the whole write and reset by the scope guard on exit, so no control's change signal
    // counts as an edit.
    BlockColorEvents = true;
    const auto unblock = qScopeGuard([this] { BlockColorEvents = false; });
    FColor = Color;
    if (!FTyping) editColorValue->setText(AlphaColorToString(Color));
    // HexArgb gives "#AARRGGBB", so the swatch also shows the alpha.
    ColorBox1->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #646464;")
                                     .arg(toQColor(Color).name(QColor::HexArgb)));
    ColorPanel1->SetColor(Color);
    SpinBoxRed->setValue(qRed(Color.Value));
    SpinBoxGreen->setValue(qGreen(Color.Value));
    SpinBoxBlue->setValue(qBlue(Color.Value));
    SpinBoxAlpha->setValue(qAlpha(Color.Value));
}

TfrmSelectColor::TfrmSelectColor(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Select color"));
    ColorEditPanel = new TColorEditPanel(LayoutClient);
    // Names this dialog and its SelectedColor property, declared as a Q_PROPERTY, to the screen
    // colour picker.
    ColorEditPanel->FrameScreenColorPicker1->ColorPropertyOwner = this;
    ColorEditPanel->FrameScreenColorPicker1->ColorPropertyName = QStringLiteral("SelectedColor");
    VBox(LayoutClient, {ColorEditPanel}, 0);
    // Panel edits update FSelectedColor; SetSelectedColor then writes the panel again with the
    // same colour.
    connect(ColorEditPanel, &TColorEditPanel::ColorEdited, this, &TfrmSelectColor::SetSelectedColor);
    resize(320, 324);
    LoadDialogTranslations(false);
}

void TfrmSelectColor::SetSelectedColor(TAlphaColor Color)
{
    FSelectedColor = Color;
    ColorEditPanel->SetColor(Color);
}

bool SelectColorDialog(TAlphaColor &Color, QWidget *Form)
{
    bool accepted = false;
    {
        TfrmSelectColor dialog(Form);
        dialog.SetSelectedColor(Color);
        if (ExecuteStudioDialog(&dialog) == TfrmVLDialogTemplate::mrOK) {
            Color = dialog.SelectedColor();
            accepted = true;
        }
    }
    if (Form) {
        Form->raise();
        Form->activateWindow();
    }
    return accepted;
}

namespace {
// The inspector's colour rows edit their value (unsigned decimal text) here.
const bool registeredWithInspector = [] {
    RegisterPropertyDialog(PropertyDialogKeys::Color, [](TPropertyDialogRequest &R) {
        // Text that is not a number gives 0.
        TAlphaColor c = R.Text.toUInt();
        if (!SelectColorDialog(c, R.Parent ? R.Parent->window() : nullptr)) return false;
        // The chosen colour goes back as unsigned decimal text, the form it was read in.
        R.Text = QString::number(c.Value);
        return true;
    });
    return true;
}();
} // namespace
