/*
 * Edits a tooltip's audio source (nothing, an embedded sound file, or text read aloud) and its
 * volume, and lets the user hear the result. ConfigureAudioSettings calls FormCreate, AudioToUI,
 * the modal run, FormClose and, on OK, UIToAudio, in that order. FormCreate comes first so the
 * media player and speech engine exist when the content is shown. Edits go into the private
 * FAudio, whose file content is held as Base64 text lines. A 100 ms timer polls file playback for
 * position and looping, while speech engine callbacks enable speaking and time it. FFilling marks
 * changes the dialog makes itself so that handlers do not write them back.
 */
#include "editors/_VeltoraAudioSettings.h"

#include "app/FileFilters.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "app/StudioTextEdit.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "common/MediaPlayer.h"
#include "common/_VeltoraUtils.h"
#include "qvLngLnk.h"
#include "tooltips/_ToolTipAudio.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <limits>

// Category for messages about audio files that could not be loaded.
Q_LOGGING_CATEGORY(lcAudioDialog, "veltora.studio.audio")

QString TfrmVeltoraAudioSettings::AudioFileFilter(TqvCustomLang *Lang)
{
    // Each entry joins a translated description with its patterns, and the entries are joined by
    // '|': the five single types first, then all of them together. AudioFilterIndexForFile counts
    // two '|' parts per entry.
    const auto entry = [Lang](const char *Key, const char *English, const QStringList &Patterns) {
        return FileFilterEntry(StudioText(Lang, QLatin1String(Key), QLatin1String(English)), Patterns);
    };
    const QStringList all = {QStringLiteral("*.wav"), QStringLiteral("*.wma"), QStringLiteral("*.mp3"),
                             QStringLiteral("*.m4a"), QStringLiteral("*.caf")};
    return QStringList{entry("IDS_WavFiles", "Waveform Audio File", {all[0]}),
                       entry("IDS_WmaFiles", "Windows Media Audio File", {all[1]}),
                       entry("IDS_Mp3Files", "MP3 File", {all[2]}),
                       entry("IDS_M4aFiles", "MPEG-4 Audio Files", {all[3]}),
                       entry("IDS_CafFiles", "Core Audio File", {all[4]}),
                       entry("IDS_AllSupportedFiles", "All Supported Files", all)}
            .join(QLatin1Char('|'));
}

namespace {
// Factory overrides shared by every dialog; empty members make FormCreate use the default player
// and speech engine.
TAudioDialogEngines &engines()
{
    static TAudioDialogEngines e;
    return e;
}

// Milliseconds on a monotonic clock started at the first call; only differences between its values
// are used.
qint64 tickCountMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Audio files are kept whole inside the project: refuse what no sound file needs.
constexpr qint64 MaxAudioFileBytes = 256LL * 1024 * 1024;

// The decoded size of Base64 lines without decoding them.
qint64 decodedBase64Size(const QStringList &Lines)
{
    // Counts trimmed characters and takes the padding from the last non-empty line. For example,
    // lines of 76 and 4 characters, the last ending in "==", give 80 / 4 * 3 - 2 = 58 bytes.
    qint64 chars = 0, padding = 0;
    for (const QString &l : Lines) {
        const QString t = l.trimmed();
        chars += t.size();
        if (t.endsWith(QLatin1String("==")))
            padding = 2;
        else if (t.endsWith(QLatin1Char('=')))
            padding = 1;
        else if (!t.isEmpty())
            padding = 0;
    }
    return chars / 4 * 3 - padding;
}
} // namespace

TAudioDialogEngines SetAudioDialogEngines(TAudioDialogEngines Engines)
{
    // Returns the previous factories so a caller can put them back.
    return std::exchange(engines(), std::move(Engines));
}

