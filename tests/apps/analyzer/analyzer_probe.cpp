// A Qt generic plug-in the analyzer tests load into the real program (through
// QT_QPA_GENERIC_PLUGINS): it reports the window the shell shows, closes modal boxes,
// and ends the event loop with the exit code the test asks for.
#include <dlfcn.h>
#include <link.h>

#include <QAction>
#include <QApplication>
#include <QGenericPlugin>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "cran_namespace.h"
#include "harw_manager.h"
#include "larq_dialog.h"
#include "malq_action.h"
#include "malq_file_dlg.h"
#include "wikl_manager.h"
#include "support/karv_window_fit_test_support.h"
#include "rilt_app.h"
#include "rilt_frame_wnd.h"
#include "rilt_menu.h"
#include "rilt_qmenu.h"

namespace {
void say(const QString& line)
{
    std::printf("probe: %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A block of the project's own that nothing frees or points to: the sanitizers' leak check at
// exit must name it.
__attribute__((noinline)) void plant_leak()
{
    static char* volatile lost;
    lost = new char[48];
    lost[0] = 1;
    lost = nullptr;
}

// Whether Qt's GLX integration is loaded; the modules whose path ANALYZER_PROBE_KEEP matches
// are kept loaded to the end, so that the leak check sees the memory their data points to.
void modules_at_end()
{
    struct SEEN {
        QRegularExpression keep;
        bool glx = false;
        QStringList kept;
    } seen{QRegularExpression(qEnvironmentVariable("ANALYZER_PROBE_KEEP")), false, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* seen = static_cast<SEEN*>(data);
            const QString path = QString::fromLocal8Bit(info->dlpi_name);
            seen->glx = seen->glx || path.contains(QStringLiteral("libqxcb-glx-integration"));
            if (!seen->keep.pattern().isEmpty() && !path.isEmpty() && seen->keep.match(path).hasMatch() &&
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
                seen->kept << path.section(QLatin1Char('/'), -1);
            }
            return 0;
        },
        &seen);
    say(QStringLiteral("glx integration ") + (seen.glx ? QStringLiteral("loaded") : QStringLiteral("none")));
    if (!seen.keep.pattern().isEmpty()) {
        say(QStringLiteral("kept ") + seen.kept.join(QLatin1Char('|')));
    }
}

class ANALYZER_PROBE : public QObject {
public:
    ANALYZER_PROBE()
    {
        m_exit_code = qEnvironmentVariableIntValue("ANALYZER_PROBE_EXIT");
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this]() { tick(); });
        timer->start(50);
        // A timer of its own: a box shown while tick() opens a file runs its loop inside that
        // tick, where tick's timer does not fire again.
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, this, [] { close_modal(); });
        closer->start(50);
    }

