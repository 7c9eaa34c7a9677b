// Helpers shared by the editor manager's test programs.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QWheelEvent>
#include <QWidget>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "harw_manager.h"
#include "suite_refusal_quote.h"
#include "window/karv_frame_wnd.h"
#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "tarrant.h"
#include "wend_file_writer.h"
#include "wend_tx_session.h"

using HINTS = std::vector<unsigned>;

// Delivers events until done holds; the bound only makes a wait that never ends fail, naming
// what it waited for.
inline ::testing::AssertionResult karv_wait_until(const char* what, const std::function<bool()>& done)
{
    const int bound_ms = 60000;
    QDeadlineTimer deadline(bound_ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return ::testing::AssertionFailure() << "waited " << bound_ms / 1000 << " s for " << what;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ::testing::AssertionSuccess();
}

// The message ids of seam records, in order.
inline std::vector<int> ids_of(const std::vector<MSG_RECORD>& records)
{
    std::vector<int> ids;
    for (const MSG_RECORD& record : records) {
        ids.push_back(record.id);
    }
    return ids;
}

// A copy of a session file that holds only its first `count` instances, written into
// `dir`: tests whose figures stand on those instances stay put when the example grows.
inline QByteArray karv_session_with_first_instances(const char* path, int count, const QTemporaryDir& dir)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    EXPECT_TRUE(session.open_session(path)) << session.get_last_error();
    while (session.get_num_instances() > count) {
        EXPECT_TRUE(session.remove_lumascope_instance(session.get_num_instances() - 1)) << session.get_last_error();
    }
    const QByteArray copy = dir.filePath(QStringLiteral("first_instances.lmq")).toLocal8Bit();
    EXPECT_TRUE(session.save_session(copy.constData())) << session.get_last_error();
    return copy;
}

// The document as its file would hold it, without the window's own state (which tree items
// are open, where its view stands) nor the padding before the captured data, which follows
// the length of that state.
inline QByteArray karv_without_window_state(const QByteArray& text)
{
    static const QRegularExpression window_state(QStringLiteral(" (expanded|chunk_offset)=\"[0-9]+\""));
    QByteArray kept;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith("<global ") && !trimmed.startsWith("<position ")) {
            kept += QString::fromUtf8(line).remove(window_state).toUtf8() + '\n';
        }
    }
    return kept;
}

// The text a save of the session would write now (written to `scratch`), without the
// window's own state.
inline QByteArray karv_document_text(WEND_TX_SESSION* session, const QString& scratch)
{
    EXPECT_TRUE(session->commit_session());
    std::string error;
    EXPECT_TRUE(WEND_FILE_WRITER::write_file(*session->get_data_session(), scratch, &error)) << error;
    QFile now(scratch);
    EXPECT_TRUE(now.open(QIODevice::ReadOnly));
    return karv_without_window_state(now.readAll());
}

// A file's bytes as they stand (empty, and a failure, when it does not read).
inline QByteArray karv_file_bytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Writes `bytes` as the whole of the file.
inline void karv_write_file_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Whether a save would write other text than the file holds.
inline bool karv_differs_from_file(WEND_TX_SESSION* session, const QString& file, const QString& scratch)
{
    QFile saved(file);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
    return karv_document_text(session, scratch) != karv_without_window_state(saved.readAll());
}

// One notch of the mouse wheel towards the user, over the middle of the widget.
inline void karv_wheel_down(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Tests that make managers or windows: user settings in a private file, no plug-ins.
// The application's font at the point size given (0: as it was) while this lives.
class KARV_APPLICATION_FONT {
public:
    explicit KARV_APPLICATION_FONT(int points) : m_before(QApplication::font())
    {
        QFont font = m_before;
        if (points > 0) {
            font.setPointSize(points);
        }
        QApplication::setFont(font);
    }
    ~KARV_APPLICATION_FONT() { QApplication::setFont(m_before); }

private:
    QFont m_before;
};

class KARV_SETTINGS_TEST : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_dir.isValid());
        tarq_set_settings_file(settings_dir.filePath("settings.ini"));
        KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    }
    void TearDown() override
    {
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        tarq_set_settings_file(QString());
    }

    QTemporaryDir settings_dir;
};

// Every `updated` hint of one manager, in emission order.
class HINT_RECORDER {
public:
    explicit HINT_RECORDER(KARV_TX_MANAGER* manager)
    {
        QObject::connect(manager, &KARV_TX_MANAGER::updated, &m_context, [this](QObject* sender, int hint) {
            hints.push_back(static_cast<unsigned>(hint));
            any_sender = any_sender || sender != nullptr;
        });
    }
    HINTS take()
    {
        HINTS result;
        result.swap(hints);
        return result;
    }
    HINTS hints;
    bool any_sender = false;

private:
    QObject m_context;  // ends the connection with the recorder
};

// Gives the manager a new one-instance session, not read from a file, and makes its
// instance the active one.
inline void open_new_session(KARV_TX_MANAGER* manager, const char* name = "new.lmq")
{
    harw_create_manager();  // the host's assignments manager, always there in the editor
    auto* session = new WEND_TX_SESSION(nullptr, false);
    ASSERT_TRUE(session->create_session(name));
    manager->m_tx_session = session;
    manager->set_instance(0);
}

// Tests of panes and dialogs: an editor window whose manager holds a new one-instance
// session with its instance active.
class KARV_WINDOW_TEST : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        open_new_session(manager);
    }
    void TearDown() override
    {
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }

    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
};
