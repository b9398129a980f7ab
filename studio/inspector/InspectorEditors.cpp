/*
 * Provides the inspector's in-place value editors. TInspectorValidator checks typed text by the
 * property's kind, and its fixup clamps an integer that is out of range to the nearest limit.
 * TIntBuiltInEditor is the line edit used for text, integer, float and char rows: it writes
 * through the context on each keystroke that yields acceptable text, and on Enter or focus loss it
 * clamps the text or restores the stored value. CreateInspectorEditor builds one widget per editor
 * kind. The dialog-backed kinds share dialogButton and runRowDialog, which look up a dialog
 * registered for a key and pass an accepted request to a callback. Each callback then writes
 * through C.Write, which reports whether the value was taken, or only signals C.Written.
 */
#include "inspector/InspectorEditors.h"

#include "app/StudioIcons.h"
#include "common/qvPlatformExtensions.h"
#include "controls/Brush.h"
#include "rtl/Classes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>

#include <limits>

// The property description is kept in the validator, so every check uses the row's kind and flags.
TInspectorValidator::TInspectorValidator(const TPropInfo &Prop, QObject *Parent) : QValidator(Parent), FProp(Prop) {}

QValidator::State TInspectorValidator::validate(QString &Input, int &) const
{
    switch (FProp.Kind) {
    case TTypeKind::tkInteger: {
        // Only an optional minus followed by digits can be typed, so "", "-" and "12" all pass
        // this check.
        static const QRegularExpression typing(QStringLiteral("^-?[0-9]*$"));
        if (!typing.match(Input).hasMatch()) return Invalid;
        // InspectorStoredText returning true means the property's converter takes the text as it
        // stands.
        if (InspectorStoredText(FProp, Input)) return Acceptable;
        // "" and "-" are on their way; digits past the type's range are kept while
        // typing and clamped to its limit when the editor is left (fixup). A sign the
        // property cannot take is refused.
        if (Input.size() <= 1) return Intermediate;
        // On an unsigned or colour property "-5" is refused; "99999999999" on a signed int is
        // Intermediate and is clamped later by fixup.
        return Input.startsWith(QLatin1Char('-')) && (FProp.IsUnsigned || FProp.IsColor) ? Invalid : Intermediate;
    }
    case TTypeKind::tkFloat: {
        // Partial forms such as "1,", "2e" or "1.5e-" pass and stay Intermediate until the
        // converter takes them.
        static const QRegularExpression typing(QStringLiteral("^-?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]*)?$"));
        if (!typing.match(Input).hasMatch()) return Invalid;
        return InspectorStoredText(FProp, Input) ? Acceptable : Intermediate;
    }
    case TTypeKind::tkChar:
    // A character row takes exactly one character: empty waits, and a second character is refused.
    case TTypeKind::tkWChar: return Input.size() > 1 ? Invalid : Input.isEmpty() ? Intermediate : Acceptable;
    // Other kinds are not checked while typing.
    default: return Acceptable;
    }
}

void TInspectorValidator::fixup(QString &Input) const
{
    if (FProp.Kind != TTypeKind::tkInteger) return;
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    // An empty or sign-only text is left for showStored to replace with the stored value.
    if (!digits.match(Input).hasMatch()) return;
    const qint64 low = FProp.IsUnsigned || FProp.IsColor ? 0 : std::numeric_limits<qint32>::min();
    // Signed rows span the 32-bit signed range, unsigned rows 0 to the signed maximum, and colour
    // rows 0 to 4294967295.
    const qint64 high = FProp.IsColor ? std::numeric_limits<quint32>::max() : std::numeric_limits<qint32>::max();
    // Past every limit once there are more digits than any limit has.
    const bool negative = Input.startsWith(QLatin1Char('-'));
    bool ok = false;
    const qint64 v = Input.toLongLong(&ok);
    // toLongLong fails past the 64-bit range, and the sign then picks the limit: "-7" on an
    // unsigned row gives "0", and 25 digits on a colour row give "4294967295".
    Input = QString::number(!ok ? (negative ? low : high) : qBound(low, v, high));
}

namespace {
bool isTextKind(TTypeKind Kind)
{
    return Kind == TTypeKind::tkString || Kind == TTypeKind::tkLString || Kind == TTypeKind::tkWString ||
           Kind == TTypeKind::tkUString || Kind == TTypeKind::tkChar || Kind == TTypeKind::tkWChar;
}
} // namespace

