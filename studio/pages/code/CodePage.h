#pragma once
// The code page: the open project as XML text in the docked code editor. It tells
// typing from filling, so that only typing marks the project changed.

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class TfrmVLTextEditor;

namespace Veltora::Studio {

class CodePage final : public QWidget
{
    Q_OBJECT
public:
    // Named "LayoutCode", with the editor's background "RectangleCodeBG".
    explicit CodePage(QWidget *parent = nullptr);

    // Docks the editor's editing area into the page; the editor form stays with its owner.
    void dockEditor(TfrmVLTextEditor *Editor);
    TfrmVLTextEditor *editor() const { return m_editor; }
    QPlainTextEdit *memo() const { return m_memo; }

    // Shows Text (or clears the page) without counting it as typing.
    void showText(const QString &Text);
    QString text() const;
    // Typed into since the text was last shown.
    bool isEdited() const { return m_edited; }
    void updateLineNumbers();

Q_SIGNALS:
    // The user typed into the page.
    void edited();

private:
    QWidget *m_background = nullptr;
    TfrmVLTextEditor *m_editor = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    bool m_edited = false;
};

} // namespace Veltora::Studio
