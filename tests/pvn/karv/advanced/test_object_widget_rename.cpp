// Renaming an object's alias in place: where the edit lies, what Enter, Escape and a click
// elsewhere do, and an edit whose object goes away while it is open.
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "advanced/karv_rename_edit.h"
#include "support/karv_canvas_test_support.h"

namespace {

// Gives each test one selected Logical And with the alias "old". A rename shows in three places
// the tests compare: the edit as a child of the canvas, the object's m_rename_edit, and the stored
// alias.
class CanvasRename : public KARV_CANVAS_TEST {
protected:
    void SetUp() override
    {
        KARV_CANVAS_TEST::SetUp();
        object = add_kind("Logical And", 300, 200);
        set_text(object, KARV_STRING_ALIAS, QStringLiteral("old"));
        canvas->select_only(object);
    }
    // Finds the edit for as long as the widget exists, even one that has ended and only waits for
    // deletion, so call flush_deletes before expecting null.
    KARV_RENAME_EDIT* edit() const { return canvas->findChild<KARV_RENAME_EDIT*>(); }
    QString alias_of(KARV_OBJECT* o) const
    {
        QString alias;
        o->m_property.get_string_value_text(KARV_STRING_ALIAS, alias, KARV_PROPERTY_CURRENT);
        return alias;
    }
    // No event loop runs between the steps of a test, so widgets passed to deleteLater stay until
    // their deferred deletes are sent by hand.
    static void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    KARV_OBJECT* object = nullptr;
};

TEST_F(CanvasRename, F2WithTwoObjectsSelectedOpensNothing)
{
    KARV_OBJECT* other = add_kind("Logical Or", 300, 400);
    // Adds to the selection instead of replacing it, which leaves two objects selected.
    other->set_selected(true, false, false);
    send_key(canvas.get(), Qt::Key_F2);
    // Called directly as well as through F2, so the refusal has to hold in the command and not
    // just in the key handling.
    canvas->on_rename();
    EXPECT_EQ(edit(), nullptr);
    EXPECT_EQ(object->m_rename_edit, nullptr);
}

TEST_F(CanvasRename, TheEditLiesOverTheLabelAtEveryZoom)
{
    // Level 10 is full size, 5 doubles and 40 quarters. With no scrolling, a label at left 300
    // puts the edit at 300 * 10 / 5 - 2 = 598 for level 5 and at 73 for level 40.
    for (int zoom : {5, 10, 40}) {
        canvas->set_zoom_level(zoom);
        canvas->on_rename();
        ASSERT_NE(edit(), nullptr) << zoom;
        EXPECT_EQ(object->m_rename_edit, edit());
        QRect label;
        object->get_label_rect(label);
        label.translate(-canvas->view_offset());  // the zoom scrolled the view
        // The corners are scaled, not the width and height: QRect's right and bottom are
        // inclusive, and integer division could make a scaled size differ by a pixel.
        const QRect expected(QPoint(label.left() * 10 / zoom - 2, label.top() * 10 / zoom - 2),
                             QPoint(label.right() * 10 / zoom - 2, label.bottom() * 10 / zoom - 2));
        EXPECT_EQ(edit()->geometry(), expected) << zoom;
        EXPECT_FALSE(edit()->hasFrame());
        EXPECT_EQ(edit()->text(), QStringLiteral("old"));
        EXPECT_TRUE(edit()->hasFocus());
        send_key(edit(), Qt::Key_Escape);
        // The old edit must be gone before the next round, or edit() could find it instead of the
        // new one.
        flush_deletes();
        EXPECT_EQ(edit(), nullptr);
    }
}

TEST_F(CanvasRename, EnterStoresEscapeAndAClickElsewhereKeep)
{
    // An empty text with Enter is a valid alias and is stored; it does not count as a cancel. Only
    // the two Enter keys store, while Escape and losing the focus drop the typed text.
    const struct {
        const char* typed;
        int key;  // 0: the canvas takes the focus
        const char* alias;
    } cases[] = {
        {"new", Qt::Key_Return, "new"}, {"", Qt::Key_Enter, ""},     {"lost", Qt::Key_Escape, "old"},
        {"lost", 0, "old"},             {"kp", Qt::Key_Enter, "kp"},
    };
    for (const auto& c : cases) {
        set_text(object, KARV_STRING_ALIAS, QStringLiteral("old"));
        const int before = snapshots();
        send_key(canvas.get(), Qt::Key_F2);
        ASSERT_NE(edit(), nullptr);
        edit()->setText(QString::fromLatin1(c.typed));
        if (c.key) {
            send_key(edit(), c.key);
        } else {
            canvas->setFocus(Qt::MouseFocusReason);
        }
        // The object lets go of the edit at once, before the widget itself is deleted.
        EXPECT_EQ(object->m_rename_edit, nullptr) << c.typed;
        flush_deletes();
        EXPECT_EQ(edit(), nullptr);
        EXPECT_EQ(alias_of(object), QString::fromLatin1(c.alias)) << c.typed << " " << c.key;
        EXPECT_EQ(snapshots(), before);
        EXPECT_TRUE(canvas->hasFocus());
    }
}

TEST_F(CanvasRename, EnterAndEscapeEndTheEditInAWindowWithoutTheFocus)
{
    QWidget other;
    other.show();
    // With another window active the edit can't rely on a loss of focus to close it, so the keys
    // have to end it themselves.
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(canvas->isActiveWindow());
    const struct {
        int key;
        const char* alias;
    } cases[] = {{Qt::Key_Return, "new"}, {Qt::Key_Enter, "new"}, {Qt::Key_Escape, "old"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        set_text(object, KARV_STRING_ALIAS, QStringLiteral("old"));
        canvas->on_rename();
        ASSERT_NE(edit(), nullptr);
        edit()->setText(QStringLiteral("new"));
        send_key(edit(), c.key);
        EXPECT_EQ(object->m_rename_edit, nullptr);
        flush_deletes();
        EXPECT_EQ(edit(), nullptr);
        EXPECT_EQ(alias_of(object), QString::fromLatin1(c.alias));
        // A second rename starts afresh from the stored alias.
        canvas->on_rename();
        ASSERT_NE(edit(), nullptr);
        EXPECT_EQ(edit()->text(), QString::fromLatin1(c.alias));
        send_key(edit(), Qt::Key_Escape);
        flush_deletes();
        EXPECT_EQ(edit(), nullptr);
    }
}

// A rename takes no snapshot of its own; a later Insert or Append that is cancelled gives
// back the canvas as the command found it, the rename included, and the history unchanged.
TEST_F(CanvasRename, ACancelledInsertOrAppendKeepsAnEarlierRename)
{
    const struct {
        const char* name;
        void (KARV_OBJECT_WIDGET::*command)();
    } commands[] = {{"insert", &KARV_OBJECT_WIDGET::on_insert}, {"append", &KARV_OBJECT_WIDGET::on_append}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // The runner is static and the previous round left the rejecting one in place.
        KARV_OBJECT_WIDGET::set_dialog_runner(accept_dialog);
        set_text(object, KARV_STRING_ALIAS, QStringLiteral("old"));
        // The newest snapshot still holds "old". A cancel that went back to it, instead of to the
        // canvas as the command found it, would lose the rename.
        canvas->save_snapshot(true);
        canvas->select_only(object);
        send_key(canvas.get(), Qt::Key_F2);
        ASSERT_NE(edit(), nullptr);
        edit()->setText(QStringLiteral("txa"));
        send_key(edit(), Qt::Key_Return);
        flush_deletes();
        ASSERT_EQ(alias_of(object), QStringLiteral("txa"));
        const int count = level->m_objects.size();
        const int before = snapshots();
        const int position = canvas->get_snapshot_position();

        // Rejects the dialog without running its event loop, so the command sees a cancel and the
        // test never blocks.
        KARV_OBJECT_WIDGET::set_dialog_runner([](QDialog& shown) {
            shown.reject();
            return shown.result();
        });
        canvas->select_only(object);
        (canvas.get()->*c.command)();

        ASSERT_EQ(level->m_objects.size(), count);
        int renamed = 0;
        for (KARV_OBJECT* o : level->m_objects) {
            EXPECT_NE(alias_of(o), QStringLiteral("old"));
            renamed += alias_of(o) == QStringLiteral("txa") ? 1 : 0;
        }
        // Exactly one object carries the new alias, so the restore neither lost nor doubled it.
        EXPECT_EQ(renamed, 1);
        EXPECT_EQ(snapshots(), before);
        EXPECT_EQ(canvas->get_snapshot_position(), position);
        // The position counts from zero: with 3 snapshots the newest is at 2.
        EXPECT_EQ(canvas->get_snapshot_position() + 1, snapshots());  // nothing to redo
        // The restored objects are copies: the next round works on the one now there.
        for (KARV_OBJECT* o : level->m_objects) {
            if (alias_of(o) == QStringLiteral("txa")) {
                object = o;
            }
        }
    }
}

TEST_F(CanvasRename, AnUndoWhileTheEditIsOpenLeavesItHarmless)
{
    canvas->save_snapshot(true);
    // Moves the object between two snapshots so that the undo has a different state to go back to.
    set_int(object, KARV_INT_TOP, 250);
    canvas->save_snapshot(true);
    canvas->on_rename();
    KARV_RENAME_EDIT* open = edit();
    ASSERT_NE(open, nullptr);
    // The undo replaces every object of the level: none of them is bound to the open edit.
    canvas->on_edit_undo();
    for (KARV_OBJECT* o : level->m_objects) {
        EXPECT_EQ(o->m_rename_edit, nullptr);
    }
    // The widget outlives its object here, so it must have dropped its pointer; Enter then has
    // nothing to write to and just closes the edit.
    EXPECT_EQ(open->get_object(), nullptr);
    open->setText(QStringLiteral("late"));
    send_key(open, Qt::Key_Return);
    flush_deletes();
    EXPECT_EQ(edit(), nullptr);
    // Looks through the restored objects, since the late text must not land on the copy that took
    // the old object's place.
    for (KARV_OBJECT* o : level->m_objects) {
        EXPECT_NE(alias_of(o), QStringLiteral("late"));
    }
}
}  // namespace