TIntBuiltInEditor::TIntBuiltInEditor(const TInspectorEditorContext &Context, QWidget *Parent)
    : QWidget(Parent), FContext(Context)
{
    setObjectName(QStringLiteral("IntBuiltInEditor"));
    setAutoFillBackground(true);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("IntBuiltInEditorEdit"));
    Edit->setFrame(false);
    // The validator is parented to the line edit and is deleted with it.
    Edit->setValidator(new TInspectorValidator(Context.Prop, Edit));
    Edit->setText(Context.ValueText);
    // The filter catches Enter and focus loss on the line edit (see eventFilter).
    Edit->installEventFilter(this);
    EditBtn = new QToolButton(this);
    EditBtn->setObjectName(QStringLiteral("IntBuiltInEditorEditBtn"));
    EditBtn->setText(QStringLiteral("..."));
    // A square button, one row high.
    EditBtn->setFixedSize(Context.RowHeight, Context.RowHeight);
    FShowEditBtn = isTextKind(Context.Prop.Kind);
    EditBtn->setVisible(FShowEditBtn);
    // The text dialogs come later; until one is registered the button opens nothing.
    EditBtn->setEnabled(bool(FindPropertyDialog(TextDialogKeyFor(Context.Prop.Name), Context.Prop.Name)));
    FRichText = IsRichTextProperty(Context.Prop);
    if (FRichText) {
        // Rich text is shown read-only as display text; it can be changed only through the dialog.
        Edit->setReadOnly(true);
        Edit->setText(InspectorValueText(Context.Owner, Context.Prop));
    }
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(Edit, 1);
    box->addWidget(EditBtn);
    // Focusing the editor puts the focus in the line edit.
    setFocusProxy(Edit);
    // textEdited fires only for user edits, not for setText, so showing a stored or clamped value
    // does not write it again.
    connect(Edit, &QLineEdit::textEdited, this, &TIntBuiltInEditor::IntEditorChangeTracking);
    connect(EditBtn, &QToolButton::clicked, this, &TIntBuiltInEditor::EditBtnClick);
}

void TIntBuiltInEditor::IntEditorChangeTracking(const QString &Text)
{
    // Only text the converter takes is written; the rest waits for more typing and is
    // replaced by the stored value when the editor is left.
    if (Edit->hasAcceptableInput()) FContext.Write(Text);
}

void TIntBuiltInEditor::showStored()
{
    // Acceptable text was already written while typing, and rich text is never edited in place.
    if (FRichText || Edit->hasAcceptableInput()) return;
    // A number typed past the property's range is written as its limit.
    QString clamped = Edit->text();
    Edit->validator()->fixup(clamped);
    // For example, "3000000000" on a signed int becomes "2147483647" and is written; when clamping
    // changes nothing, or the converter still refuses the result, the stored value is shown
    // instead.
    if (clamped != Edit->text() && InspectorStoredText(FContext.Prop, clamped)) {
        Edit->setText(clamped);
        FContext.Write(clamped);
        return;
    }
    Edit->setText(InspectorValueText(FContext.Owner, FContext.Prop));
}

void TIntBuiltInEditor::EditBtnClick()
{
    const TPropertyDialog dialog = FindPropertyDialog(TextDialogKeyFor(FContext.Prop.Name), FContext.Prop.Name);
    if (!dialog) return;
    TPropertyDialogRequest request;
    request.Parent = this;
    request.Owner = FContext.Owner;
    request.Prop = FContext.Prop;
    // %s in the caption becomes the property name.
    request.Caption = QString(FContext.TextDialogCaption).replace(QStringLiteral("%s"), FContext.Prop.Name);
    // Rich text goes to the dialog as the raw property text, not as the display text in the line
    // edit.
    request.Text = FRichText ? GetPropText(FContext.Owner, FContext.Prop) : Edit->text();
    // A cancelled dialog changes nothing.
    if (!dialog(request)) return;
    if (FRichText) {
        FContext.Write(request.Text);
        Edit->setText(InspectorValueText(FContext.Owner, FContext.Prop));
        return;
    }
    Edit->setText(request.Text);
    IntEditorChangeTracking(request.Text);
    // The dialog's text is treated like typing followed by leaving the editor: written if
    // acceptable, otherwise clamped or replaced by the stored value.
    showStored();
}