private:
    static bool close_modal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            return false;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        say(QStringLiteral("modal ") + (box ? box->text() : QString::fromLatin1(modal->metaObject()->className())));
        modal->close();
        return true;
    }

    void tick()
    {
        if (close_modal()) {
            return;
        }
        if (!m_reported) {
            RILT_FRAME_WND* frame = RILT_FRAME_WND::get_main_frame();
            if (!frame || !frame->isVisible()) {
                if (++m_ticks > 400) {
                    say(QStringLiteral("no window"));
                    QCoreApplication::exit(99);
                }
                return;
            }
            m_reported = true;
            // The file opened the way ANALYZER_PROBE_OPEN_BY names: "menu" (File > Open, its
            // dialog answered with the file), "tcl" (the script command), else the shell's open.
            const QString open_path = qEnvironmentVariable("ANALYZER_PROBE_OPEN");
            if (!open_path.isEmpty()) {
                say(QStringLiteral("opened %1").arg(open(frame, open_path, qEnvironmentVariable("ANALYZER_PROBE_OPEN_BY"))));
            }
            say(QStringLiteral("window %1 main=%2 icon=%3")
                    .arg(QLatin1String(frame->metaObject()->className()))
                    .arg(frame->is_main_window())
                    .arg(!frame->windowIcon().isNull()));
            say(QStringLiteral("title ") + frame->windowTitle());
            say(QStringLiteral("platform ") + QGuiApplication::platformName());
            say(QStringLiteral("design project ") +
                (HARW_MANAGER::is_project_open() ? QStringLiteral("open") : QStringLiteral("none")));
            report_design_nodes();
            if (auto* app = qobject_cast<RILT_APP*>(QCoreApplication::instance())) {
                Tcl_Interp* interp = app->get_interpreter();
                const int status = Tcl_Eval(interp, "package present ::morvane::karv");
                say(QStringLiteral("karv package %1 %2").arg(status).arg(QString::fromUtf8(Tcl_GetStringResult(interp))));
            }
            if (auto* list = frame->findChild<QListWidget*>(QStringLiteral("rilt_message_list"))) {
                for (int i = 0; i < list->count(); ++i) {
                    say(QStringLiteral("message ") + list->item(i)->text());
                }
            }
            report_layout(frame);
        }
        if (!m_ended) {
            m_ended = true;
            modules_at_end();
            if (qEnvironmentVariableIsSet("ANALYZER_PROBE_LEAK")) {
                plant_leak();
            }
        }
        // Asked again on every tick: a request made before the loop runs is not kept.
        QCoreApplication::exit(m_exit_code);
    }

    static bool open(RILT_FRAME_WND* frame, const QString& path, const QString& way)
    {
        if (way == QLatin1String("menu")) {
            MALQ_FILE_DLG_HOOK previous = malq_set_file_dlg_hook([&path](const MALQ_FILE_DLG&, QStringList* files) {
                *files = QStringList{path};
                return true;
            });
            frame->get_menu()->get_action(MALQ_ACTION_OPEN)->trigger();
            malq_set_file_dlg_hook(std::move(previous));
            return frame->get_qstring_filepath() == path;
        }
        if (way == QLatin1String("tcl")) {
            auto* app = qobject_cast<RILT_APP*>(QCoreApplication::instance());
            Tcl_Interp* interp = app ? app->get_interpreter() : nullptr;
            if (!interp) {
                return false;
            }
            Tcl_Obj* script = Tcl_NewListObj(0, nullptr);
            Tcl_IncrRefCount(script);
            for (const QByteArray& word : {QByteArray("karv_open_file"), QByteArray("-filename"), path.toUtf8()}) {
                Tcl_ListObjAppendElement(interp, script, Tcl_NewStringObj(word.constData(), word.size()));
            }
            const int status = Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL);
            Tcl_DecrRefCount(script);
            if (status != TCL_OK) {
                say(QStringLiteral("tcl ") + QString::fromUtf8(Tcl_GetStringResult(interp)));
            }
            return status == TCL_OK;
        }
        return frame->open_file(path, false, false, false, true, true);
    }

    // The open design's folder and, for each name ANALYZER_PROBE_NODES lists (comma
    // separated), whether the design's pre-synthesis view has it.
    static void report_design_nodes()
    {
        if (!HARW_MANAGER::is_project_open()) {
            return;
        }
        say(QStringLiteral("design folder ") + QString::fromStdString(HARW_MANAGER::get_harw_manager()->get_project_path()));
        const QString names = qEnvironmentVariable("ANALYZER_PROBE_NODES");
        if (names.isEmpty()) {
            return;
        }
        WIKL_MANAGER* design = WIKL_MANAGER::get_wikl_manager(0);
        CRAN_NAMESPACE* view = design->get_cran_cmp_action_pt_instance("analyzer_probe", 3);
        for (const QString& name : names.split(QLatin1Char(','))) {
            const bool found = view && view->get_instance_name(name.toStdString()) != nullptr;
            say(QStringLiteral("design node %1 %2").arg(name, found ? QStringLiteral("yes") : QStringLiteral("no")));
        }
        if (view) {
            design->unget_cran_cmp_action_pt_instance("analyzer_probe");
        }
        report_add_nodes(names.split(QLatin1Char(',')));
    }

    // Whether Edit > Add Nodes offers each name: the node finder it shows lists the objects
    // that can be chosen.
    static void report_add_nodes(const QStringList& names)
    {
        RILT_FRAME_WND* frame = RILT_FRAME_WND::get_main_frame();
        QMenu* edit = frame->get_menu()->get_edit_menu();
        // The menu's items take their states as it opens.
        QMetaObject::invokeMethod(edit, "aboutToShow", Qt::DirectConnection);
        QAction* add_nodes = nullptr;
        for (QAction* action : edit->actions()) {
            add_nodes = action->objectName() == QLatin1String("MALQ_NODE_INSERT_ACTION") ? action : add_nodes;
        }
        if (!add_nodes || !add_nodes->isEnabled()) {
            say(QStringLiteral("add nodes disabled"));
            return;
        }
        add_nodes->trigger();
        LARQ_DIALOG* finder = nullptr;
        for (LARQ_DIALOG* dialog : frame->findChildren<LARQ_DIALOG*>()) {
            finder = dialog->isVisible() ? dialog : finder;
        }
        if (!finder) {
            say(QStringLiteral("add nodes shows no finder"));
            return;
        }
        finder->set_search_text(QString());
        const QStringList shown = finder->get_shown_short_paths();
        for (const QString& name : names) {
            say(QStringLiteral("add nodes %1 %2").arg(name, shown.contains(name) ? QStringLiteral("yes") : QStringLiteral("no")));
        }
        finder->hide();
    }

    // The shown tab bars and the shown panes of the editor's layout, then, when asked, the
    // window grabbed into a PNG.
    static void report_layout(QWidget* frame)
    {
        for (QTabWidget* tabs : frame->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible()) {
                continue;
            }
            QStringList texts;
            for (int i = 0; i < tabs->count(); ++i) {
                texts << tabs->tabText(i);
            }
            say(QStringLiteral("tabs ") + texts.join(QLatin1Char('|')));
        }
        for (QWidget* widget : frame->findChildren<QWidget*>()) {
            const QString name = QLatin1String(widget->metaObject()->className());
            if (widget->isVisible() && name.startsWith(QLatin1String("KARV_")) && name.endsWith(QLatin1String("_WIDGET"))) {
                say(QStringLiteral("pane ") + name);
            }
        }
        // The shown lists' choices as their popups show them on this platform's fonts.
        for (QComboBox* combo : frame->findChildren<QComboBox*>()) {
            if (combo->isVisible() && combo->isEnabled()) {
                for (const QString& cut : cut_list_choices(combo)) {
                    say(QStringLiteral("cut ") + cut);
                }
            }
        }
        const QString grab_path = qEnvironmentVariable("ANALYZER_PROBE_GRAB");
        if (!grab_path.isEmpty()) {
            const QImage image = frame->grab().toImage();
            const bool saved = image.save(grab_path);
            say(QStringLiteral("grabbed %1x%2 %3").arg(image.width()).arg(image.height()).arg(saved ? "saved" : "not saved"));
        }
    }

    int m_exit_code = 0;
    int m_ticks = 0;
    bool m_reported = false;
    bool m_ended = false;
};
}  // namespace

class ANALYZER_PROBE_PLUGIN : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "analyzer_probe.json")
public:
    QObject* create(const QString&, const QString&) override { return new ANALYZER_PROBE; }
};

#include "analyzer_probe.moc"
