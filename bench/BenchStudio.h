#pragma once
// What the studio's benchmarks share: a private home without an update service, the
// sizes and rounds the environment asks for, medians, and waiting for a window's paint.

#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <vector>

// A private home for the run: the user's settings stay out of it; no update service answers.
class TBenchHome
{
public:
    TBenchHome()
    {
        qputenv("HOME", FHome.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (FHome.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    }

private:
    QTemporaryDir FHome;
};

// The tooltip counts of VELTORA_BENCH_SIZES ("100 1000"), else Default.
inline QList<int> BenchSizes(const QList<int> &Default)
{
    const QByteArray env = qgetenv("VELTORA_BENCH_SIZES");
    if (env.isEmpty()) return Default;
    QList<int> sizes;
    for (const QByteArray &s : env.split(' '))
        if (const int n = s.toInt(); n > 0) sizes.append(n);
    return sizes;
}

// The rounds of VELTORA_BENCH_ROUNDS, else Default.
inline int BenchRounds(int Default)
{
    return qEnvironmentVariableIsSet("VELTORA_BENCH_ROUNDS")
                   ? qMax(1, qEnvironmentVariableIntValue("VELTORA_BENCH_ROUNDS"))
                   : Default;
}

template <typename T>
T BenchMedian(std::vector<T> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    return n == 0 ? T() : n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// Notes the paint events of Window's widgets while it lives.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(QWidget *Window) : FWindow(Window) { qApp->installEventFilter(this); }
    ~TPaintWatch() override { qApp->removeEventFilter(this); }
    bool Painted = false;

    // Processes events until Window has painted.
    void Wait()
    {
        while (!Painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            if (auto *w = qobject_cast<QWidget *>(Watched); w && w->window() == FWindow) Painted = true;
        return false;
    }

private:
    QWidget *FWindow;
};