bool TIntBuiltInEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Edit && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ctrl+Enter opens the text dialog, but only on text-kind rows that show the button.
            if (key->modifiers() == Qt::ControlModifier && FShowEditBtn) {
                EditBtnClick();
                return true;
            }
            // Plain Enter and keypad Enter commit the text, hand focus back to the tree and
            // consume the key.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                showStored();
                Q_EMIT ReturnToTree();
                return true;
            }
        }
    } else if (Watched == Edit && Event->type() == QEvent::FocusOut) {
        // Focus loss commits the text too, but the event is not consumed.
        showStored();
    }
    return QWidget::eventFilter(Watched, Event);
}

QString OpacityLabelText(double Value)
{
    // Two decimals with trailing zeros cut: 0.50 gives "0.5", 1.00 gives "1", and 0.25 stays
    // "0.25", using the locale's decimal point.
    QString s = QLocale().toString(Value, 'f', 2);
    const QString point = QLocale().decimalPoint();
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        // The point is cut by its length, since decimalPoint returns a string.
        if (s.endsWith(point)) s.chop(point.size());
    }
    return s;
}

namespace {
QPixmap swatch(const QSize &Size, const std::function<void(QPainter &, const QRectF &)> &Fill)
{
    QPixmap pm(Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The half-pixel offset puts the 1-pixel border on whole pixels inside the pixmap.
    const QRectF r(0.5, 0.5, Size.width() - 1, Size.height() - 1);
    Fill(p, r);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    return pm;
}

// Runs the dialog registered for Key on the row's property; true when it accepted.
bool runRowDialog(const QString &Key, const TInspectorEditorContext &C, QWidget *Parent,
                  TPropertyDialogRequest &Request)
{
    const TPropertyDialog dialog = FindPropertyDialog(Key, C.Prop.Name);
    if (!dialog) return false;
    Request.Parent = Parent;
    Request.Owner = C.Owner;
    Request.Prop = C.Prop;
    // Only the path-data dialog puts the row text into its caption through %s; the others use the
    // row text as the caption.
    Request.Caption = Key == PropertyDialogKeys::PathData
                              ? QString(C.PathDataDialogCaption).replace(QStringLiteral("%s"), C.RowText)
                              : C.RowText;
    // The value as stored now: an earlier dialog on this row may have changed it.
    Request.Text = InspectorValueText(C.Owner, C.Prop);
    return dialog(Request);
}

QPixmap colourSwatch(const TInspectorEditorContext &C)
{
    // The ordinal value is read as a 32-bit ARGB colour.
    const QColor colour = QColor::fromRgba(quint32(GetOrdProp(C.Owner, C.Prop)));
    return swatch(QSize(40, 12), [colour](QPainter &p, const QRectF &r) { p.fillRect(r, colour); });
}

// A button filling the cell that opens the dialog of Key; disabled while no dialog
// is registered for it.
QPushButton *dialogButton(const QString &Key, const TInspectorEditorContext &C, const QString &Text, QWidget *Parent,
                          const std::function<void(TPropertyDialogRequest &)> &Accepted)
{
    auto *button = new QPushButton(Text, Parent);
    button->setObjectName(QStringLiteral("InspectorDialogButton"));
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    // Whether a dialog is registered is checked once, when the button is built.
    button->setEnabled(bool(FindPropertyDialog(Key, C.Prop.Name)));
    // The context, key and callback are captured by value, because the slot outlives this call.
    QObject::connect(button, &QPushButton::clicked, button, [Key, C, button, Accepted] {
        TPropertyDialogRequest request;
        // The guard is taken before the dialog runs and becomes null if the button is deleted
        // meanwhile.
        const QPointer<QPushButton> alive(button);
        if (!runRowDialog(Key, C, button, request)) return;
        // The row may have been rebuilt while the dialog ran, its editor with it.
        request.Parent = alive.data();
        Accepted(request);
    });
    return button;
}
} // namespace

QWidget *CreateInspectorEditor(TInspectorEditorKind Kind, const TInspectorEditorContext &C, QWidget *Parent)
{
    using K = TInspectorEditorKind;
    switch (Kind) {
    case K::None: return nullptr;
    case K::Text:
    case K::Integer:
    case K::Float:
    // One line-edit editor serves four kinds; its validator and dialog button adapt to the
    // property.
    case K::Char: return new TIntBuiltInEditor(C, Parent);
    case K::Check: {
        auto *check = new QCheckBox(Parent);
        check->setObjectName(QStringLiteral("InspectorCheckBox"));
        check->setAutoFillBackground(true);
        // Any non-zero ordinal counts as True.
        const bool on = GetOrdProp(C.Owner, C.Prop) != 0;
        check->setChecked(on);
        check->setText(on ? QStringLiteral("True") : QStringLiteral("False"));
        QObject::connect(check, &QCheckBox::toggled, check, [C, check](bool Checked) {
            const QString text = Checked ? QStringLiteral("True") : QStringLiteral("False");
            check->setText(text);
            // The value is written as the text "True" or "False".
            C.Write(text);
        });
        return check;
    }
    case K::EnumCombo:
    case K::FontFamily: {
        auto *combo = new QComboBox(Parent);
        combo->setObjectName(Kind == K::EnumCombo ? QStringLiteral("InspectorEnumCombo")
                                                  : QStringLiteral("InspectorFontFamilyCombo"));
        QStringList items;
        if (Kind == K::EnumCombo) {
            items = GetEnumMemberNames(C.Prop);
        } else {
            TStringList fonts;
            TPlatformExtensions::GetSystemFonts(&fonts);
            for (int i = 0; i < fonts.Count(); ++i) items << fonts[i];
            // A stored font that is not installed is put first in the list, so it can still be
            // shown as selected.
            if (!C.ValueText.isEmpty() && !items.contains(C.ValueText)) items.prepend(C.ValueText);
        }
        combo->addItems(items);
        // A value missing from the list gives index -1, and the combo then shows no selection.
        combo->setCurrentIndex(int(items.indexOf(C.ValueText)));
        // activated fires only on the user's choice, not on the setCurrentIndex above.
        QObject::connect(combo, &QComboBox::activated, combo, [C, combo](int Index) {
            if (Index >= 0) C.Write(combo->itemText(Index));
        });
        return combo;
    }
    case K::Opacity: {
        auto *panel = new QWidget(Parent);
        panel->setObjectName(QStringLiteral("InspectorOpacity"));
        panel->setAutoFillBackground(true);
        auto *label = new QLabel(panel);
        label->setObjectName(QStringLiteral("InspectorOpacityLabel"));
        auto *slider = new QSlider(Qt::Horizontal, panel);
        slider->setObjectName(QStringLiteral("InspectorOpacitySlider"));
        slider->setRange(0, 100);
        const double value = GetFloatProp(C.Owner, C.Prop);
        // Opacity 0 to 1 maps to the slider's 0 to 100, so 0.374 shows as 37.
        slider->setValue(qRound(value * 100));
        label->setText(OpacityLabelText(value));
        auto *box = new QHBoxLayout(panel);
        box->setContentsMargins(3, 0, 6, 0);
        box->addWidget(label);
        box->addWidget(slider, 1);
        const auto write = [C, label, slider] {
            const double v = slider->value() / 100.0;
            // The label changes only when the write is accepted, and the value is written with 7
            // significant digits.
            if (C.Write(FloatToStrG(v, 7))) label->setText(OpacityLabelText(v));
        };
        QObject::connect(slider, &QSlider::valueChanged, panel, write);
        // valueChanged covers dragging and the keyboard; the release writes the same value once
        // more.
        QObject::connect(slider, &QSlider::sliderReleased, panel, write);
        return panel;
    }
    case K::SetButton: {
        QPushButton *button =
                dialogButton(PropertyDialogKeys::Set, C, QStringLiteral("   ") + C.ValueText, Parent,
                             [C](TPropertyDialogRequest &R) {
                                 // Refused text leaves the button on the stored value.
                                 if (!C.Write(R.Text)) return;
                                 if (auto *b = qobject_cast<QPushButton *>(R.Parent))
                                     b->setText(QStringLiteral("   ") + InspectorValueText(C.Owner, C.Prop));
                             });
        button->setObjectName(QStringLiteral("InspectorSetButton"));
        // A long member list runs past a narrow value column: the "..." at the
        // right edge of the cell stays in reach whatever the width.
        auto *more = new QToolButton(button);
        more->setObjectName(QStringLiteral("InspectorSetEditButton"));
        more->setText(QStringLiteral("..."));
        more->setFixedSize(C.RowHeight, C.RowHeight);
        // The "..." follows the main button: disabled when no dialog is registered.
        more->setEnabled(button->isEnabled());
        auto *box = new QHBoxLayout(button);
        box->setContentsMargins(0, 0, 0, 0);
        box->addStretch(1);
        box->addWidget(more);
        // The "..." only forwards a click to the main button, so both open the same dialog.
        QObject::connect(more, &QToolButton::clicked, button, &QPushButton::click);
        return button;
    }
    case K::Color: {
        auto *button = dialogButton(PropertyDialogKeys::Color, C, QString(), Parent, [C](TPropertyDialogRequest &R) {
            if (!C.Write(R.Text)) return;
            // After an accepted write, the swatch is redrawn from the stored colour.
            if (auto *b = qobject_cast<QPushButton *>(R.Parent)) b->setIcon(colourSwatch(C));
        });
        button->setObjectName(QStringLiteral("InspectorColorButton"));
        button->setIconSize(QSize(40, 12));
        button->setIcon(colourSwatch(C));
        return button;
    }
    case K::Bitmap: {
        // The size text at the left and a drop-down button at the right that opens the
        // bitmap's popup (Clear, Load...).
        auto *panel = new QWidget(Parent);
        panel->setObjectName(QStringLiteral("InspectorBitmapPanel"));
        panel->setAutoFillBackground(true);
        auto *label = new QLabel(C.ValueText, panel);
        label->setObjectName(QStringLiteral("InspectorBitmapSize"));
        auto *button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("InspectorBitmapButton"));
        button->setArrowType(Qt::DownArrow);
        button->setFixedSize(C.RowHeight, C.RowHeight);
        // The drop-down works only while a bitmap dialog is registered.
        button->setEnabled(bool(FindPropertyDialog(PropertyDialogKeys::Bitmap, C.Prop.Name)));
        auto *box = new QHBoxLayout(panel);
        box->setContentsMargins(3, 0, 0, 0);
        box->setSpacing(0);
        box->addWidget(label, 1);
        box->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, panel, [C, button, label] {
            TPropertyDialogRequest request;
            if (!runRowDialog(PropertyDialogKeys::Bitmap, C, button, request)) return;
            // The size text is read back from the property after the dialog, and the change is
            // reported through Written.
            label->setText(InspectorValueText(C.Owner, C.Prop));
            C.Written();
        });
        return panel;
    }
    case K::MultiResBitmap:
    case K::Brush:
    case K::PathData: {
        const QString key = PropertyDialogKeyFor(Kind);
        // A brush row shows no text; its preview icon stands in for it.
        const QString text = Kind == K::Brush ? QString() : C.ModifyText;
        // The brush's preview, drawn from the brush as it is stored.
        const auto showBrush = [C](QPushButton *Button) {
            // The preview is drawn only when the property's object is a TBrush.
            if (auto *brush = qobject_cast<TBrush *>(GetObjectProp(C.Owner, C.Prop))) {
                Button->setIconSize(QSize(60, 12));
                Button->setIcon(swatch(QSize(60, 12),
                                       [brush](QPainter &p, const QRectF &r) { p.fillRect(r, brush->ToQBrush(r)); }));
            }
        };
        auto *button = dialogButton(key, C, text, Parent, [C, Kind, showBrush](TPropertyDialogRequest &R) {
            auto *b = qobject_cast<QPushButton *>(R.Parent);
            if (Kind == K::Brush && b) showBrush(b);
            C.Written();
        });
        button->setObjectName(QStringLiteral("Inspector") + key + QStringLiteral("Button"));
        if (Kind == K::PathData) {
            // The designer's pencil, drawn for the look's text colour.
            const bool dark = button->palette().color(QPalette::ButtonText).lightness() > 128;
            button->setIcon(QIcon(StudioIconPixmap(TStudioIcon::Pencil, 32, dark)));
        }
        if (Kind == K::Brush) showBrush(button);
        return button;
    }
    }
    // Reached only for a kind value that no case above handles.
    return nullptr;
}
