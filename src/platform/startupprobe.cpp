#include "platform/startupprobe.h"

#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace plat {

namespace {

double nowSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class Probe : public QObject {
public:
    explicit Probe(QWidget* w) : QObject(w), window_(w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj == window_ && e->type() == QEvent::Paint && !armed_) {
            armed_ = true;
            // Two rounds of zero timers: both run only once the queue of
            // window-system and posted events has been worked off.
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [] { report(); }); });
        }
        return false;
    }

private:
    static void report() {
        std::printf("startup_ms=%.1f rss_kib=%ld\n", MillisecondsSinceProcessStart(), ResidentKiB());
        std::fflush(stdout);
        // exit, not quit: quit does nothing unless QApplication::exec runs,
        // and the program runs its own loop until the launcher closes.
        QCoreApplication::exit(0);
    }
    QWidget* window_;
    bool armed_ = false;
};

}  // namespace

void WhenShownAndIdle(QWidget* window, std::function<void()> work) {
    if (!window) return;
    struct IdleAfterPaint : QObject {
        IdleAfterPaint(QWidget* w, std::function<void()> f) : QObject(w), window(w), work(std::move(f)) {
            w->installEventFilter(this);
        }
        bool eventFilter(QObject* obj, QEvent* e) override {
            if (obj != window || e->type() != QEvent::Paint || painted) return false;
            painted = true;
            window->removeEventFilter(this);
            // Three rounds of zero timers: the probe above calls the window
            // idle after two, so the work starts only once it is.
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    QTimer::singleShot(0, this, [this] {
                        const std::function<void()> f = std::move(work);
                        deleteLater();
                        f();
                    });
                });
            });
            return false;
        }
        QWidget* window;
        std::function<void()> work;
        bool painted = false;
    };
    new IdleAfterPaint(window, std::move(work));
}

void ArmStartupProbe(QWidget* window) {
    if (window) new Probe(window);
}

double MillisecondsSinceProcessStart() {
    bool ok = false;
    const double t0 = qEnvironmentVariable("KLV_T0").replace(',', '.').toDouble(&ok);
    if (ok && t0 > 0) return (nowSeconds(CLOCK_REALTIME) - t0) * 1000.0;
    // Field 22 of /proc/self/stat: start time in clock ticks after boot.
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state), so field 22 is fields[19].
    if (fields.size() < 20) return -1;
    const double startTicks = fields[19].toDouble();
    return (nowSeconds(CLOCK_BOOTTIME) - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

long ResidentKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

}  // namespace plat
