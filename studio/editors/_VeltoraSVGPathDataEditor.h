#pragma once
// Edits SVG path data as text with a live preview of the outline in one of four wrap
// modes. Derived from the text editor, whose search and clipboard tools here work on
// this dialog's own text.

#include "controls/FmxTypes.h"
#include "editors/_VeltoraTextEditor.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QSplitter;
class TBrush;
class TPath;
class TPathData;
class TStrokeBrush;

// Shows an engine path shape (fill, stroke and wrap mode as playback paints them).
class TVLPathPreview final : public QWidget
{
    Q_OBJECT
public:
    explicit TVLPathPreview(QWidget *parent = nullptr);
    ~TVLPathPreview() override;
    TPath *Path() const { return FPath; }
    TPathData *Data() const;
    TBrush *Fill() const;
    TStrokeBrush *Stroke() const;
    TPathWrapMode WrapMode() const;
    void SetWrapMode(TPathWrapMode Mode);
    void SetPathString(const QString &Text);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TPath *FPath;
};

class TfrmVLSVGPathEditor final : public TfrmVLTextEditor
{
    Q_OBJECT
public:
    explicit TfrmVLSVGPathEditor(QWidget *parent = nullptr);
    void SetPathData(const QString &Caption, const QString &PathData);
    void done(int Result) override;

    QSplitter *SplitterPreview;
    QGroupBox *gbSVGPreview;
    TVLPathPreview *PathSVG;
    QComboBox *comboWrapMode;
    QPushButton *btnPreviewFill, *btnPreviewStroke;

    // Edits the preview's fill (or stroke) in the brush dialog and keeps it in the
    // settings; true when the brush dialog was confirmed.
    bool EditPreviewBrush(bool Stroke);

protected:
    void memoChanged() override;
    // IDS_0 and IDS_1 name the preview's brush captions here; the search messages
    // of the text editor are kept as IDS_2 and IDS_3.
    QString text(const char *Key, const char *English) const override;

private:
    void applySVGSettings();
};

// Edits PathData in a modal dialog, a child of Parent when one is given (it then stays
// above the window that opened it); true on OK, PathData then holds the edited text.
bool ShowSVGEditor(const QString &Caption, QString &PathData, QWidget *Parent = nullptr);
// Makes the property inspector open this editor for path-data values.
void RegisterSVGEditorForInspector();
