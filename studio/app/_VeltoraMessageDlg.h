#pragma once
// The studio's own message box: a type icon in the user's icon style, a translated
// caption, the message and a row of translated buttons answering the system's modal
// results. Every message, warning, error and question of the studio goes through it.

#include "text/qvConsts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TqvGlyphsLayerManager;
class TqvImageList;
class TqvMultiLayerGlyph;
class TqvPathDisplay;
class TVerbalixLinked;

// The modal result of each button, by its ordinal.
extern const int ButtonModalResults[12];

class TFormOurMessageDlg final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormOurMessageDlg(QWidget *parent = nullptr);

    void SetTextMessage(const QString &Text);
    // The four standard types set the icon and the caption; mtCustom and unknown
    // types change nothing.
    void SetMsgType(TMsgDlgType Type);
    // One button per member, left to right in ordinal order.
    void SetButtons(TMsgDlgButtons Buttons);
    // Marks the button answering DefaultButton as default and focuses it; none when
    // the set lacks it.
    void SetDefaultButton(TMsgDlgBtn DefaultButton);
    // Re-reads the button captions for buttons created from now on.
    void UpdateStrings();
    // Takes the main window's icon style and vector colours.
    void FollowMainGlyphs();

    QString ButtonCaption(TMsgDlgBtn Button) const;
    QList<QPushButton *> Buttons() const;
    // The button pressed (or 2 for the close box and Escape without a Cancel button).
    int ModalResult() const { return FModalResult; }
    // Ends the box with a modal result; a rejection (the close box) answers 2.
    void done(int Result) override;
    void setVisible(bool Visible) override;

    TqvGlyphsLayerManager *qvGlyphsLayerManager1;
    TqvImageList *ImageListMsgIcons;
    TqvMultiLayerGlyph *GlyphMsgType;
    TqvPathDisplay *PathWarning, *PathError, *PathInfo, *PathConfirm;
    QLabel *LabelMessageText;
    QWidget *LayoutButtons, *LayoutInput;
    QLineEdit *edInputValue;
    TVerbalixLinked *Lang;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void inputChanged();
    // The box at least at its design size, grown (within its screen) until the message
    // and the buttons show whole.
    void fitToMessage();
    QString FMessage;
    TMsgDlgType FMsgType = TMsgDlgType::mtCustom;
    TMsgDlgButtons FButtons;
    QPushButton *FOKBtn = nullptr;
    QPushButton *FCancelBtn = nullptr;
    QStringList FCaptions;
    int FModalResult = 2;
    bool FOnlyInteger = false, FOnlyFloat = false;
};

// Shows the box modally and returns the modal result of the button pressed, 2 when it
// is closed by its close box.
int DisplayOurMessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton);
// The same, giving the focus back to the window that was active before.
int OurMessageDialog(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton);
// An error with one OK button.
void OurErrorDlgNoAsk(const QString &Msg);
