/*
 * Holds the test-mode settings as plain fields behind Qt properties, so they can be read and
 * written by name. The Default class-info entries give the same values the field initializers
 * start with: inactive, 100 percent for both expansions, width expansion as the kind. Assign
 * copies every field at once. Each setter stores its value as given, with no range check on the
 * percentages.
 */
#pragma once
// How test mode shows a missing translation: the texts of language 1, stretched, case
// flipped or padded, so that untranslated places stand out on a form.

#include "rtl/Classes.h"
#include "text/qvConsts.h"

class TTestModeInfo : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QChar PaddingChar READ PaddingChar WRITE SetPaddingChar)
    Q_PROPERTY(int ExpandCharsPercent READ ExpandCharsPercent WRITE SetExpandCharsPercent)
    Q_PROPERTY(int ExpandWidthPercent READ ExpandWidthPercent WRITE SetExpandWidthPercent)
    Q_PROPERTY(qvTypes::TTestModeKind Kind READ Kind WRITE SetKind)
    Q_CLASSINFO("Default.Active", "False")
    Q_CLASSINFO("Default.ExpandCharsPercent", "100")
    Q_CLASSINFO("Default.ExpandWidthPercent", "100")
    Q_CLASSINFO("Default.Kind", "tmkExpandWidth")
public:
    explicit TTestModeInfo(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;

    bool Active() const { return FActive; }
    void SetActive(bool v) { FActive = v; }
    QChar PaddingChar() const { return FPaddingChar; }
    void SetPaddingChar(QChar v) { FPaddingChar = v; }
    int ExpandCharsPercent() const { return FExpandCharsPercent; }
    void SetExpandCharsPercent(int v) { FExpandCharsPercent = v; }
    int ExpandWidthPercent() const { return FExpandWidthPercent; }
    void SetExpandWidthPercent(int v) { FExpandWidthPercent = v; }
    TTestModeKind Kind() const { return FKind; }
    void SetKind(TTestModeKind v) { FKind = v; }

private:
    bool FActive = false;
    QChar FPaddingChar = QLatin1Char('*');
    // At 100 percent an expanded text gains one padding character per character, so 10 characters
    // become 20 under qvExpandStringByChars.
    int FExpandCharsPercent = 100;
    int FExpandWidthPercent = 100;
    TTestModeKind FKind = TTestModeKind::tmkExpandWidth;
};
