/*
 * Builds the test tooltip's window in code: a 300 by 100 form whose layout holds the header and
 * description labels, a panel with an inner label, and a selection control, besides the owned
 * notes, picture, icons and collection behind its published properties. Header goes straight to
 * the header label. The text accessors act only on text controls. RegisterTestToolTipKinds
 * publishes this kind and the second kind under their names.
 */
#include "TestToolTip.h"

#include "rtl/ComponentStream.h"

// Each member is created with this tooltip as its owner.
TTestToolTip::TTestToolTip(TComponent *AOwner)
    : TBaseToolTipObject(AOwner), Form(new TCommonCustomForm(this)), FNotes(new TStringList(this)),
      FPicture(new TBitmap(this)), FIcons(new TFixedMultiResBitmap(this)),
      FItems(new TCollection(CollectionItemFactory<TTestCollectionItem>(), this))
{
    // The pointer offsets below use the form's size.
    Form->SetClientWidth(300);
    Form->SetClientHeight(100);
    Layout = new TControl(Form);
    Layout->SetName("layoutToolTip");
    LabelHeader = new TTestTextControl(Form);
    LabelHeader->SetParentObject(Layout);
    LabelHeader->SetName("labelHeader");
    LabelHeader->SetText("HEADER");
    LabelDescription = new TTestTextControl(Form);
    LabelDescription->SetParentObject(Layout);
    LabelDescription->SetName("labelDescription");
    LabelDescription->SetText("DESCRIPTION");
    Panel = new TControl(Form);
    Panel->SetParentObject(Layout);
    Panel->SetName("panelInner");
    Inner = new TTestTextControl(Form);
    Inner->SetParentObject(Panel);
    Inner->SetName("labelInner");
    Selection = new TControl(Form);
    Selection->SetParentObject(Layout);
    Selection->SetName("selectionActiveControl");
    NoSaveControlProperties()->Add("labelHeader.Text");
}

QString TTestToolTip::Header() const { return LabelHeader->Text(); }
void TTestToolTip::SetHeader(const QString &v) { LabelHeader->SetText(v); }

QPoint TTestToolTip::GetRelativePointerPosition(TTipPointerPosition Pos)
{
    switch (Pos) {
    case TTipPointerPosition::TopRight:
    // Right-side positions shift left by the form's width, bottom ones up by its height; TopRight
    // on a 300-wide form gives (-300, 0).
    case TTipPointerPosition::BottomRight: return QPoint(-Form->Width(), 0);
    case TTipPointerPosition::LeftBottom:
    case TTipPointerPosition::RightBottom: return QPoint(0, -Form->Height());
    default: return QPoint(0, 0);
    }
}

// Reads the text into the existing Form, not into a new form.
void TTestToolTip::ReadContainerFormFromString(const QString &Text) { TextToComponent(Text, Form); }

QString TTestToolTip::GetVisualControlText(TControl *Control)
{
    auto *t = qobject_cast<TTestTextControl *>(Control);
    // Empty for any control that is not a text control, null included, since qobject_cast of null
    // gives null.
    return t ? t->Text() : QString();
}

void TTestToolTip::SetVisualControlText(TControl *Control, const QString &Text)
{
    if (auto *t = qobject_cast<TTestTextControl *>(Control)) t->SetText(Text);
}

void RegisterTestToolTipKinds()
{
    // Image index 42 for this kind and 1 for the other tell the two kinds apart.
    TBaseToolTipObject::GlobalRegisterClass(TTestToolTip::RegisteredTooltipClassName(), "for tests", "",
                                            TipClassOf<TTestToolTip>(), TTestToolTip::GetActualImageIndex());
    TBaseToolTipObject::GlobalRegisterClass(TOtherTestToolTip::RegisteredTooltipClassName(), "for tests", "",
                                            TipClassOf<TOtherTestToolTip>(), 1);
}
