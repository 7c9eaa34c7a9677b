// The rule behind the title's modified mark: whether the text a save would write differs from
// the session's file, checked against the text a save writes, compared as a whole.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/karv_saved_text.h"
#include "core/karv_session_object.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"

namespace {
// Changes made where the editor makes them, after each of which the answer must be the
// whole texts' answer: a change of the shown instance, of another one, of two at once, of the
// session's own settings, of its embedded files and of captured data alone, a Run's new log,
// each then taken back by hand (not by Undo), which gives the file's text again. A change of
// the shown instance, and a new log, are told without writing the whole text. The mark starts
// from nothing known, or as an open leaves it (every part compared but the captured data).
TEST(SavedText, DiffersExactlyWhenTheWholeTextWouldAfterEachChangeAndItsReverse)
{
    // As the example has it (a programming file embedded after the instances), and with nothing
    // after the instances.
    for (const int start : {0, 1, 2, 3}) {
        const bool embedded = start % 2 == 0;
        const bool opened = start >= 2;
        SCOPED_TRACE(embedded ? "a programming file embedded" : "nothing after the instances");
        SCOPED_TRACE(opened ? "as an open leaves it" : "nothing known");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray path = karv_session_with_first_instances(EXAMPLE_SESSION, 4, dir);
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.open_session(path.constData())) << session.get_last_error();
        ASSERT_EQ(session.get_num_instances(), 4);
        ASSERT_GT(session.get_embedded_glm_file_count(), 0);
        while (!embedded && session.get_embedded_glm_file_count() > 0) {
            ASSERT_TRUE(session.remove_embedded_glm_at(0));
        }
        ASSERT_TRUE(session.save_session(path.constData())) << session.get_last_error();
        const QString file = QString::fromLocal8Bit(path);
        const QString scratch = dir.filePath(QStringLiteral("now.lmq"));
        const QString glm = dir.filePath(QStringLiteral("embedded.glm"));
        {
            QFile bytes(glm);
            ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
            ASSERT_EQ(bytes.write("programming file"), 16);
        }
        int depths[4];
        for (int i = 0; i < 4; ++i) {
            depths[i] = session.get_signal_set_at(i)->get_sample_depth();
        }
        const std::string cable = session.get_jtag_chain_name();
        auto embed = [&] { ASSERT_TRUE(session.embed_glm_file(glm.toLocal8Bit().constData(), "e.glm")); };
        auto unembed = [&] { ASSERT_TRUE(session.remove_embedded_glm_at(session.get_embedded_glm_file_count() - 1)); };
        auto set_depth = [&](int instance, int factor) {
            ASSERT_TRUE(session.get_signal_set_at(instance)->set_sample_depth(depths[instance] * factor));
        };
        WEND_DATA_TRIGGER* last =
            session.get_instance_at(3)->get_data_instance()->get_global_signal_set()->get_global_trigger();
        WEND_DATA_LOG* log = last->get_num_logs() > 0 ? last->get_log_at(0) : nullptr;
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(log->is_data_available());
        // What a Run of the third instance makes at its start: a log, shown.
        std::string made;
        auto make_log = [&] {
            WEND_DATA_LOG* log = session.create_new_log(2);
            ASSERT_NE(log, nullptr) << session.get_last_error();
            made = log->get_name();
        };
        auto remove_log = [&] {
            const WEND_DATA_SIGNAL_SET* set = session.get_instance_at(2)->get_data_instance()->get_global_signal_set();
            ASSERT_TRUE(session.remove(2, set->get_name(), set->get_global_trigger()->get_name(), made.c_str()))
                << session.get_last_error();
        };
        // A capture changes no record: the log's bits alone.
        auto flip_bit = [&] {
            ASSERT_TRUE(log->set_bit(0, 0, !log->get_bit(0, 0)));
            session.set_undoable_modified_flag();
        };
        const struct {
            const char* name;
            std::function<void()> change;
            int shown;
            bool differs;
            bool cheap;  // told without writing the whole text
        } steps[] = {
            {"the shown instance's depth doubled", [&] { set_depth(0, 2); }, 0, true, true},
            {"and halved", [&] { set_depth(0, 1); }, 0, false, false},
            {"another instance's depth doubled", [&] { set_depth(2, 2); }, 0, true, false},
            {"and halved", [&] { set_depth(2, 1); }, 0, false, false},
            {"the first and last instances' depths doubled", [&] { set_depth(0, 2); set_depth(3, 2); }, 0, true, true},
            {"the first's halved, the last's left", [&] { set_depth(0, 1); }, 0, true, false},
            {"the last's halved too", [&] { set_depth(3, 1); }, 0, false, false},
            {"another JTAG cable chosen", [&] { ASSERT_TRUE(session.set_jtag_chain_name("cable 9")); }, 0, true, false},
            {"and the first again", [&] { ASSERT_TRUE(session.set_jtag_chain_name(cable.c_str())); }, 0, false,
             false},
            {"a programming file embedded", embed, 0, true, false},
            {"and removed", unembed, 0, false, false},
            {"a Run's log made for another instance than the shown one", make_log, 0, true, true},
            {"and removed", remove_log, 0, false, false},
            {"a captured bit flipped", flip_bit, 3, true, false},
            {"and flipped back", flip_bit, 3, false, false},
        };
        KARV_SAVED_TEXT saved;
        if (opened) {
            saved.opened(&session, file);
        }
        ASSERT_FALSE(saved.differs(&session, file, 0));
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            const int whole_texts = saved.whole_texts();
            step.change();
            ASSERT_EQ(karv_differs_from_file(&session, file, scratch), step.differs)
                << "the step does not do what it says";
            EXPECT_EQ(saved.differs(&session, file, step.shown), step.differs);
            if (step.cheap) {
                EXPECT_EQ(saved.whole_texts(), whole_texts) << "the whole text was written";
            }
        }
        // The file replaced under the session (by one of another length): its text is read again.
        embed();
        EXPECT_TRUE(saved.differs(&session, file, 1));
        ASSERT_TRUE(session.save_session(scratch.toLocal8Bit().constData()));
        ASSERT_NE(QFileInfo(scratch).size(), QFileInfo(file).size());
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(scratch, file));
        EXPECT_FALSE(saved.differs(&session, file, 1));
    }
}

