// A session saved and opened again reads back as the text it was saved with: its next save
// writes that text again (the window's own state aside), the title's rule finds no difference,
// and a change taken back, by Undo or by hand, leaves none. Also for files that lack records
// the editor gives every trigger (the state flow, an advanced level's drawing), as files written
// without the editor's objects and older files do.
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "core/karv_saved_text.h"
#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "pellow_test_seam.h"
#include "support/karv_test_support.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// The text without its state-flow records, as files written before the editor stored them.
QByteArray without_state_flow(const QByteArray& text)
{
    QByteArray kept;
    bool inside = false;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed == "<state_machine>") {
            inside = true;
        }
        if (!inside) {
            kept += line + '\n';
        }
        if (trimmed == "</state_machine>") {
            inside = false;
        }
    }
    kept.chop(1);
    return kept;
}

class ReopenedText : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        harw_close_project();
        harw_create_manager();  // the host's assignments manager, always there in the editor
    }
    void TearDown() override
    {
        harw_close_project();
        KARV_SETTINGS_TEST::TearDown();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The file opened as the window opens it and saved as the window saves it, to `to`.
    void reopen_and_save(const QString& from, const QString& to)
    {
        KARV_TX_MANAGER manager(nullptr);
        ASSERT_TRUE(manager.open_document(from.toLocal8Bit().constData(), nullptr, nullptr));
        ASSERT_TRUE(manager.save_document(to.toLocal8Bit().constData()))
            << manager.get_tx_session()->get_last_error();
    }

    QTemporaryDir dir;
    MSG_TEST_SEAM seam;  // the warnings of a save are answered as by Escape
};

// A new session from File > New, saved.
void save_new_from_the_menu(const QString& file)
{
    KARV_TX_MANAGER manager(nullptr);
    ASSERT_TRUE(manager.new_document(file.toLocal8Bit().constData()));
    ASSERT_TRUE(manager.save_document(file.toLocal8Bit().constData()));
}

// A new session made and saved through the data model alone, without the editor's objects:
// its triggers hold no state flow, its advanced level an expression but no drawing (which the
// window's save must not replace by the empty drawing's). With a power-up trigger.
void save_new_without_editor_objects(const QString& file)
{
    WEND_TX_SESSION session(nullptr, false);
    ASSERT_TRUE(session.create_session(file.toLocal8Bit().constData()));
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    ASSERT_TRUE(session.get_trigger_at(0)->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
    ASSERT_TRUE(session.get_trigger_at(0)->get_data_trigger()->set_advanced_trigger_expression(0, "and('a','b')"));
    ASSERT_TRUE(session.save_session(file.toLocal8Bit().constData())) << session.get_last_error();
}

// The example with an instance added as the Instance Manager adds it.
void save_example_with_an_added_instance(const QString& file)
{
    KARV_TX_MANAGER manager(nullptr);
    ASSERT_TRUE(manager.open_document(EXAMPLE_SESSION, nullptr, nullptr));
    ASSERT_TRUE(manager.add_instance());
    ASSERT_TRUE(manager.save_document(file.toLocal8Bit().constData()));
}

// A new session with a power-up trigger, its file then cut of its state-flow records.
void save_older_file_without_state_flow(const QString& file)
{
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.toLocal8Bit().constData()));
        ASSERT_GE(session.create_lumascope_instance(nullptr), 0);
        ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
        ASSERT_TRUE(session.save_session(file.toLocal8Bit().constData())) << session.get_last_error();
    }
    const QByteArray text = karv_file_bytes(file);
    ASSERT_EQ(text.count("<state_machine>"), 3);
    karv_write_file_bytes(file, without_state_flow(text));
}

TEST_F(ReopenedText, ASavedSessionReadsBackAsTheTextItWasSavedWith)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a new session saved", save_new_from_the_menu},
        {"a new session saved without the editor's objects", save_new_without_editor_objects},
        {"the example", [](const QString& file) { ASSERT_TRUE(QFile::copy(EXAMPLE_SESSION, file)); }},
        {"the example with an instance added", save_example_with_an_added_instance},
        {"an older file without state-flow records", save_older_file_without_state_flow},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("made%1.lmq").arg(++index));
        const QString again = dir.filePath(QStringLiteral("again%1.lmq").arg(index));
        const QString twice = dir.filePath(QStringLiteral("twice%1.lmq").arg(index));
        const QString scratch = path("now.lmq");
        ASSERT_NO_FATAL_FAILURE(c.make(file));
        const QByteArray made = karv_file_bytes(file);

        // Saved, reopened and saved again: the same text each time, nothing added.
        ASSERT_NO_FATAL_FAILURE(reopen_and_save(file, again));
        EXPECT_EQ(karv_without_window_state(karv_file_bytes(again)).toStdString(), karv_without_window_state(made).toStdString());
        ASSERT_NO_FATAL_FAILURE(reopen_and_save(again, twice));
        EXPECT_EQ(karv_without_window_state(karv_file_bytes(twice)).toStdString(),
                  karv_without_window_state(karv_file_bytes(again)).toStdString());

        // The reopened session is its file's text; a change shows, and taken back it does not.
        KARV_TX_MANAGER manager(nullptr);
        ASSERT_TRUE(manager.open_document(file.toLocal8Bit().constData(), nullptr, nullptr));
        WEND_TX_SESSION* session = manager.get_tx_session();
        KARV_SAVED_TEXT saved;
        EXPECT_FALSE(karv_differs_from_file(session, file, scratch));
        EXPECT_FALSE(saved.differs(session, file, manager.get_current_instance_index()));
        // The state flow edited, then undone.
        manager.set_unified_state_text(QStringLiteral("state Wait:\ngoto Wait;"));
        EXPECT_TRUE(saved.differs(session, file, manager.get_current_instance_index()));
        manager.on_edit_undo();
        EXPECT_FALSE(karv_differs_from_file(session, file, scratch));
        EXPECT_FALSE(saved.differs(session, file, manager.get_current_instance_index()));
        // The sample depth doubled, then halved by hand: the session says modified, the text is the file's.
        WEND_TX_SIGNAL_SET* signal_set = manager.get_signals();
        ASSERT_NE(signal_set, nullptr);
        const int depth = signal_set->get_sample_depth();
        for (const int now : {depth * 2, depth}) {
            KARV_ACTION_GUARD step(&manager);
            ASSERT_TRUE(signal_set->set_sample_depth(now));
        }
        EXPECT_TRUE(session->is_modified());
        EXPECT_FALSE(karv_differs_from_file(session, file, scratch));
        EXPECT_FALSE(saved.differs(session, file, manager.get_current_instance_index()));
    }
    EXPECT_TRUE(seam.get_internal_errors().empty());
}
}  // namespace