QString AudioTimeText(qint64 Ms)
{
    // Negative times show as zero, and hours are not wrapped. For example, 3725000 ms is 3725 s,
    // shown as 01:02:05.
    const qint64 s = qMax<qint64>(0, Ms) / 1000;
    return QStringLiteral("%1:%2:%3")
            .arg(s / 3600, 2, 10, QLatin1Char('0'))
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString SpeechElapsedText(qint64 Ms)
{
    // Only minutes and seconds are shown, with minutes taken modulo 60, so 3725 s shows as 02:05.
    const qint64 s = qMax<qint64>(0, Ms) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

int AudioFilterIndexForFile(const QString &Filter, const QString &FileName)
{
    // Returns the 1-based entry whose part equals "*." plus the suffix, ignoring case; a part at
    // index 5 gives 5 / 2 + 1 = 3. 0 means the file has no suffix or no part matches.
    const QString suffix = QFileInfo(FileName).suffix();
    if (suffix.isEmpty()) return 0;
    const QString pattern = QStringLiteral("*.") + suffix;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); ++i)
        if (parts.at(i).compare(pattern, Qt::CaseInsensitive) == 0) return i / 2 + 1;
    return 0;
}

TfrmVeltoraAudioSettings::TfrmVeltoraAudioSettings(QWidget *parent)
    : TfrmVLDialogTemplate(parent), FAudio(new TToolTipAudio(this))
{
    setWindowTitle(QStringLiteral("Configure Audio Settings"));
    SetHelpPage(TVL_HelpPageID::EditAudioSettings);
    tabsAudioSource = NewNamed<QTabWidget>(LayoutClient, "tabsAudioSource");

    auto *pageNone = NewNamed<QWidget>(tabsAudioSource, "tabNoAudio");
    labNoAudio = NewNamed<QLabel>(pageNone, "labNoAudio", QStringLiteral("No audio will be played."));
    labNoAudio->setAlignment(Qt::AlignCenter);
    VBox(pageNone, {labNoAudio});

    auto *pageFile = NewNamed<QWidget>(tabsAudioSource, "tabAudioFile");
    buttonLoadAudio = NewNamed<QPushButton>(pageFile, "buttonLoadAudio", QStringLiteral("Load"));
    buttonClearAudio = NewNamed<QPushButton>(pageFile, "buttonClearAudio", QStringLiteral("Clear"));
    buttonPlayAudio = NewNamed<QPushButton>(pageFile, "buttonPlayAudio", QStringLiteral("Play"));
    buttonStopAudio = NewNamed<QPushButton>(pageFile, "buttonStopAudio", QStringLiteral("Stop"));
    auto *info = new QGridLayout;
    const std::pair<const char *, const char *> captions[] = {{"labCaptionName", "Name:"},
                                                              {"labCaptionSize", "Size:"},
                                                              {"labCaptionType", "Type:"},
                                                              {"labCaptionDuration", "Duration:"}};
    // Pointers to the four value-label members let one loop create, lay out and store them.
    QLabel **values[] = {&labAudioName, &labAudioSize, &labAudioType, &labAudioDuration};
    const char *valueNames[] = {"labAudioName", "labAudioSize", "labAudioType", "labAudioDuration"};
    for (int i = 0; i < 4; ++i) {
        info->addWidget(NewNamed<QLabel>(pageFile, captions[i].first, QLatin1String(captions[i].second)), i, 0);
        *values[i] = NewNamed<QLabel>(pageFile, valueNames[i]);
        (*values[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
        info->addWidget(*values[i], i, 1);
    }
    info->setColumnStretch(1, 1);
    ckbLoopAudio = NewNamed<QCheckBox>(pageFile, "ckbLoopAudio", QStringLiteral("Loop:"));
    // Right-to-left puts the check box after its text.
    ckbLoopAudio->setLayoutDirection(Qt::RightToLeft);
    layoutPlayTrackbar = NewNamed<QWidget>(pageFile, "layoutPlayTrackbar");
    trackMediaPlay = NewNamed<QSlider>(layoutPlayTrackbar, "trackMediaPlay", Qt::Horizontal);
    labPlayTime = NewNamed<QLabel>(layoutPlayTrackbar, "labPlayTime", QStringLiteral("00:00:00"));
    HBox(layoutPlayTrackbar, {trackMediaPlay, labPlayTime}, 0);
    // The position slider and time appear only while a file plays.
    layoutPlayTrackbar->hide();
    auto *fileLayout = VBox(pageFile, {HBox(nullptr, {buttonLoadAudio, buttonClearAudio, nullptr})});
    fileLayout->addLayout(info);
    fileLayout->addLayout(HBox(nullptr, {buttonPlayAudio, buttonStopAudio, nullptr, ckbLoopAudio}));
    fileLayout->addWidget(layoutPlayTrackbar);
    fileLayout->addStretch(1);

    auto *pageSpeech = NewNamed<QWidget>(tabsAudioSource, "tabTextToSpeech");
    auto *labText = NewNamed<QLabel>(pageSpeech, "labTextToSpeech", QStringLiteral("Text:"));
    memoTextToSpeech = NewNamed<TStudioPlainTextEdit>(pageSpeech, "memoTextToSpeech");
    buttonPlayText = NewNamed<QPushButton>(pageSpeech, "buttonPlayText", QStringLiteral("Play"));
    labText2SpeechDuration = NewNamed<QLabel>(pageSpeech, "labText2SpeechDuration", QStringLiteral("Duration: 00:00"));
    VBox(pageSpeech, {labText, memoTextToSpeech, HBox(nullptr, {buttonPlayText, labText2SpeechDuration, nullptr})});

    // Tabs are added in TUsedAudioType's order, because AudioToUI and tabChanged convert between
    // tab index and type.
    tabsAudioSource->addTab(pageNone, QStringLiteral("No Audio"));
    tabsAudioSource->addTab(pageFile, QStringLiteral("Audio File"));
    tabsAudioSource->addTab(pageSpeech, QStringLiteral("Text to Speech"));

    LabelVolume = NewNamed<QLabel>(LayoutClient, "LabelVolume", QStringLiteral("Volume (100%):"));
    ScrollBarVolume = NewNamed<QSlider>(LayoutClient, "ScrollBarVolume", Qt::Horizontal);
    ScrollBarVolume->setRange(0, 100);
    ScrollBarVolume->setValue(100);
    VBox(LayoutClient, {tabsAudioSource, LabelVolume, ScrollBarVolume}, 0);

    TimerLoopAudio = NewNamed<QTimer>(this, "TimerLoopAudio");
    // Polls playback position, end and looping.
    TimerLoopAudio->setInterval(100);
    TimerText2Speech = NewNamed<QTimer>(this, "TimerText2Speech");
    TimerText2Speech->setInterval(250);

    connect(tabsAudioSource, &QTabWidget::currentChanged, this, [this](int i) { tabChanged(i); });
    connect(ScrollBarVolume, &QSlider::valueChanged, this, [this](int v) { volumeChanged(v); });
    // While FFilling is set, these handlers leave FAudio alone, because AudioToUI has already
    // copied the values.
    connect(ckbLoopAudio, &QCheckBox::toggled, this, [this](bool On) {
        if (!FFilling) FAudio->SetLoopAudio(On);
    });
    connect(memoTextToSpeech, &QPlainTextEdit::textChanged, this, [this] {
        if (FFilling) return;
        FAudio->TextToSpeechContent()->SetText(memoTextToSpeech->toPlainText());
        updateButtons();
    });
    // Moving the slider seeks the player; TimerLoopAudioTimer blocks this signal when it moves the
    // slider itself.
    connect(trackMediaPlay, &QSlider::valueChanged, this, [this](int v) {
        if (!FFilling && FPlayer && FPlayer->HasMedia()) FPlayer->SetCurrentTime(v);
    });
    connect(buttonLoadAudio, &QPushButton::clicked, this, [this] { loadClicked(); });
    connect(buttonClearAudio, &QPushButton::clicked, this, [this] { clearClicked(); });
    connect(buttonPlayAudio, &QPushButton::clicked, this, [this] { PlayAudio(); });
    connect(buttonStopAudio, &QPushButton::clicked, this, [this] { StopAudio(); });
    connect(buttonPlayText, &QPushButton::clicked, this, [this] { PlayText(); });
    connect(TimerLoopAudio, &QTimer::timeout, this, [this] { TimerLoopAudioTimer(); });
    connect(TimerText2Speech, &QTimer::timeout, this, [this] { TimerText2SpeechTimer(); });
    resize(428, 312);
    LoadDialogTranslations(false);
}

TfrmVeltoraAudioSettings::~TfrmVeltoraAudioSettings()
{
    TimerLoopAudio->stop();
    TimerText2Speech->stop();
    if (FTextToSpeech && FTextToSpeech->IsSpeaking()) FTextToSpeech->Stop();
    // The working audio removes its preview file; the player it points to goes first.
    FAudio->StopPlayingAudio();
    FAudio->SetMediaPlayer(nullptr);
}

void TfrmVeltoraAudioSettings::FormCreate()
{
    // A registered factory supplies the player and speech engine; otherwise the defaults are used.
    // A null speech engine gets no handlers, so speechAvailable never runs and speaking stays off.
    FPlayer = engines().MediaPlayer ? engines().MediaPlayer() : std::make_unique<TMediaPlayer>();
    FAudio->SetMediaPlayer(FPlayer.get());
    FTextToSpeech = engines().TextToSpeech ? engines().TextToSpeech() : TgoTextToSpeech::Create();
    if (FTextToSpeech) {
        // Setting the available handler announces an engine that is already available.
        FTextToSpeech->SetOnSpeechStarted({this, [this](IgoTextToSpeech *) { speechStarted(); }});
        FTextToSpeech->SetOnSpeechFinished({this, [this](IgoTextToSpeech *) { speechFinished(); }});
        FTextToSpeech->SetOnAvailable({this, [this](IgoTextToSpeech *) { speechAvailable(); }});
    }
    if (TVeltoraAppSettings *settings = StudioAppSettings())
        FFilterIndex = qMax(1, settings->LastAudioDialogFilterIndex());
    tabsAudioSource->setCurrentIndex(0);
    Text2SpeechStartTimeMs = 0;
    updateButtons();
}

void TfrmVeltoraAudioSettings::AudioToUI(const TToolTipAudio *Source)
{
    // FFilling is set for this method only and restored on return, whatever its earlier value.
    const QScopedValueRollback filling(FFilling, true);
    FAudio->SetUsedAudioType(Source->UsedAudioType());
    FAudio->SetContent(Source->Content());
    FAudio->SetContentExt(Source->ContentExt());
    FAudio->TextToSpeechContent()->SetText(Source->TextToSpeechContent()->Text().trimmed());
    FAudio->SetVolume(Source->Volume());
    FAudio->SetFileName(Source->FileName());
    FAudio->SetLoopAudio(Source->LoopAudio());

    tabsAudioSource->setCurrentIndex(int(FAudio->UsedAudioType()));
    // Called directly because setCurrentIndex emits no signal when the index is already selected,
    // and the volume controls and buttons must still follow the type.
    tabChanged(tabsAudioSource->currentIndex());
    memoTextToSpeech->setPlainText(FAudio->TextToSpeechContent()->Text().trimmed());
    // The label is also set here, since setValue emits nothing when the value is already there,
    // for example 100.
    ScrollBarVolume->setValue(FAudio->VolumePercent());
    LabelVolume->setText(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Volume (%d%%):"))
                                 .replace(QLatin1String("%d"), QString::number(FAudio->VolumePercent()))
                                 .replace(QLatin1String("%%"), QLatin1String("%")));
    ckbLoopAudio->setChecked(FAudio->LoopAudio());
    RefreshContentInfo();
}

void TfrmVeltoraAudioSettings::UIToAudio(TToolTipAudio *Dest) const
{
    Dest->SetUsedAudioType(FAudio->UsedAudioType());
    // File fields are copied only when a file is the chosen source; otherwise Dest's embedded
    // content, name and loop flag are cleared. The speech text is kept in either case.
    if (FAudio->UsedAudioType() == TUsedAudioType::UseAudioFile) {
        Dest->SetContent(FAudio->Content());
        Dest->SetContentExt(FAudio->ContentExt());
        Dest->SetFileName(FAudio->FileName());
        Dest->SetLoopAudio(FAudio->LoopAudio());
    } else {
        Dest->Content()->Clear();
        Dest->SetContentExt(QString());
        Dest->SetFileName(QString());
        Dest->SetLoopAudio(false);
    }
    Dest->TextToSpeechContent()->SetText(FAudio->TextToSpeechContent()->Text().trimmed());
    Dest->SetVolume(FAudio->Volume());
}

void TfrmVeltoraAudioSettings::tabChanged(int Index)
{
    if (Index < 0) return;
    // The tab index is cast straight to TUsedAudioType; volume is disabled only for No Audio.
    FAudio->SetUsedAudioType(TUsedAudioType(Index));
    const bool any = FAudio->UsedAudioType() != TUsedAudioType::UseNothing;
    LabelVolume->setEnabled(any);
    ScrollBarVolume->setEnabled(any);
    updateButtons();
}

void TfrmVeltoraAudioSettings::volumeChanged(int Value)
{
    // The label follows the slider even while filling; only the writes below are skipped. A value
    // of 35 stores 0.35, and a player or speech already running takes the new volume at once.
    LabelVolume->setText(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Volume (%d%%):"))
                                 .replace(QLatin1String("%d"), QString::number(Value))
                                 .replace(QLatin1String("%%"), QLatin1String("%")));
    if (FFilling) return;
    FAudio->SetVolume(float(Value) / 100.0f);
    if (FPlayer && FPlayer->IsPlaying()) FPlayer->SetVolume(FAudio->Volume());
    if (FTextToSpeech && FTextToSpeech->IsSpeaking()) FTextToSpeech->SetVolume(quint16(FAudio->VolumePercent()));
}

namespace {
// Whitespace-only content counts as none.
bool hasFileContent(const TToolTipAudio *A) { return !A->Content()->Text().trimmed().isEmpty(); }
} // namespace

void TfrmVeltoraAudioSettings::RefreshContentInfo()
{
    if (hasFileContent(FAudio)) {
        labAudioType->setText(FAudio->ContentExt());
        // The size is worked out from the Base64 text length rather than by decoding it.
        labAudioSize->setText(GetStringOfBytesSize(decodedBase64Size(FAudio->Content()->Lines())));
        labAudioName->setText(FAudio->FileName());
        // The duration needs the media loaded: a scratch copy loads it, whatever page is open.
        qint64 duration = 0;
        // Skipped while the player is playing, so the duration then shows as 00:00:00. The scratch
        // copy is detached from the player before it is destroyed.
        if (FPlayer && !FPlayer->IsPlaying()) {
            TToolTipAudio probe;
            probe.SetContent(FAudio->Content());
            probe.SetContentExt(FAudio->ContentExt());
            probe.SetUsedAudioType(TUsedAudioType::UseAudioFile);
            probe.SetMediaPlayer(FPlayer.get());
            duration = probe.AudioFileDuration();
            probe.SetMediaPlayer(nullptr);
        }
        labAudioDuration->setText(AudioTimeText(duration));
        ckbLoopAudio->setEnabled(true);
    } else {
        for (QLabel *l : {labAudioType, labAudioSize, labAudioName, labAudioDuration}) l->clear();
        ckbLoopAudio->setEnabled(false);
    }
    updateButtons();
}

void TfrmVeltoraAudioSettings::loadClicked()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Title = StudioText(Lang, QStringLiteral("IDS_4"), QStringLiteral("Select an audio file..."));
    request.Filter = AudioFileFilter(Lang);
    request.FilterIndex = FFilterIndex;
    // The file dialog writes the entry the user picked back into FFilterIndex.
    request.ChosenFilterIndex = &FFilterIndex;
    const QString file = RunFileDialog(request);
    if (!file.isEmpty()) LoadAudioFile(file);
}

bool TfrmVeltoraAudioSettings::LoadAudioFile(const QString &FileName)
{
    // The filter entry follows the chosen file's extension; 0, meaning no match, keeps the
    // previous entry.
    if (const int entry = AudioFilterIndexForFile(AudioFileFilter(Lang), FileName)) FFilterIndex = entry;
    const QFileInfo info(FileName);
    QFile file(FileName);
    QString error;
    // The first failing check supplies the message: not a regular file, larger than
    // MaxAudioFileBytes, or not readable. Its %s becomes the path with native separators.
    if (!info.isFile())
        error = StudioText(Lang, QStringLiteral("IDS_5"), QStringLiteral("\"%s\" is not a file that can be loaded."));
    else if (info.size() > MaxAudioFileBytes)
        error = StudioText(Lang, QStringLiteral("IDS_6"),
                           QStringLiteral("The file \"%s\" is too large for an audio file."));
    else if (!file.open(QIODevice::ReadOnly))
        error = StudioText(Lang, QStringLiteral("IDS_7"), QStringLiteral("Cannot open the file \"%s\"."));
    if (!error.isEmpty()) {
        qCInfo(lcAudioDialog) << "audio file not loaded:" << FileName << file.errorString();
        OurErrorDlgNoAsk(error.replace(QLatin1String("%s"), QDir::toNativeSeparators(FileName)));
        return false;
    }
    // The preview plays the old content: stop it before the content changes.
    StopAudio();
    // Reads the whole open file into the working content. The extension is stored upper case with
    // a dot (song.mp3 gives .MP3), and the name is stored without its folder.
    FAudio->ContentFromStream(&file);
    FAudio->SetContentExt(QLatin1Char('.') + info.suffix().toUpper());
    FAudio->SetFileName(info.fileName());
    RefreshContentInfo();
    return true;
}

void TfrmVeltoraAudioSettings::clearClicked()
{
    // Asks first, with No as the default answer; any answer but Yes leaves the content as it is.
    if (OurMessageDialog(StudioText(Lang, QStringLiteral("IDS_1"), QStringLiteral("Clear the audio content data?")),
                         TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                         TMsgDlgBtn::mbNo) != mrYes)
        return;
    StopAudio();
    FAudio->Content()->Clear();
    FAudio->SetContentExt(QString());
    FAudio->SetFileName(QString());
    RefreshContentInfo();
}

void TfrmVeltoraAudioSettings::PlayAudio()
{
    if (!FPlayer || !hasFileContent(FAudio)) return;
    // Stops and clears the player and removes the previous preview file.
    StopAudio();
    // The type is switched to file only around the preparing call and then restored, so the chosen
    // source stays as it was.
    const TUsedAudioType type = FAudio->UsedAudioType();
    FAudio->SetUsedAudioType(TUsedAudioType::UseAudioFile);
    tmpAudioFile = FAudio->SetupAudioContentForPlaying();
    FAudio->SetUsedAudioType(type);
    // An empty temporary file name or a player without media means nothing plays. The slider range
    // is clamped to int.
    if (!tmpAudioFile.isEmpty() && FPlayer->HasMedia()) {
        FPlayer->SetVolume(FAudio->Volume());
        trackMediaPlay->setMaximum(int(qMin<qint64>(FPlayer->Duration(), std::numeric_limits<int>::max())));
        FPlayer->Play();
        layoutPlayTrackbar->show();
        TimerLoopAudio->start();
    }
    updateButtons();
}

void TfrmVeltoraAudioSettings::StopAudio()
{
    TimerLoopAudio->stop();
    // Stops and clears the player and removes the preview file.
    FAudio->StopPlayingAudio();
    layoutPlayTrackbar->hide();
    updateButtons();
}

void TfrmVeltoraAudioSettings::TimerLoopAudioTimer()
{
    // Runs every 100 ms while a file plays. The slider maximum follows the duration once the
    // player knows it. With looping, reaching the end seeks to 0 and plays again.
    if (!FPlayer) return;
    if (FPlayer->HasMedia()) {
        const qint64 duration = FPlayer->Duration();
        if (duration > 0 && trackMediaPlay->maximum() != duration)
            trackMediaPlay->setMaximum(int(qMin<qint64>(duration, std::numeric_limits<int>::max())));
        if (FAudio->LoopAudio() && duration > 0 && FPlayer->CurrentTime() >= duration) {
            FPlayer->SetCurrentTime(0);
            FPlayer->Play();
        }
    }
    {
        // Blocked so that moving the slider to the current position does not seek the player.
        const QSignalBlocker block(trackMediaPlay);
        trackMediaPlay->setValue(int(qMin<qint64>(FPlayer->CurrentTime(), std::numeric_limits<int>::max())));
    }
    labPlayTime->setText(AudioTimeText(FPlayer->CurrentTime()));
    updateButtons();
}

void TfrmVeltoraAudioSettings::updateButtons()
{
    const bool content = hasFileContent(FAudio);
    const bool loaded = FPlayer && FPlayer->HasMedia();
    // A looping file still counts as playing while the poll timer runs, so Stop stays shown
    // between reaching the end and starting again.
    const bool playing = loaded && (FPlayer->IsPlaying() || (FAudio->LoopAudio() && TimerLoopAudio->isActive()));
    buttonPlayAudio->setVisible(!playing);
    buttonPlayAudio->setEnabled(content);
    buttonStopAudio->setVisible(playing);
    buttonStopAudio->setEnabled(playing);
    buttonClearAudio->setEnabled(content);
    if (!playing && TimerLoopAudio->isActive()) {
        // Played to its end without looping.
        TimerLoopAudio->stop();
        layoutPlayTrackbar->hide();
    }
    // Speaking needs an announced engine and non-blank text.
    buttonPlayText->setEnabled(Text2SpeechAvailable && !memoTextToSpeech->toPlainText().trimmed().isEmpty());
}

void TfrmVeltoraAudioSettings::PlayText()
{
    // Speech uses the same volume percent as the file.
    if (!FTextToSpeech || !Text2SpeechAvailable) return;
    const QString text = memoTextToSpeech->toPlainText().trimmed();
    if (text.isEmpty()) return;
    FTextToSpeech->SetVolume(quint16(FAudio->VolumePercent()));
    FTextToSpeech->Speak(text);
}

void TfrmVeltoraAudioSettings::speechAvailable()
{
    Text2SpeechAvailable = true;
    updateButtons();
}

void TfrmVeltoraAudioSettings::speechStarted()
{
    // The start time lets the timer and speechFinished show how long speech has run.
    Text2SpeechStartTimeMs = tickCountMs();
    TimerText2Speech->start();
}

void TfrmVeltoraAudioSettings::speechFinished()
{
    // A text stopped before it was heard never started: there is no time to show.
    if (!TimerText2Speech->isActive()) return;
    TimerText2Speech->stop();
    showElapsedSpeech();
}

void TfrmVeltoraAudioSettings::TimerText2SpeechTimer() { showElapsedSpeech(); }

void TfrmVeltoraAudioSettings::showElapsedSpeech()
{
    labText2SpeechDuration->setText(StudioText(Lang, QStringLiteral("IDS_3"), QStringLiteral("Duration: ")) +
                                    SpeechElapsedText(tickCountMs() - Text2SpeechStartTimeMs));
}

void TfrmVeltoraAudioSettings::FormClose()
{
    // Runs after the modal run and before results are read. It stops playback and speech and
    // stores the file-dialog entry for the next dialog.
    StopAudio();
    TimerText2Speech->stop();
    if (FTextToSpeech && FTextToSpeech->IsSpeaking()) FTextToSpeech->Stop();
    if (TVeltoraAppSettings *settings = StudioAppSettings()) settings->SetLastAudioDialogFilterIndex(FFilterIndex);
}

bool ConfigureAudioSettings(TToolTipAudio *Audio, QWidget *Form)
{
    // The dialog lives in its own block, so it is destroyed before Form is brought to the front.
    bool accepted = false;
    {
        TfrmVeltoraAudioSettings dialog(Form);
        dialog.FormCreate();
        dialog.AudioToUI(Audio);
        const int result = ExecuteStudioDialog(&dialog);
        // FormClose runs whatever the result; only OK copies the working audio into Audio.
        dialog.FormClose();
        if (result == TfrmVLDialogTemplate::mrOK) {
            dialog.UIToAudio(Audio);
            accepted = true;
        }
    }
    BringFormToFront(Form);
    return accepted;
}
