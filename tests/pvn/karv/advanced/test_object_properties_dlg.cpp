// The "Object Properties" dialog: the merged working set, the general tab, the parameter
// table with its row rules, setting editor and reset buttons, and OK and Cancel through the
// canvas.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

#include "advanced/karv_general_widget.h"
#include "advanced/karv_object_properties_dlg.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_parameter_setting_view.h"
#include "advanced/karv_parameter_widget.h"
#include "support/karv_canvas_test_support.h"
#include "wend_data_mnemonics.h"
#include "wend_data_mnemonics_table.h"

namespace {

// Fixture for tests that build the dialog themselves with open() or have the canvas run it, from
// on_properties() or a double click. The first kind can look at the working set before anything is
// accepted; the second also covers snapshots and what is written back to the objects.
class PropertiesDialog : public KARV_CANVAS_TEST {
protected:
    // The dialog has two owners, the unique_ptr and its Qt parent. It has to go first: a parent
    // that is destroyed deletes its children, and the unique_ptr would then delete the dialog a
    // second time.
    void TearDown() override
    {
        dialog.reset();  // a child of the canvas
        KARV_CANVAS_TEST::TearDown();
    }
    // The selection is emptied first, so a second call in the same test replaces the set instead
    // of adding to it. The loop over the Result and the Condition depends on that.
    void select(std::initializer_list<KARV_OBJECT*> objects)
    {
        canvas->select_only(nullptr);
        for (KARV_OBJECT* object : objects) {
            object->set_selected(true, false, false);
        }
    }
    // Call select() first, as the dialog is about the selected objects. A second call builds the
    // new dialog before the old one is deleted, and pointers taken from the old one's widgets are
    // then dead.
    void open(bool insert = false, KARV_LOCK_MODE lock = KARV_LOCK_MODE_ALL, bool power_up = false)
    {
        dialog = std::make_unique<KARV_OBJECT_PROPERTIES_DLG>(canvas.get(), &level->m_objects, &mnemonics, insert,
                                                              lock, power_up);
    }
    KARV_PARAMETER_WIDGET* parameters() { return dialog->get_parameter_widget(); }
    KARV_GENERAL_WIDGET* general() { return dialog->get_general_widget(); }
    QStandardItemModel* table() { return parameters()->get_table()->get_model(); }
    // The row and column have to exist: item() returns null for a place outside the model, and the
    // result is used at once.
    QString cell(int row, int column) { return table()->item(row, column)->text(); }
    QStringList column(int c)
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row) {
            texts << cell(row, c);
        }
        return texts;
    }
    // Gives -1 when no row has the name, and the first row when several do. Look rows up by name
    // where their order is not what the test is about.
    int row_named(const QString& name)
    {
        const QStringList names = column(KARV_PARAMETER_WIDGET::NAME_COLUMN);
        return names.indexOf(name);
    }
    void select_row(int row) { parameters()->get_table()->selectRow(row); }
    QStringList combo_items()
    {
        QStringList items;
        QComboBox* combo = parameters()->get_setting_combo();
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items;
    }
    // The change goes through the combo's own signal, which Qt sends only when the index differs,
    // so choosing the item already shown triggers nothing. A failed ASSERT leaves this helper but
    // not the test that called it.
    void choose(const QString& item)
    {
        QComboBox* combo = parameters()->get_setting_combo();
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
    }
    // Makes a constant comparison: KARV_INT_CONFIGURABLE at 1 reads "No" in the third column, and
    // a test that needs a variable one sets it to 0 afterwards. Two objects in one test should get
    // different places.
    KARV_OBJECT* comparison(int type_value, int left = 100, int top = 100)
    {
        KARV_OBJECT* object = add_root(KARV_TYPE_COMPARISON, left, top);
        set_int(object, KARV_INT_COMPARISON, type_value);
        set_int(object, KARV_INT_CONFIGURABLE, 1);
        return object;
    }

    // Declared before the dialog and so destroyed after it, since the dialog is given this
    // object's address.
    WEND_DATA_MNEMONICS mnemonics;
    std::unique_ptr<KARV_OBJECT_PROPERTIES_DLG> dialog;
};

