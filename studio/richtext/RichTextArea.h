#pragma once
// A rich-text area that draws its document as the tooltips do (our list markers in
// place of Qt's); the editor's area and the style dialogs' previews are ones.

#include <QTextEdit>

class TRichTextArea : public QTextEdit
{
    Q_OBJECT
public:
    explicit TRichTextArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *Event) override;
};
