// Properties named by a path ("Panel1.Font.Size", "Panel1.Columns[1].Width") read and
// written as text, and the extended translations that set them when the language changes.
#include "TestForms.h"
#include "TestSupport.h"
#include "text/qvFormatSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopedValueRollback>

namespace PathFixture {
// Q_NAMESPACE and Q_ENUM_NS give the meta-object system the enum names, so values can be written
// and read as text such as 'alLeft'.
Q_NAMESPACE
enum class TPanelAlign
{
    alLeft,
    alCenter,
    alRight
};
Q_ENUM_NS(TPanelAlign)
enum class TPanelSide
{
    sdLeft,
    sdTop,
    sdRight,
    sdBottom
};
Q_ENUM_NS(TPanelSide)
} // namespace PathFixture
using TPanelAlign = PathFixture::TPanelAlign;
using TPanelSide = PathFixture::TPanelSide;
using TPanelSides = TSet<TPanelSide>;

// A nested object, reached by paths such as 'Panel1.Font.Size'.
class TPanelFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Size MEMBER Size)
    Q_PROPERTY(QString Family MEMBER Family)
public:
    using QObject::QObject;
    double Size = 10;
    QString Family = "Sans";
};

// A component of the system's own with a published property of every kind.
class TTestPanel : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(double Scale MEMBER Scale)
    Q_PROPERTY(TPanelAlign Align MEMBER Align)
    Q_PROPERTY(TPanelSides Sides MEMBER Sides)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString HelpKeyword MEMBER HelpKeyword)
    Q_PROPERTY(TStrings *Lines READ Lines)
    Q_PROPERTY(TPanelFont *Font READ Font)
    Q_PROPERTY(TCollection *Columns READ Columns)
public:
    // The lines, font and column collection are created with the panel as their parent; the
    // collection creates TTestColumn items.
    TTestPanel()
        : FLines(new TStringList(this)), FFont(new TPanelFont(this)),
          FColumns(new TCollection(CollectionItemFactory<TTestColumn>(), this))
    {}
    TStrings *Lines() const { return FLines; }
    TPanelFont *Font() const { return FFont; }
    TCollection *Columns() const { return FColumns; }
    TTestColumn *Column(int i) const { return static_cast<TTestColumn *>(FColumns->Items(i)); }
    // These defaults are the values the path tests expect to read back: Width 120, Scale 1.5,
    // Sides sdLeft and sdTop, Caption 'Panel'.
    int Width = 120, Height = 40;
    double Scale = 1.5;
    TPanelAlign Align = TPanelAlign::alLeft;
    TPanelSides Sides{TPanelSide::sdLeft, TPanelSide::sdTop};
    bool Visible = true;
    // HelpKeyword is one of the properties that extended translations must leave alone.
    QString Caption = "Panel", HelpKeyword = "panel-help";

private:
    TStrings *FLines;
    TPanelFont *FFont;
    TCollection *FColumns;
};

namespace {
// A small form with a label, a panel of the system's own holding two columns, and a
// frame with a button of its own.
struct PathForm
{
    PathForm()
    {
        form.setWindowTitle("Settings");
        panel = new TTestPanel;
        // The panel is parented to the form and named, so a path starting 'Panel1' finds it.
        panel->setParent(&form);
        panel->SetName("Panel1");
        panel->Lines()->SetCommaText("x,y,z");
        panel->Columns()->Add();
        panel->Columns()->Add();
        // Only column 1 gets a width, 30; column 0 keeps its default.
        panel->Column(1)->Width = 30;
        auto *frame = new TFrame(&form);
        frame->setObjectName("Frame1");
        // The button lives inside the frame, so it can only be reached by a path through 'Frame1'.
        button = new QPushButton("Go", frame);
        button->setObjectName("Button1");
        setLanguages(form.Lang, "English,German");
    }
    TqvCustomLang *lang() { return form.Lang; }
    TfrmSettingsPage form;
    TTestPanel *panel;
    QPushButton *button;
};

// The format settings' decimal separator for one test.
struct DecimalSeparator
{
    // Saves the shared decimal separator and sets another; the destructor restores the saved one,
    // so a failing test cannot leave the setting changed for later tests.
    explicit DecimalSeparator(QChar c) : FSaved(qvFormatSettings().DecimalSeparator)
    {
        qvFormatSettings().DecimalSeparator = c;
    }
    ~DecimalSeparator() { qvFormatSettings().DecimalSeparator = FSaved; }
    QChar FSaved;
};

} // namespace

