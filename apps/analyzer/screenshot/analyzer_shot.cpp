// A Qt generic plug-in that scripts/screenshot loads into the analyzer (QT_QPA_GENERIC_PLUGINS=
// analyzershot): once the window is shown it turns the shown instance to its Data tab, grabs the
// window into the PNG that ANALYZER_SHOT names and ends the program. Grabbing from inside
// renders the window whole, whatever the display has painted so far.
#include <QApplication>
#include <QGenericPlugin>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

namespace {
QMainWindow* shown_main_window()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

class ANALYZER_SHOT : public QObject {
public:
    ANALYZER_SHOT()
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this]() { tick(); });
        timer->start(50);
    }

private:
    void end(int code, const QString& line)
    {
        if (m_code < 0) {
            std::FILE* to = code == 0 ? stdout : stderr;
            std::fprintf(to, "analyzer_shot: %s\n", line.toUtf8().constData());
            std::fflush(to);
            m_code = code;
        }
        // Asked again on every tick: a request made before the loop runs is not kept.
        QCoreApplication::exit(m_code);
    }

    void tick()
    {
        if (m_code >= 0) {
            end(m_code, QString());
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            end(1, QStringLiteral("a dialog stands before the window: ") + modal->windowTitle());
            return;
        }
        QMainWindow* window = shown_main_window();
        if (!window) {
            if (++m_ticks > 600) {
                end(1, QStringLiteral("no window was shown in 30 s"));
            }
            return;
        }
        if (!m_turned) {
            // The shown instance's tab holds a tab widget of its own: Data and Setup.
            for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
                for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i) {
                    if (tabs->tabText(i) == QLatin1String("Data")) {
                        tabs->setCurrentIndex(i);
                        m_turned = true;
                    }
                }
            }
            if (!m_turned) {
                end(1, QStringLiteral("the window shows no Data tab"));
            }
            // Grabbed at the next tick, once the turned tab has laid itself out.
            return;
        }
        const QString path = qEnvironmentVariable("ANALYZER_SHOT");
        const QImage image = window->grab().toImage();
        if (image.save(path, "PNG")) {
            end(0, QStringLiteral("grabbed %1x%2").arg(image.width()).arg(image.height()));
        } else {
            end(1, QStringLiteral("could not write ") + path);
        }
    }

    int m_ticks = 0;
    int m_code = -1;
    bool m_turned = false;
};
}  // namespace

class ANALYZER_SHOT_PLUGIN : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "analyzer_shot.json")
public:
    QObject* create(const QString&, const QString&) override { return new ANALYZER_SHOT; }
};

#include "analyzer_shot.moc"