std::string bits(int value, int width)
{
    std::string text(static_cast<size_t>(width), '0');
    for (int b = 0; b < width; ++b) {
        text[static_cast<size_t>(width - 1 - b)] = (value >> b & 1) ? '1' : '0';
    }
    return text;
}

// After a Save, after a first comparison that wrote the whole text, and straight after an
// open (of a session with captured data, its first change taken back by Undo or by hand, and
// of one without), each change is compared by the parts it touched alone: a cell of a large
// table edited, a row inserted, a row deleted, an instance that is not shown edited and
// renamed, each then taken back by hand, and each undone and redone, with Saves among them. An
// open reads no captured data: the first step back to the file's text reads it, once, from
// where the XML ends (no byte of the file before), and writes no entry. A Save reads the file
// it wrote at once: no step after it writes the whole text, and no step but a Save reads the
// file. The answer is the whole texts' answer after every step.
TEST(SavedText, AChangeIsComparedByThePartsItTouched)
{
    constexpr int ENTRIES = 4096;
    constexpr int WIDTH = 12;
    enum START { AFTER_SAVE, AFTER_WHOLE_TEXT, AFTER_OPEN, AFTER_OPEN_BACK_BY_HAND, AFTER_OPEN_NO_DATA };
    for (const START start : {AFTER_SAVE, AFTER_WHOLE_TEXT, AFTER_OPEN, AFTER_OPEN_BACK_BY_HAND, AFTER_OPEN_NO_DATA}) {
        SCOPED_TRACE(start == AFTER_SAVE                ? "told of the Save"
                     : start == AFTER_WHOLE_TEXT        ? "a first comparison of the whole text"
                     : start == AFTER_OPEN              ? "straight after an open"
                     : start == AFTER_OPEN_BACK_BY_HAND ? "straight after an open, its first change taken back by hand"
                                                        : "straight after an open of a session without captured data");
        const bool opened_with_data = start == AFTER_OPEN || start == AFTER_OPEN_BACK_BY_HAND;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray path = karv_session_with_first_instances(EXAMPLE_SESSION, 4, dir);
        {
            WEND_TX_SESSION maker(new KARV_SESSION_OBJECT, true);
            ASSERT_TRUE(maker.open_session(path.constData())) << maker.get_last_error();
            WEND_DATA_MNEMONICS* tables = maker.get_data_session()->get_mnemonics();
            WEND_DATA_MNEMONICS_TABLE* big = tables->create_table("opcodes", WIDTH);
            ASSERT_NE(big, nullptr);
            for (int v = 0; v < ENTRIES; ++v) {
                ASSERT_TRUE(big->add_entry("op_" + std::to_string(v), bits(v, WIDTH)));
            }
            ASSERT_NE(tables->create_table("small", 4), nullptr);
            if (start == AFTER_OPEN_NO_DATA) {
                while (maker.get_embedded_glm_file_count() > 0) {
                    ASSERT_TRUE(maker.remove_embedded_glm_at(0));
                }
                for (int i = 0; i < maker.get_num_instances(); ++i) {
                    const WEND_DATA_INSTANCE* instance = maker.get_instance_at(i)->get_data_instance();
                    for (int s = 0; s < instance->get_num_signal_sets(); ++s) {
                        const WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(s);
                        for (WEND_DATA_TRIGGER* trigger : {set->get_global_trigger(), set->get_power_up_trigger()}) {
                            while (trigger && trigger->get_num_logs() > 0) {
                                trigger->detach_log(trigger->get_log_at(0));
                            }
                        }
                    }
                }
            }
            ASSERT_TRUE(maker.save_session(path.constData())) << maker.get_last_error();
        }
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.open_session(path.constData())) << session.get_last_error();
        WEND_DATA_MNEMONICS_TABLE* big = session.get_data_session()->get_mnemonics()->find_table("opcodes");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(big->get_num_entries(), ENTRIES);
        const QString file = QString::fromLocal8Bit(path);
        const QString scratch = dir.filePath(QStringLiteral("now.lmq"));
        KARV_SAVED_TEXT saved;
        WEND_TX_INSTANCE* shown = session.get_instance_at(0);
        const int depth = session.get_signal_set_at(2)->get_sample_depth();
        if (start == AFTER_SAVE) {
            ASSERT_TRUE(session.save_session(path.constData())) << session.get_last_error();
            saved.saved(&session, file);
        } else if (opened_with_data || start == AFTER_OPEN_NO_DATA) {
            saved.opened(&session, file);
            ASSERT_EQ(saved.whole_texts(), 0);
        } else if (start == AFTER_WHOLE_TEXT) {
            // A change and its reverse by hand: the whole text is written once, found as the file's.
            ASSERT_TRUE(session.get_signal_set_at(2)->set_sample_depth(depth * 2));
            EXPECT_TRUE(saved.differs(&session, file, 0));
            ASSERT_TRUE(session.get_signal_set_at(2)->set_sample_depth(depth));
            EXPECT_FALSE(saved.differs(&session, file, 0));
            ASSERT_EQ(saved.whole_texts(), 1);
        }
        const int middle = ENTRIES / 2;
        auto in_step = [&](const std::function<void()>& change) {
            return [&session, shown, change] {
                ASSERT_TRUE(shown->begin_action());
                change();
                ASSERT_TRUE(shown->end_action());
            };
        };
        auto undo = [&] { ASSERT_TRUE(shown->undo()); };
        auto save = [&] {
            ASSERT_TRUE(session.save_session(path.constData())) << session.get_last_error();
            saved.saved(&session, file);
        };
        auto redo = [&] { ASSERT_TRUE(shown->redo()); };
        WEND_TX_INSTANCE* other = session.get_instance_at(2);
        const bool enabled = other->is_enabled();
        // A rename of an instance not shown, as the Instance Manager files it: one step of the
        // session touching that instance.
        WEND_DATA_INSTANCE* other_data = other->get_data_instance();
        const std::string other_name = other_data->get_name();
        auto rename_other = [&](const std::string& from, const std::string& to) {
            return in_step([&session, other_data, from, to] {
                const WEND_TX_SESSION::TOUCHING touching(&session, other_data);
                ASSERT_TRUE(session.change_value(
                    from, to, [other_data](const std::string& name) { return other_data->set_name(name.c_str()); }));
            });
        };
        struct STEP {
            const char* name;
            std::function<void()> change;
            bool differs;
            bool saves;
        };
        const std::function<void()> edit_cell =
            in_step([&] { ASSERT_TRUE(big->set_entry(middle, "cell", bits(middle, WIDTH))); });
        const std::function<void()> cell_back =
            in_step([&] { ASSERT_TRUE(big->set_entry(middle, "op_" + std::to_string(middle), bits(middle, WIDTH))); });
        std::vector<STEP> steps;
        if (start == AFTER_OPEN_BACK_BY_HAND) {
            steps.push_back({"a first cell edited", edit_cell, true, false});
            steps.push_back({"and put back by hand", cell_back, false, false});
        }
        steps.insert(steps.end(), {
            {"a cell edited", edit_cell, true, false},
            {"its Undo", undo, false, false},
            {"its Redo", redo, true, false},
            {"the cell put back by hand", cell_back, false, false},
            {"a Save", save, false, true},
            {"a row inserted", in_step([&] { ASSERT_TRUE(big->insert_entry(middle, "added", bits(middle, WIDTH))); }),
             true, false},
            {"its Undo", undo, false, false},
            {"its Redo", redo, true, false},
            {"the row deleted by hand", in_step([&] { ASSERT_TRUE(big->remove_entry(middle)); }), false, false},
            {"a row deleted", in_step([&] { ASSERT_TRUE(big->remove_entry(0)); }), true, false},
            {"its Undo", undo, false, false},
            {"its Redo", redo, true, false},
            {"the row inserted again by hand",
             in_step([&] { ASSERT_TRUE(big->insert_entry(0, "op_0", bits(0, WIDTH))); }), false, false},
            {"the depth of an instance not shown doubled",
             in_step([&] { ASSERT_TRUE(session.get_signal_set_at(2)->set_sample_depth(depth * 2)); }), true, false},
            {"its Undo", undo, false, false},
            {"its Redo", redo, true, false},
            {"a Save of the doubled depth", save, false, true},
            {"the depth put back by hand",
             in_step([&] { ASSERT_TRUE(session.get_signal_set_at(2)->set_sample_depth(depth)); }), true, false},
            {"the depth doubled again by hand",
             in_step([&] { ASSERT_TRUE(session.get_signal_set_at(2)->set_sample_depth(depth * 2)); }), false, false},
            {"an instance not shown switched", in_step([&] { ASSERT_TRUE(other->set_enabled(!enabled)); }), true, false},
            {"its Undo", undo, false, false},
            {"its Redo", redo, true, false},
            {"switched back by hand", in_step([&] { ASSERT_TRUE(other->set_enabled(enabled)); }), false, false},
            {"an instance not shown renamed", rename_other(other_name, "renamed"), true, false},
            {"its Undo", undo, false, false},
            {"its Redo", redo, true, false},
            {"named back by hand", rename_other("renamed", other_name), false, false},
        });
        // After an open of a session with captured data, the first step back to the file's
        // text writes the whole text once without the tables' entries, and reads the data
        // that follows the file's XML, found here where the root's end tag ends its line; no
        // other step does either.
        const int whole_texts = saved.whole_texts() + (opened_with_data ? 1 : 0);
        qint64 captured = 0;
        {
            QFile bytes(file);
            ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
            const QByteArray text = bytes.readAll();
            const int root_end = text.indexOf("</lumascope_session>");
            ASSERT_GE(root_end, 0);
            const int line_end = text.indexOf('\n', root_end);
            captured = line_end < 0 ? 0 : text.size() - (line_end + 1);
        }
        ASSERT_EQ(captured > 0, start != AFTER_OPEN_NO_DATA);
        bool data_read = !opened_with_data;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            const int parts = saved.parts_written();
            const long entries = saved.entries_digested();
            const qint64 read = saved.file_bytes_read();
            step.change();
            ASSERT_EQ(karv_differs_from_file(&session, file, scratch), step.differs)
                << "the step does not do what it says";
            EXPECT_EQ(saved.differs(&session, file, 0), step.differs);
            EXPECT_LE(saved.parts_written() - parts, 1) << "more parts were written than the step touched";
            EXPECT_LE(saved.entries_digested() - entries, 1) << "more entries were digested than the step touched";
            if (!step.saves) {
                const bool reads_data = !data_read && !step.differs;
                EXPECT_LE(saved.file_bytes_read() - read, reads_data ? captured : 0)
                    << (reads_data ? "more of the file was read than its captured data"
                                   : "the file was read again");
                data_read = data_read || reads_data;
            }
        }
        EXPECT_EQ(saved.whole_texts(), whole_texts) << "the whole text was written other than once after an open";
    }
}
}  // namespace