TEST(PropertyPaths, ObjectTypeAndValueOfAPath)
{
    PathForm f;
    QObject *column1 = f.panel->Column(1);
    struct Case
    {
        const char *path;
        QObject *holder;
        TTypeKind kind;
        QString value;
    };
    // The first part names a component, or the owner by its class name; lookups ignore case; sets
    // read without brackets, booleans as the enumeration 'True', string lists as comma text, and
    // flags as '|'-joined names.
    const Case cases[] = {
            {"Label1.Text", f.form.Label1, TTypeKind::tkUString, "Name:"},
            {"TfrmSettingsPage.Caption", &f.form, TTypeKind::tkUString, "Settings"}, // the owner by its class name
            {"Panel1.Width", f.panel, TTypeKind::tkInteger, "120"},
            {"panel1.scale", f.panel, TTypeKind::tkFloat, "1.5"},
            {"Panel1.Align", f.panel, TTypeKind::tkEnumeration, "alLeft"},
            {"Panel1.Sides", f.panel, TTypeKind::tkSet, "sdLeft,sdTop"}, // no brackets
            {"Panel1.Visible", f.panel, TTypeKind::tkEnumeration, "True"},
            {"Panel1.Lines", f.panel, TTypeKind::tkClass, "x,y,z"},
            {"Panel1.Font.Size", f.panel->Font(), TTypeKind::tkFloat, "10"},
            {"Panel1.Columns[1].Width", column1, TTypeKind::tkInteger, "30"},
            {"Frame1.Button1.Text", f.button, TTypeKind::tkUString, "Go"}, // a component the frame owns
            {"Label1.alignment", f.form.Label1, TTypeKind::tkEnumeration, "AlignLeading|AlignVCenter"},
            {"Label1.NoSuch", f.form.Label1, TTypeKind::tkUnknown, ""},
            // Parts that name nothing, and bad or missing indexes, resolve to nothing.
            {"Panel1.Columns[2].Width", nullptr, TTypeKind::tkUnknown, ""},
            {"Panel1.Columns[-1].Width", nullptr, TTypeKind::tkUnknown, ""},
            {"Panel1.Columns[x].Width", nullptr, TTypeKind::tkUnknown, ""},
            {"Panel1.Columns[1.Width", nullptr, TTypeKind::tkUnknown, ""},
            {"Panel1.Font[0].Size", nullptr, TTypeKind::tkUnknown, ""},
            {"Panel1.Missing.Width", nullptr, TTypeKind::tkUnknown, ""},
            {"Missing.Text", nullptr, TTypeKind::tkUnknown, ""},
            {"Panel1", nullptr, TTypeKind::tkUnknown, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // GetObjByPath returns the object holding the last property, not the component the path
        // starts with.
        EXPECT_EQ(f.lang()->GetObjByPath(c.path), c.holder);
        EXPECT_EQ(f.lang()->GetPropTypeByPath(c.path), c.kind);
        EXPECT_EQ(f.lang()->GetPropValueByPath(c.path), c.value);
    }
}

TEST(PropertyPaths, SettingFromTextAndConversionErrors)
{
    PathForm f;
    TqvCustomLang *lang = f.lang();
    lang->SetPropValueByPath("Panel1.Width", "240");
    lang->SetPropValueByPath("Panel1.Align", "alRight");
    // Set names are split at commas, and the space after the comma is accepted.
    lang->SetPropValueByPath("Panel1.Sides", "sdRight, sdBottom");
    lang->SetPropValueByPath("Panel1.Visible", "False");
    lang->SetPropValueByPath("Panel1.Columns[0].Text", "Größe");
    lang->SetPropValueByPath("Frame1.Button1.Text", "Los");
    lang->SetPropValueByPath("Label1.alignment", "AlignRight|AlignVCenter");
    EXPECT_EQ(f.panel->Width, 240);
    EXPECT_EQ(f.panel->Align, TPanelAlign::alRight);
    EXPECT_EQ(f.panel->Sides, (TPanelSides{TPanelSide::sdRight, TPanelSide::sdBottom}));
    EXPECT_FALSE(f.panel->Visible);
    EXPECT_EQ(f.panel->Column(0)->Text, "Größe");
    EXPECT_EQ(f.button->text(), "Los");
    EXPECT_EQ(f.form.Label1->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    // A read-only string-list property takes the lines into its list.
    lang->SetPropValueByPath("Panel1.Lines", "a,b");
    EXPECT_EQ(f.panel->Lines()->Lines(), (QStringList{"a", "b"}));

    // Paths that lead nowhere change nothing and raise nothing.
    lang->SetPropValueByPath("Panel1.Columns[5].Width", "1");
    lang->SetPropValueByPath("Panel1.NoSuch", "1");

    // Values that do not convert raise and leave the property as it was.
    EXPECT_EQ(errorOf([&] { lang->SetPropValueByPath("Panel1.Width", "wide"); }),
              "'wide' is not a valid integer value");
    EXPECT_NE(errorOf([&] { lang->SetPropValueByPath("Panel1.Align", "alNowhere"); }), "");
    EXPECT_NE(errorOf([&] { lang->SetPropValueByPath("Panel1.Sides", "sdLeft,sdMiddle"); }), "");
    EXPECT_NE(errorOf([&] { lang->SetPropValueByPath("Label1.alignment", "AlignRight|AlignNowhere"); }), "");
    // Failed writes keep the earlier values: 240 stays, and sdLeft is not applied because the set
    // as a whole was refused.
    EXPECT_EQ(f.panel->Width, 240);
    EXPECT_EQ(f.panel->Sides, (TPanelSides{TPanelSide::sdRight, TPanelSide::sdBottom}));

    // Floats follow the format settings' decimal separator both ways.
    {
        const DecimalSeparator comma(',');
        // With a comma separator, 1.5 reads as '1,5' and '2,25' writes 2.25, while '2.5' is
        // refused.
        EXPECT_EQ(lang->GetPropValueByPath("Panel1.Scale"), "1,5");
        lang->SetPropValueByPath("Panel1.Scale", "2,25");
        EXPECT_EQ(f.panel->Scale, 2.25);
        EXPECT_EQ(errorOf([&] { lang->SetPropValueByPath("Panel1.Scale", "2.5"); }),
                  "'2.5' is not a valid floating point value");
    }
    const DecimalSeparator point('.');
    lang->SetPropValueByPath("Panel1.Font.Size", "12.5");
    EXPECT_EQ(f.panel->Font()->Size, 12.5);
    // Back under a point, the 2.25 written above reads as '2.25'.
    EXPECT_EQ(lang->GetPropValueByPath("Panel1.Scale"), "2.25");
}

namespace {
// The kind is taken from the property as it resolves now, so the path must already name something;
// the values are the English one then the German one, each followed by D.
void addExtended(TqvCustomLang *Lang, const QString &Path, const QString &English, const QString &German)
{
    TqvExtendedItem *item = Lang->ExtendedTranslations()->Add();
    item->SetIdentifier(Path);
    item->SetPropertyType(Lang->GetPropTypeByPath(Path));
    item->SetValues(English + D + German + D);
}
} // namespace

TEST(ExtendedTranslations, EveryKindIsSetWhenTheLanguageChanges)
{
    // Set first, so texts such as '2.25' and '9.5' parse while the language switches.
    const DecimalSeparator point('.');
    PathForm f;
    TqvCustomLang *lang = f.lang();
    // A value that does not convert comes first: it is skipped, the others still apply.
    addExtended(lang, "Panel1.Height", "40", "tall");
    addExtended(lang, "Panel1.Width", "120", "240");
    addExtended(lang, "Panel1.Scale", "1.5", "2.25");
    addExtended(lang, "Panel1.Align", "alLeft", "alRight");
    addExtended(lang, "Panel1.Sides", "sdLeft,sdTop", "sdBottom");
    addExtended(lang, "Panel1.Visible", "True", "False");
    addExtended(lang, "Panel1.Caption", "Panel", "Tafel");
    addExtended(lang, "Panel1.Lines", "x,y,z", "eins,zwei");
    addExtended(lang, "Panel1.Font.Size", "10", "9.5");
    addExtended(lang, "Panel1.Columns[1].Width", "30", "45");
    addExtended(lang, "Label1.Text", "Name:", "Name (de):");
    addExtended(lang, "Label1.minimumWidth", "0", "200");
    addExtended(lang, "Label1.alignment", "AlignLeft|AlignVCenter", "AlignRight|AlignVCenter");
    // Never from a file: an excluded property, a raw Qt text (a style sheet), the name.
    addExtended(lang, "Panel1.HelpKeyword", "panel-help", "hilfe");
    addExtended(lang, "Label1.styleSheet", "", "color: red");
    addExtended(lang, "Panel1.Name", "Panel1", "Tafel1");
    lang->Loaded();

    // Captures messages of this category; the refused 'tall' must give exactly one line, naming
    // the path with the form's class name in front.
    LogLines log("veltora.localization");
    lang->SetActLang(2);
    // Height keeps 40, as 'tall' is not an integer, while every later item still applies.
    EXPECT_EQ(f.panel->Height, 40);
    ASSERT_EQ(log.Lines.size(), 1);
    EXPECT_TRUE(log.Lines.first().contains("TfrmSettingsPage.Panel1.Height")) << qPrintable(log.Lines.first());
    EXPECT_EQ(f.panel->Width, 240);
    EXPECT_EQ(f.panel->Scale, 2.25);
    EXPECT_EQ(f.panel->Align, TPanelAlign::alRight);
    // The German set replaces the whole set rather than adding to it.
    EXPECT_EQ(f.panel->Sides, TPanelSides{TPanelSide::sdBottom});
    EXPECT_FALSE(f.panel->Visible);
    EXPECT_EQ(f.panel->Caption, "Tafel");
    EXPECT_EQ(f.panel->Lines()->Lines(), (QStringList{"eins", "zwei"}));
    EXPECT_EQ(f.panel->Font()->Size, 9.5);
    EXPECT_EQ(f.panel->Column(1)->Width, 45);
    EXPECT_EQ(f.form.Label1->text(), "Name (de):");
    EXPECT_EQ(f.form.Label1->minimumWidth(), 200);
    EXPECT_EQ(f.form.Label1->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // HelpKeyword, the style sheet and Name keep their values, so their German texts were never
    // applied.
    EXPECT_EQ(f.panel->HelpKeyword, "panel-help");
    EXPECT_EQ(f.form.Label1->styleSheet(), "");
    EXPECT_EQ(f.panel->Name(), "Panel1");

    // Back in English, each property takes its English value again.
    lang->SetActLang(1);
    EXPECT_EQ(f.panel->Width, 120);
    EXPECT_EQ(f.panel->Align, TPanelAlign::alLeft);
    EXPECT_EQ(f.panel->Sides, (TPanelSides{TPanelSide::sdLeft, TPanelSide::sdTop}));
    EXPECT_TRUE(f.panel->Visible);
    EXPECT_EQ(f.panel->Lines()->Lines(), (QStringList{"x", "y", "z"}));
    EXPECT_EQ(f.form.Label1->minimumWidth(), 0);
    EXPECT_EQ(f.form.Label1->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(ExtendedTranslations, EmptyTextsFallBackToTheDefaultLanguageOnlyWhenAsked)
{
    PathForm f;
    TqvCustomLang *lang = f.lang();
    addExtended(lang, "Panel1.Width", "150", "");
    addExtended(lang, "Panel1.Caption", "Panel", "");
    lang->Loaded();
    // Hand edits made before the switch show whether an empty German text touches the property.
    f.panel->Width = 99;
    f.panel->Caption = "edited";
    lang->SetActLang(2);
    EXPECT_EQ(f.panel->Width, 99); // no German text: left alone
    EXPECT_EQ(f.panel->Caption, "edited");

    lang->SetActLang(1);
    // Reset after the English switch has written 150, so reading 150 again proves that the German
    // switch applied the fallback.
    f.panel->Width = 99;
    lang->SetUseDefaultLanguage(true);
    lang->SetActLang(2);
    EXPECT_EQ(f.panel->Width, 150);
    EXPECT_EQ(f.panel->Caption, "Panel");

    lang->SetActLang(1);
    lang->SetUseDefaultLanguage(false);
    // The ttGetDefault translate type gives the same fallback with UseDefaultLanguage off.
    lang->SetTranslateType(TTranslateType::ttGetDefault);
    f.panel->Width = 99;
    lang->SetActLang(2);
    EXPECT_EQ(f.panel->Width, 150);
}

// Writes docs/studio.md's picture of a label whose width and alignment follow the language
// when VELTORA_SCREENSHOTS_DIR names a folder.
TEST(ExtendedTranslations, PictureOfALabelsWidthAndAlignmentPerLanguage)
{
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VELTORA_SCREENSHOTS_DIR is not set";
    TfrmSettingsPage form;
    // The other widgets are removed so the label sits alone in a row, followed by a stretch, and
    // its minimum width shows.
    delete form.Combo1;
    delete form.List1;
    auto *row = new QHBoxLayout(&form);
    form.Label1->setFrameShape(QFrame::Box);
    form.Label1->setStyleSheet("background: #fff6d5");
    row->addWidget(form.Label1);
    row->addStretch();
    setLanguages(form.Lang, "English,German");
    form.Lang->OtherStrings()->Add(bars("Label1.Text|Name:|Vollständiger Name:"));
    addExtended(form.Lang, "Label1.minimumWidth", "80", "240");
    addExtended(form.Lang, "Label1.alignment", "AlignLeft|AlignVCenter", "AlignRight|AlignVCenter");
    form.Lang->Loaded();
    // Applies the current language once before the form is shown.
    form.Lang->ChangeLanguage();
    form.resize(300, 50);
    form.show();

    QList<QImage> shots;
    // English, German and English again show that width and alignment return when switching back.
    for (int language : {1, 2, 1}) {
        form.Lang->SetActLang(language);
        QCoreApplication::processEvents();
        shots << form.grab().toImage();
    }
    const QStringList titles{"English", "German", "English again"};
    // Three 320-pixel columns plus 20 pixels of margin give 980 pixels of width; each shot is
    // drawn at 10 + i × 320 under its title.
    QImage picture(320 * 3 + 20, 110, QImage::Format_RGB32);
    picture.fill(QColor(0xd8, 0xdc, 0xe2));
    QPainter painter(&picture);
    for (int i = 0; i < shots.size(); ++i) {
        painter.drawText(QRect(10 + i * 320, 8, 300, 20), Qt::AlignLeft, titles.at(i));
        painter.drawImage(10 + i * 320, 35, shots.at(i));
    }
    painter.end();
    EXPECT_TRUE(picture.save(dir + "/extended-translations-label.png"));
}

#include "test_property_paths.moc"