TEST_F(PropertiesDialog, OneComparisonListsItsThreeRowsInIdOrder)
{
    KARV_OBJECT* object = comparison(3);
    select({object});
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Object Properties"));
    // An existing selection opens on the parameter tab; insert mode opens on tab 0, where the type
    // is chosen.
    EXPECT_EQ(dialog->get_tab_widget()->currentIndex(), 1);
    EXPECT_EQ(dialog->get_tab_widget()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(column(0), QStringList({"Comparison Type", "Signed/Unsigned Type", "Pipeline"}));
    EXPECT_EQ(column(1), QStringList({"Inequality", "Unsigned Comparison", "0"}));
    // A constant comparison: "No"; the others have no power-up value.
    EXPECT_EQ(column(2), QStringList({"No", "Never", "Never"}));
    // The id of the parameter travels in the name cell under AccessibleTextRole, so a row can be
    // traced to its property without comparing the text shown.
    EXPECT_EQ(table()->item(0, 0)->data(Qt::AccessibleTextRole).toInt(), KARV_INT_COMPARISON);
    EXPECT_EQ(table()->item(2, 0)->data(Qt::AccessibleTextRole).toInt(), KARV_INT_PIPELINE_LENGTH);
    EXPECT_EQ(general()->get_type_combo()->currentText(), QStringLiteral("Comparison Operator"));
    EXPECT_EQ(general()->get_type_combo()->count(), 10);
    // The first row is shown in the editor.
    EXPECT_EQ(parameters()->get_value_label()->text(), QStringLiteral("Comparison Type"));
    EXPECT_EQ(parameters()->get_setting_combo()->currentText(), QStringLiteral("Inequality"));

    // With 0 the comparison is variable, so the same row now reads "Yes". The dialog is built
    // again because the first one works on values it took when it was made.
    set_int(object, KARV_INT_CONFIGURABLE, 0);
    open();
    EXPECT_EQ(cell(0, 2), QStringLiteral("Yes"));
    EXPECT_TRUE(parameters()->get_configurable_check()->isEnabled());
    EXPECT_TRUE(parameters()->get_configurable_check()->isChecked());
}

// A string parameter's row carries its id plus 0x10000. Integer and string ids share one role, and
// the offset tells a string id from an integer id of the same number.
TEST_F(PropertiesDialog, StringRowsComeFirstWithTheirFlag)
{
    KARV_OBJECT* bus = add_root(KARV_TYPE_BUS, 100, 100);
    select({bus});
    open();
    EXPECT_EQ(column(0), QStringList({"Bus Name", "Bit Order", "Data Delay"}));
    EXPECT_EQ(table()->item(0, 0)->data(Qt::AccessibleTextRole).toInt(), KARV_STRING_BUS_NAME + 0x10000);
}

// A comparison and a bitwise operator share no type, so no parameter table can serve both. The
// type combo shows no entry (-1) but stays enabled, while the name edit is read-only because one
// name cannot stand for two objects.
TEST_F(PropertiesDialog, MixedTypesHaveNoParametersAndMultipleObjects)
{
    KARV_OBJECT* bitwise = add_kind("Bitwise And", 100, 300);
    select({comparison(2), bitwise});
    open();
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_EQ(parameters()->get_value_label()->text(), QStringLiteral("No Parameters"));
    EXPECT_FALSE(parameters()->get_setting_combo()->isEnabled());
    EXPECT_FALSE(parameters()->get_configurable_check()->isEnabled());
    EXPECT_FALSE(parameters()->get_reset_button()->isEnabled());
    EXPECT_FALSE(parameters()->get_reset_all_button()->isEnabled());
    EXPECT_EQ(general()->get_type_combo()->currentIndex(), -1);
    EXPECT_TRUE(general()->get_type_combo()->isEnabled());
    EXPECT_EQ(general()->get_name_edit()->text(), QStringLiteral("Multiple Objects"));
    EXPECT_TRUE(general()->get_name_edit()->isReadOnly());
}

// The types 2 and 3 (Equality and Inequality) disagree, so the merged entry is marked invalid and
// its cell is empty instead of showing the value of either object. The signed setting is the same
// in both and is shown as usual.
TEST_F(PropertiesDialog, DifferingValuesAreNotValidAndShowEmpty)
{
    select({comparison(2), comparison(3, 100, 300)});
    open();
    ASSERT_EQ(cell(0, 0), QStringLiteral("Comparison Type"));
    EXPECT_EQ(cell(0, 1), QString());
    EXPECT_FALSE(dialog->get_property()->get_int_entry(KARV_INT_COMPARISON, KARV_PROPERTY_NORMAL).valid);
    // The agreed value stays.
    EXPECT_EQ(cell(1, 1), QStringLiteral("Unsigned Comparison"));
}

// Mixed types alone leave the combo enabled, as the test of mixed types shows, so the disabled
// state here comes from the Result or the Condition. Both exist from the start of the loop, but
// only one is selected in each pass.
TEST_F(PropertiesDialog, AResultOrConditionFixesTheType)
{
    for (KARV_OBJECT* fixed : {result(), add_root(KARV_TYPE_CONDITION, 400, 400)}) {
        select({fixed, comparison(2)});
        open();
        EXPECT_FALSE(general()->get_type_combo()->isEnabled());
        EXPECT_EQ(general()->get_type_combo()->currentIndex(), -1);
    }
}

// Covers the whole insert path: a double click on an empty place opens the dialog with OK
// disabled, choosing a type enables it, and accepting adds the object.
TEST_F(PropertiesDialog, InsertModeWaitsForATypeAndNamesTheObjectAfterOk)
{
    const int count = level->m_objects.size();
    // The runner stands in for the modal loop. It is called while double_click() is still running,
    // works the dialog's widgets and returns the result, so the checks inside it see the dialog as
    // it is open.
    KARV_OBJECT_WIDGET::set_dialog_runner([this](QDialog& shown) {
        auto& properties = static_cast<KARV_OBJECT_PROPERTIES_DLG&>(shown);
        QPushButton* ok = properties.get_button_box()->button(QDialogButtonBox::Ok);
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(properties.get_tab_widget()->currentIndex(), 0);
        QComboBox* type = properties.get_general_widget()->get_type_combo();
        type->setCurrentIndex(type->findText(QStringLiteral("Comparison Operator")));
        EXPECT_TRUE(ok->isEnabled());
        // The name is still empty after the type is chosen; comparison_0 appears on the object
        // only once OK has been clicked.
        EXPECT_EQ(properties.get_general_widget()->get_name_edit()->text(), QString());
        ok->click();
        return shown.result();
    });
    double_click(canvas.get(), QPoint(50, 500));
    ASSERT_EQ(level->m_objects.size(), count + 1);
    KARV_OBJECT* inserted = level->m_objects.last();
    EXPECT_EQ(inserted->m_property.get_parameter(KARV_INT_TYPE), KARV_TYPE_COMPARISON);
    EXPECT_EQ(name_of(inserted), QStringLiteral("comparison_0"));
}

// The dialog is rejected before a type is chosen. Neither the object list nor the snapshots may
// grow, or undo would get a step that changes nothing.
TEST_F(PropertiesDialog, ACancelledInsertLeavesNoObject)
{
    const int count = level->m_objects.size();
    const int before = snapshots();
    KARV_OBJECT_WIDGET::set_dialog_runner([](QDialog& shown) {
        shown.reject();
        return shown.result();
    });
    double_click(canvas.get(), QPoint(50, 500));
    EXPECT_EQ(level->m_objects.size(), count);
    EXPECT_EQ(snapshots(), before);
}

// KARV_INT_CONFIGURABLE is 0, which the normal view shows as "Yes" in the first row. In the
// power-up view the same object shows "Never" in all three rows, and neither its type nor its flag
// can be edited.
TEST_F(PropertiesDialog, ThePowerUpViewShowsNeverAndLocksTheType)
{
    KARV_OBJECT* object = comparison(2);
    set_int(object, KARV_INT_CONFIGURABLE, 0);
    select({object});
    open(false, KARV_LOCK_MODE_ALL, true);
    EXPECT_EQ(column(2), QStringList({"Never", "Never", "Never"}));
    EXPECT_FALSE(general()->get_type_combo()->isEnabled());
    EXPECT_FALSE(parameters()->get_configurable_check()->isEnabled());
}

// Only the normal value is set, to 1, with no power-up value beside it. The power-up view has to
// show that 1, and accepting the dialog must leave it in m_ints and not replace it with the
// default 0.
TEST_F(PropertiesDialog, ThePowerUpViewKeepsValuesWithoutAPowerUpCopy)
{
    KARV_OBJECT* object = comparison(2);
    set_int(object, KARV_INT_SIGNED_COMPARISON, 1);
    select({object});
    open(false, KARV_LOCK_MODE_ALL, true);
    EXPECT_EQ(cell(1, 1), QStringLiteral("Signed Comparison"));
    dialog->accept();
    EXPECT_EQ(object->m_property.m_ints[KARV_INT_SIGNED_COMPARISON].value, 1);
}

TEST_F(PropertiesDialog, ComboItemsAndHelpFollowTheRow)
{
    KARV_OBJECT* object = comparison(2);
    select({object});
    open();
    // The order of the items is part of what is checked, since the place of a choice is the value
    // stored: "Equality" stands at 2 and "Inequality" at 3.
    const struct {
        const char* row;
        QStringList items;
        bool is_string;
        int id;
    } cases[] = {
        {"Comparison Type",
         {"Less Than", "Less Than or Equal To", "Equality", "Inequality", "Greater Than or Equal To", "Greater Than",
          "True", "False"},
         false,
         KARV_INT_COMPARISON},
        {"Signed/Unsigned Type", {"Unsigned Comparison", "Signed Comparison"}, false, KARV_INT_SIGNED_COMPARISON},
        {"Pipeline", {"0"}, false, KARV_INT_PIPELINE_LENGTH},  // a number: its setting alone
    };
    for (const auto& c : cases) {
        const int row = row_named(QString::fromLatin1(c.row));
        ASSERT_GE(row, 0) << c.row;
        select_row(row);
        EXPECT_EQ(parameters()->get_value_label()->text(), QString::fromLatin1(c.row));
        EXPECT_EQ(combo_items(), c.items) << c.row;
        // The editor and the table are two views of one setting, so the combo has to open on what
        // the cell already shows.
        EXPECT_EQ(parameters()->get_setting_combo()->currentText(), cell(row, 1)) << c.row;
        EXPECT_EQ(parameters()->get_description()->toPlainText(), karv_parameter_help_text(c.is_string, c.id));
        EXPECT_FALSE(parameters()->get_description()->toPlainText().isEmpty()) << c.row;
    }
    // Choosing an item writes the cell and the working set, nothing else yet.
    select_row(0);
    // "Greater Than" is the sixth item, so the working set gets 5, while the object on the canvas
    // keeps 2 until the dialog is accepted.
    choose(QStringLiteral("Greater Than"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Greater Than"));
    EXPECT_EQ(dialog->get_property()->get_parameter(KARV_INT_COMPARISON), 5);
    EXPECT_EQ(object->m_property.get_parameter(KARV_INT_COMPARISON), 2);
    // A typed number is parsed.
    select_row(2);
    // Setting the edit text is enough; neither Enter nor a change of focus is needed for the
    // number to reach the cell and the working set.
    parameters()->get_setting_combo()->setEditText(QStringLiteral("3"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("3"));
    EXPECT_EQ(dialog->get_property()->get_parameter(KARV_INT_PIPELINE_LENGTH), 3);
    // Rows above and below the selected one come as two ranges: nothing to edit.
    select_row(1);
    parameters()->get_table()->selectAll();
    EXPECT_EQ(parameters()->get_value_label()->text(), QStringLiteral("Multiple Items"));
    EXPECT_FALSE(parameters()->get_setting_combo()->isEnabled());
    // An empty selection has a label of its own, different from "Multiple Items" and from the "No
    // Parameters" of mixed types.
    parameters()->get_table()->clearSelection();
    EXPECT_EQ(parameters()->get_value_label()->text(), QStringLiteral("No Selection"));
    EXPECT_FALSE(parameters()->get_reset_button()->isEnabled());
}

// The radix row offers the number formats and the mnemonic tables in one list but stores them in
// two places: the format as a number, the table as a string. The test follows both through
// choosing a table and going back to a number format.
TEST_F(PropertiesDialog, AMnemonicTableOnTheRadixRowStoresBinary)
{
    WEND_DATA_MNEMONICS_TABLE* states = mnemonics.create_table("states", 2);
    ASSERT_NE(states, nullptr);
    ASSERT_TRUE(states->add_entry("IDLE", "00"));
    ASSERT_TRUE(states->add_entry("RUN", "01"));
    KARV_OBJECT* value = add_root(KARV_TYPE_BUS_VALUE, 100, 100);
    set_text(value, KARV_STRING_BUS_VALUE, QStringLiteral("3"));
    select({value});
    open();
    const int radix = row_named(QStringLiteral("Bus Value Radix"));
    ASSERT_GE(radix, 0);
    select_row(radix);
    // The five number formats come first and the tables after them. A format's place is its stored
    // value: 0 for "Hexadecimal", 3 for "Binary".
    EXPECT_EQ(combo_items(), QStringList({"Hexadecimal", "Decimal", "Octal", "Binary", "8-bit ASCII", "states"}));
    choose(QStringLiteral("states"));
    QString table_name;
    dialog->get_property()->get_string_value_text(KARV_STRING_MNEMONIC_TABLE, table_name, KARV_PROPERTY_CURRENT);
    EXPECT_EQ(table_name, QStringLiteral("states"));
    // A table has no format number of its own; choosing one sets the format to 3, the place of
    // "Binary" in the list.
    EXPECT_EQ(dialog->get_property()->get_parameter(KARV_INT_DISPLAY_FORMAT), 3);
    // The value row now offers the table's entries and stores a symbol.
    const int bus_value = row_named(QStringLiteral("Bus Value"));
    select_row(bus_value);
    EXPECT_EQ(combo_items(), QStringList({"00 : IDLE", "01 : RUN"}));
    choose(QStringLiteral("01 : RUN"));
    // The list shows bits and symbol together, "01 : RUN", but only the symbol goes into the cell.
    EXPECT_EQ(cell(bus_value, 1), QStringLiteral("RUN"));
    select_row(radix);
    EXPECT_EQ(parameters()->get_setting_combo()->currentText(), QStringLiteral("states"));
    // Going back to a number format has to clear the table name as well; otherwise the property
    // would hold format 0 and a table at once.
    choose(QStringLiteral("Hexadecimal"));
    dialog->get_property()->get_string_value_text(KARV_STRING_MNEMONIC_TABLE, table_name, KARV_PROPERTY_CURRENT);
    EXPECT_EQ(table_name, QString());
    EXPECT_EQ(dialog->get_property()->get_parameter(KARV_INT_DISPLAY_FORMAT), 0);
}

// Tables of 120 and 250 characters on the radix row: the dialog stays within a small screen,
// and the list names each table whole in its row's tool tip and the chosen one in its own.
TEST_F(PropertiesDialog, ALongTableNameKeepsTheDialogOnTheScreen)
{
    const QString first(120, QLatin1Char('t'));
    const QString second(250, QLatin1Char('u'));
    for (const QString& name : {first, second}) {
        ASSERT_NE(mnemonics.create_table(name.toLocal8Bit().constData(), 2), nullptr);
    }
    KARV_OBJECT* value = add_root(KARV_TYPE_BUS_VALUE, 100, 100);
    set_text(value, KARV_STRING_BUS_VALUE, QStringLiteral("3"));
    select({value});
    open();
    select_row(row_named(QStringLiteral("Bus Value Radix")));
    QComboBox* combo = parameters()->get_setting_combo();
    for (const QString& name : {first, second}) {
        SCOPED_TRACE(name.size());
        const int row = combo->findText(name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(combo->itemData(row, Qt::ToolTipRole).toString(), name);
        choose(name);
        EXPECT_EQ(combo->toolTip(), name);
        // The dialog is shown and its events are run before it is measured, since a layout settles
        // its final sizes only then.
        dialog->show();
        QApplication::processEvents();
        EXPECT_LE(dialog->width(), 1024);
        EXPECT_LE(dialog->height(), 576);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // A button's geometry is relative to its own parent, so it is mapped to the dialog
            // before the two are compared. Buttons on the tab not in front are not visible and are
            // passed over.
            const QRect on_dialog(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(!button->isVisible() || dialog->rect().contains(on_dialog)) << button->text().toStdString();
        }
        dialog->hide();
    }
}

// Each case starts from Inequality, Signed, 4, while the defaults are Equality, Unsigned, 0. Reset
// All without a lock gives all three defaults; Reset with row 1 selected changes only the signed
// setting.
TEST_F(PropertiesDialog, ResetsTakeTheDefaultsOfChangeableRowsUnderALockMode)
{
    struct CASE {
        KARV_LOCK_MODE lock;
        bool all;
        QStringList settings;
    } cases[] = {
        {KARV_LOCK_MODE_ALL, true, {"Equality", "Unsigned Comparison", "0"}},
        {KARV_LOCK_MODE_ALL, false, {"Inequality", "Unsigned Comparison", "4"}},  // row 1 selected
        // Only the runtime comparison type may change under a lock mode.
        {KARV_LOCK_MODE_INCREMENTAL, true, {"Equality", "Signed Comparison", "4"}},
        {KARV_LOCK_MODE_INCREMENTAL, false, {"Inequality", "Signed Comparison", "4"}},
    };
    for (const CASE& c : cases) {
        // Each pass adds another object at the same place. The earlier ones stay in the level, but
        // select() leaves only the newest selected.
        KARV_OBJECT* object = comparison(3);
        // The comparison has to be variable, or the incremental cases would have no row that may
        // change.
        set_int(object, KARV_INT_CONFIGURABLE, 0);
        set_int(object, KARV_INT_SIGNED_COMPARISON, 1);
        set_int(object, KARV_INT_PIPELINE_LENGTH, 4);
        select({object});
        open(false, c.lock);
        // Row 1 is the signed setting, which the incremental lock holds. A single Reset there
        // changes nothing, and the last case expects the starting values.
        select_row(1);
        (c.all ? parameters()->get_reset_all_button() : parameters()->get_reset_button())->click();
        EXPECT_EQ(column(1), c.settings) << c.lock << c.all;
        // The working set has to agree with the text in the table: 2 behind "Equality", 3 behind
        // "Inequality".
        EXPECT_EQ(dialog->get_property()->get_parameter(KARV_INT_COMPARISON), c.settings[0] == "Equality" ? 2 : 3);
        // The selection comes back.
        EXPECT_TRUE(parameters()->get_table()->selectionModel()->isRowSelected(1, QModelIndex()));
        dialog.reset();
    }
}

// The working set is merged from both objects. Writing it back whole would give both the same
// power-up value, so OK may store only what the view in use holds.
TEST_F(PropertiesDialog, OkKeepsTheOtherViewsValuesOfEachObject)
{
    // Two variable Bit Values agree in the normal view and differ at power-up.
    KARV_OBJECT* first = add_root(KARV_TYPE_BIT_VALUE, 100, 100);
    KARV_OBJECT* second = add_root(KARV_TYPE_BIT_VALUE, 100, 300);
    for (KARV_OBJECT* object : {first, second}) {
        set_int(object, KARV_INT_CONFIGURABLE, 0);
        object->m_property.set_int_value(KARV_INT_BIT_VALUE, 0, KARV_PROPERTY_NORMAL);
    }
    first->m_property.set_int_value(KARV_INT_BIT_VALUE, 0, KARV_PROPERTY_POWER_UP);
    second->m_property.set_int_value(KARV_INT_BIT_VALUE, 1, KARV_PROPERTY_POWER_UP);
    select({first, second});
    const int before = snapshots();
    // This test sets no runner of its own; the one additional snapshot shows that the dialog ended
    // as accepted.
    canvas->on_properties();
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(first->m_property.m_power_up_ints[KARV_INT_BIT_VALUE].value, 0);
    EXPECT_EQ(second->m_property.m_power_up_ints[KARV_INT_BIT_VALUE].value, 1);
    // Nor do their places become one.
    EXPECT_NE(top_of(first), top_of(second));
}

// Cancel is tried first, so the objects still hold 2 and an empty alias when the OK pass begins.
// In the other order, Cancel would start from values already changed.
TEST_F(PropertiesDialog, OkWritesTheChoiceAndCancelNothing)
{
    KARV_OBJECT* object = comparison(2);
    KARV_OBJECT* other = comparison(2, 100, 300);
    select({object, other});
    for (bool ok : {false, true}) {
        const int before = snapshots();
        KARV_OBJECT_WIDGET::set_dialog_runner([ok](QDialog& shown) {
            auto& properties = static_cast<KARV_OBJECT_PROPERTIES_DLG&>(shown);
            // No row is selected here: a fresh dialog has its first row, the comparison type, in
            // the editor already.
            QComboBox* combo = properties.get_parameter_widget()->get_setting_combo();
            combo->setCurrentIndex(combo->findText(QStringLiteral("Inequality")));
            properties.get_general_widget()->get_alias_edit()->setText(QStringLiteral("ne"));
            QDialogButtonBox* box = properties.get_button_box();
            box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            return shown.result();
        });
        canvas->on_properties();
        for (KARV_OBJECT* edited : {object, other}) {
            EXPECT_EQ(edited->m_property.get_parameter(KARV_INT_COMPARISON), ok ? 3 : 2);
            QString alias;
            edited->m_property.get_string_value_text(KARV_STRING_ALIAS, alias, KARV_PROPERTY_CURRENT);
            EXPECT_EQ(alias, ok ? QStringLiteral("ne") : QString());
        }
        // One accepted dialog makes one snapshot however many objects it changes, so a single undo
        // takes back the edit of both.
        EXPECT_EQ(snapshots(), before + (ok ? 1 : 0));
    }
}
}  // namespace