namespace {
// The file's text part (to its root's end tag) written in UTF-16LE with its mark, the
// captured data after it as it stood.
QByteArray as_utf16(const QByteArray& bytes)
{
    static const QByteArray end_tag("</lumascope_session>");
    const int text_end = bytes.indexOf(end_tag) + end_tag.size();
    QString chars = QString::fromUtf8(bytes.left(text_end));
    chars.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    QByteArray out("\xFF\xFE", 2);
    for (const QChar c : chars) {
        out += static_cast<char>(c.unicode() & 0xFF);
        out += static_cast<char>(c.unicode() >> 8);
    }
    return out + bytes.mid(text_end);
}
}  // namespace

// A session file that another program wrote otherwise, opened, or changed on disk after the
// open: a change, and its reverse by hand (the first step back, which compares the captured
// data), each give the whole texts' answer. The file's captured data lies where its own XML
// part ends, wherever that is: after a blank line added before the captured data (which
// changes nothing a save writes) it is found there, and a byte of it changed on disk, or bytes
// added after it, are told.
TEST(SavedText, AFileWrittenOtherwiseOrChangedOnDiskIsComparedAsItsBytesStand)
{
    const auto crlf = [](const QByteArray& bytes) { return QByteArray(bytes).replace("\n", "\r\n"); };
    const auto blank_line = [](const QByteArray& bytes) {
        return QByteArray(bytes).insert(bytes.indexOf('\n') + 1, "\n");
    };
    const auto byte_changed = [](const QByteArray& bytes) {
        QByteArray out = bytes;
        out[out.size() - 1] = static_cast<char>(out.at(out.size() - 1) ^ 0x20);
        return out;
    };
    const auto appended = [](const QByteArray& bytes) { return bytes + "appended"; };
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> edit;
        bool after_open;  // the file changed on disk under the open session
        bool differs;     // what a save writes differs from the file
    } cases[] = {
        {"as saved", nullptr, false, false},
        {"CRLF over the whole file", crlf, false, true},
        {"the text part in UTF-16", as_utf16, false, true},
        {"a blank line in the text part", blank_line, false, false},
        {"a blank line added to the text part on disk after the open", blank_line, true, false},
        {"the last captured byte changed on disk after the open", byte_changed, true, true},
        {"bytes added after the captured data on disk after the open", appended, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray path = karv_session_with_first_instances(EXAMPLE_SESSION, 4, dir);
        const QString file = QString::fromLocal8Bit(path);
        const QString scratch = dir.filePath(QStringLiteral("now.lmq"));
        if (c.edit && !c.after_open) {
            ASSERT_NO_FATAL_FAILURE(karv_write_file_bytes(file, c.edit(karv_file_bytes(file))));
        }
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.open_session(path.constData())) << session.get_last_error();
        KARV_SAVED_TEXT saved;
        saved.opened(&session, file);
        if (c.edit && c.after_open) {
            ASSERT_NO_FATAL_FAILURE(karv_write_file_bytes(file, c.edit(karv_file_bytes(file))));
        }
        const int depth = session.get_signal_set_at(2)->get_sample_depth();
        ASSERT_EQ(karv_differs_from_file(&session, file, scratch), c.differs) << "the case does not do what it says";
        ASSERT_TRUE(session.get_signal_set_at(2)->set_sample_depth(depth * 2));
        ASSERT_TRUE(karv_differs_from_file(&session, file, scratch));
        EXPECT_TRUE(saved.differs(&session, file, 0)) << "a depth doubled";
        ASSERT_TRUE(session.get_signal_set_at(2)->set_sample_depth(depth));
        ASSERT_EQ(karv_differs_from_file(&session, file, scratch), c.differs) << "the case does not do what it says";
        EXPECT_EQ(saved.differs(&session, file, 0), c.differs) << "the depth halved again";
    }
}
