/*
 * Runs the dialog that edits mnemonic tables on private copies and writes the differences back
 * when the user presses OK. create_controls has to run before load_tables, which fills the combo
 * box and copies the session's tables into a linked list with a lookup by name. The buttons change
 * those copies, and a copy read from the session also records its changes as a list of edits.
 * m_current is the table the buttons act on, while m_shown is the one the view reads, so it must
 * be detached from the view before it is freed. accept compares the copies with the session's
 * tables and applies what differs inside one action guard.
 */
#include "data/karv_mnemonic_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "data/karv_mnemonic_entry_model.h"
#include "data/karv_mnemonic_import_dlg.h"
#include "data/karv_mnemonic_new_table_dlg.h"
#include "data/karv_mnemonic_table_view.h"
#include "fibber.h"
#include "malq_file_dlg.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "core/karv_frame_services.h"

namespace {
// Patterns and most symbols are plain ASCII, which every locale's codec reads as Latin-1
// does, at a fraction of the codec's cost per call.
QString from_local(const char* text)
{
    // A null pointer gives a null string, so callers may pass on a missing text unchecked.
    if (text == nullptr) {
        return QString();
    }
    // The cast matters where char is signed: a byte such as 0xE9 would be negative and never reach
    // 0x80. The first such byte sends the whole text through the codec, not just the rest of it.
    for (const char* c = text; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            return QString::fromLocal8Bit(text);
        }
    }
    return QString::fromLatin1(text);
}

// A name, symbol or pattern of the list as a table stores it.
QByteArray stored(const QString& text)
{
    // Comparisons with the session's tables are made on these bytes, so text counts as changed
    // just when the bytes to be written differ.
    return text.toLocal8Bit();
}

// The listed table holds what the document's table holds: width and entries, in order; only
// the entries from `from` up to `to` are compared, the others known to be the same.
bool same_entries(const KARV_MNEMONIC_SET* set, const WEND_DATA_MNEMONICS_TABLE* table, int from = 0,
                  int to = -1)
{
    // Width and count are compared even when only a span of entries is asked for. Equal counts
    // also keep e a valid index in both tables during the walk.
    if (set->width != table->get_width() || set->count != table->get_num_entries()) {
        return false;
    }
    // A negative end means the whole table, while 0 is a real, empty span.
    to = to < 0 ? set->count : to;
    int e = from;
    for (const KARV_MNEMONIC_ENTRY* entry = set->entry_at(from); entry != nullptr && e < to; entry = entry->next, ++e) {
        if (stored(entry->symbol) != table->get_entry_name(e) || stored(entry->pattern) != table->get_entry_pattern(e)) {
            return false;
        }
    }
    return true;
}

// The listed table's entries, in order, added to a table of its width.
void add_entries(const KARV_MNEMONIC_SET* set, WEND_DATA_MNEMONICS_TABLE* table)
{
    // The table must already have the width of the set, and entries go in by list order, which is
    // the order same_entries later compares.
    for (const KARV_MNEMONIC_ENTRY* entry = set->first; entry != nullptr; entry = entry->next) {
        KARV_ASSERT_TEXT(table->add_entry(stored(entry->symbol).constData(), stored(entry->pattern).constData()),
                         "table->add_entry(entry->symbol, entry->pattern)");
    }
}
// The listed table was read from the document's table, which has not changed since: the
// list's changes, made again in order, give the list.
bool replays_edits(const KARV_MNEMONIC_SET* set, const WEND_DATA_MNEMONICS_TABLE* table)
{
    // The comparison uses read_count and not count, because count moves with the user's own
    // inserts and removals while read_count stays at what was loaded.
    return set->read && set->width == table->get_width() && set->read_count == table->get_num_entries();
}

using EDITS = std::vector<KARV_MNEMONIC_SET::EDIT>;

// The places from which, and up to which, the listed table may differ from the table it was read
// from after its edits: the entries before the first edit's place, and those after the last
// entry an edit moved or changed, are still the ones read.
std::pair<int, int> edited_span(const KARV_MNEMONIC_SET* set)
{
    // count follows the table's size as it was when each edit was made, since an edit's index
    // refers to that moment. With 5 entries read, an insert at 2 gives from 2, 3 kept at the end
    // and count 6; a removal at 4 then leaves 1 kept and count 5, so the span is 2 up to 4.
    int count = set->read_count;
    int from = count;
    int kept_at_end = count;
    for (const KARV_MNEMONIC_SET::EDIT& edit : set->edits) {
        from = std::min(from, edit.index);
        // An insert leaves the entry formerly at its index untouched, so that one still counts as
        // kept; a change or removal uses up the entry at its index, hence the 1 less.
        kept_at_end = std::min(kept_at_end, count - edit.index - (edit.kind == KARV_MNEMONIC_SET::EDIT::INSERT ? 0 : 1));
        count += edit.kind == KARV_MNEMONIC_SET::EDIT::INSERT ? 1 : edit.kind == KARV_MNEMONIC_SET::EDIT::REMOVE ? -1 : 0;
    }
    // The end is given in positions of the list as it is now. An insert at 2 that is removed again
    // gives 2 up to 2, so no entry needs comparing and the equal counts settle it.
    return {from, count - kept_at_end};
}

// The list's changes that OK makes to the document's table it was read from; none when the list
// holds what the table does. Edits of cells alone come down to the last one of each cell that
// differs from the table; with entries added or deleted every change goes, in order.
EDITS edits_to_make(const KARV_MNEMONIC_SET* set, const WEND_DATA_MNEMONICS_TABLE* table)
{
    // An empty edit list passes this test too and ends in an empty result, so edited_span is only
    // asked about lists with at least one insert or removal.
    const bool cells_only = std::all_of(set->edits.begin(), set->edits.end(), [](const KARV_MNEMONIC_SET::EDIT& edit) {
        return edit.kind == KARV_MNEMONIC_SET::EDIT::SET;
    });
    if (!cells_only) {
        const std::pair<int, int> span = edited_span(set);
        // The recorded edits go back whole or not at all: each index depends on the inserts and
        // removals before it, so dropping one would shift the later ones.
        return same_entries(set, table, span.first, span.second) ? EDITS() : set->edits;
    }
    // Without inserts or removals an index names the same entry throughout, so it can serve as the
    // key and a later edit replaces an earlier one. The pointers refer into set->edits, which must
    // not change while the map is in use.
    std::map<int, const KARV_MNEMONIC_SET::EDIT*> last;
    for (const KARV_MNEMONIC_SET::EDIT& edit : set->edits) {
        last[edit.index] = &edit;
    }
    EDITS edits;
    for (const auto& cell : last) {
        const KARV_MNEMONIC_SET::EDIT& edit = *cell.second;
        // A cell that was changed and then put back matches the table again and drops out here.
        if (stored(edit.symbol) != table->get_entry_name(edit.index) ||
            stored(edit.pattern) != table->get_entry_pattern(edit.index)) {
            edits.push_back(edit);
        }
    }
    return edits;
}

// Applies the edits in the order given, each index being valid only once the edits before it have
// been made.
void make_edits(const EDITS& edits, WEND_DATA_MNEMONICS_TABLE* table)
{
    for (const KARV_MNEMONIC_SET::EDIT& edit : edits) {
        // Starts as false so that a kind without a case below reaches the assertion as a failure.
        bool done = false;
        switch (edit.kind) {
        case KARV_MNEMONIC_SET::EDIT::SET:
            done = table->set_entry(edit.index, stored(edit.symbol).toStdString(), stored(edit.pattern).toStdString());
            break;
        case KARV_MNEMONIC_SET::EDIT::INSERT:
            done = table->insert_entry(edit.index, stored(edit.symbol).toStdString(),
                                       stored(edit.pattern).toStdString());
            break;
        case KARV_MNEMONIC_SET::EDIT::REMOVE:
            done = table->remove_entry(edit.index);
            break;
        }
        KARV_ASSERT_TEXT(done, "table->make(edit)");
    }
}
}  // namespace

const QString KARV_MNEMONIC_DLG::ENTER_SYMBOL = QStringLiteral("<enter symbol>");
const QString KARV_MNEMONIC_DLG::NEW_ROW = QStringLiteral("<<new>>");

// Only stores the frame; the widgets do not exist until create_controls has run, which is why some
// methods below test their widget pointers for null.
KARV_MNEMONIC_DLG::KARV_MNEMONIC_DLG(QWidget* parent, KARV_FRAME_WND* frame_wnd)
    : MALQ_DIALOG(parent, Qt::WindowFlags()), m_frame_wnd(frame_wnd)
{
}

KARV_MNEMONIC_DLG::~KARV_MNEMONIC_DLG()
{
    // The child widgets still exist at this point, because the base class destroys them after this
    // body, so the view can be detached before the tables are freed.
    clear_tables();
}

KARV_TX_MANAGER* KARV_MNEMONIC_DLG::get_manager() const
{
    KARV_ASSERT_TEXT(m_frame_wnd != NULL, "this->m_frame_wnd != NULL");
    return karv_frame_services(m_frame_wnd)->get_tx_manager();
}

void KARV_MNEMONIC_DLG::create_controls()
{
    setWindowTitle(QStringLiteral("Mnemonic Table Setup"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Table:"), this), 0, 0, 1, 1);
    // A long table name shows what fits: the dialog stays within the screen.
    m_combo = new PVNQ_NAME_LIST(this);
    grid->addWidget(m_combo, 0, 1, 1, 5);

    auto* entries = new QVBoxLayout;
    entries->setSpacing(0);
    entries->addWidget(new QLabel(QStringLiteral("Entries:"), this));
    m_view = new KARV_MNEMONIC_TABLE_VIEW(this, this);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    entries->addWidget(m_view);
    grid->addLayout(entries, 1, 0, 9, 6);

    auto* buttons = new QVBoxLayout;
    m_add_table = new QPushButton(QStringLiteral("Add &Table..."), this);
    m_import = new QPushButton(QStringLiteral("&Import Table..."), this);
    m_delete_table = new QPushButton(QStringLiteral("De&lete Table"), this);
    m_add_entry = new QPushButton(QStringLiteral("Add &Entry..."), this);
    m_delete_entry = new QPushButton(QStringLiteral("&Delete Entry"), this);
    for (QPushButton* button : {m_add_table, m_import, m_delete_table, m_add_entry, m_delete_entry}) {
        // Push buttons in a dialog are auto-default, so Enter would otherwise press whichever of
        // these has the focus or comes next instead of OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // These need a table to work on; load_tables and add_table enable the first two once there is
    // one.
    m_delete_table->setEnabled(false);
    m_add_entry->setEnabled(false);
    m_delete_entry->setEnabled(false);
    auto* legend = new QGroupBox(QStringLiteral("Pattern Legend"), this);
    auto* legend_lines = new QVBoxLayout(legend);
    for (const char* line : {"1 - High", "0 - Low", "H - High", "L - Low", "R - Rising Edge", "F - Falling Edge",
                             "E - Either Edge", "X - Don't Care"}) {
        legend_lines->addWidget(new QLabel(QLatin1String(line), legend));
    }
    buttons->addWidget(legend);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 6, 10, 2);

    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal, this);
    grid->addWidget(m_button_box, 10, 2, 1, 6);

    connect(m_button_box, &QDialogButtonBox::accepted, this, &KARV_MNEMONIC_DLG::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &MALQ_DIALOG::help_button_clicked);
    connect(m_add_table, &QPushButton::clicked, this, &KARV_MNEMONIC_DLG::on_new);
    connect(m_import, &QPushButton::clicked, this, &KARV_MNEMONIC_DLG::on_import);
    connect(m_delete_table, &QPushButton::clicked, this, &KARV_MNEMONIC_DLG::on_delete);
    connect(m_add_entry, &QPushButton::clicked, this, &KARV_MNEMONIC_DLG::on_add_entry);
    connect(m_delete_entry, &QPushButton::clicked, this, &KARV_MNEMONIC_DLG::on_delete_entry);
    // The handler works by name, the key of m_by_name. When the last item goes, the index is -1,
    // no table is found and the view is emptied.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_table_selection_changed(m_combo->itemText(index)); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, &KARV_MNEMONIC_DLG::on_view_double_click);
}

void KARV_MNEMONIC_DLG::load_tables()
{
    // The view shows the current table once, at the end, not as each table comes in.
    QSignalBlocker quiet(m_combo);
    // The list of sets is not cleared here: a caller that reloads must call clear_tables first, or
    // link_table would refuse the names as already present.
    m_combo->clear();
    WEND_TX_SESSION* session = get_manager()->get_tx_session();
    KARV_ASSERT_TEXT(session != NULL && session->get_data_session() != NULL, "wend_data_session != NULL");
    const WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
    QStringList names;
    names.reserve(tables->get_num_tables());
    for (int t = 0; t < tables->get_num_tables(); ++t) {
        const WEND_DATA_MNEMONICS_TABLE* table = tables->get_table(t);
        const QString name = QString::fromLocal8Bit(table->get_name());
        KARV_MNEMONIC_SET* set = link_table(name, table->get_width());
        if (set != nullptr) {
            names.append(name);
        } else {
            // A name already listed yields its existing set, and the entries of this table are
            // added behind those it has.
            set = m_by_name.value(name);
        }
        // The table's own order: sorting here would swap entries of one pattern at each open.
        for (int e = 0; e < table->get_num_entries(); ++e) {
            const char* symbol = table->get_first_symbol(e);
            // Passing set->count as the index appends. A freshly linked set does not have its read
            // flag yet, so loading records no edits for it.
            add_entry(set, from_local(table->get_value(e)), from_local(symbol ? symbol : ""), table->get_width(),
                      set->count);
        }
        // add_entry marked the set as edited, but loading is not a user's change. From here on
        // read_count is the baseline that replays_edits and edited_span measure against.
        set->edited = false;
        set->read = true;
        set->read_count = set->count;
    }
    // One insertion for the whole list: the combo box's model grows once.
    m_combo->addItems(names);
    m_combo->setCurrentIndex(0);
    quiet.unblock();
    // link_table left m_current at the last table linked and the combo box's signals were blocked,
    // so the current table and the view are set by hand to match the first item.
    if (make_current(m_combo->currentText())) {
        fill_entry_table(m_current);
        m_delete_table->setEnabled(true);
        m_add_entry->setEnabled(true);
    } else {
        fill_entry_table(nullptr);
        disable_table_buttons();
    }
}

// Moves m_current only, to null when the name is not listed; the view keeps its table until
// fill_entry_table is called.
KARV_MNEMONIC_SET* KARV_MNEMONIC_DLG::make_current(const QString& name)
{
    m_current = m_by_name.value(name, nullptr);
    return m_current;
}

// Appends a new set to the list, which owns it, and makes it current. A name already present
// returns null and changes nothing, so names stay unique for m_by_name.
KARV_MNEMONIC_SET* KARV_MNEMONIC_DLG::link_table(const QString& name, int width)
{
    if (m_by_name.contains(name)) {
        return nullptr;
    }
    auto* table = new KARV_MNEMONIC_SET;
    table->name = name;
    table->width = width;
    if (m_last != nullptr) {
        m_last->next = table;
    } else {
        m_first = table;
    }
    m_last = table;
    ++m_count;
    m_by_name.insert(name, table);
    m_current = table;
    // load_tables comes through here as well, so the flag is up as soon as one table is listed,
    // and accept has to find the real differences by comparing.
    m_changed = true;
    return table;
}

bool KARV_MNEMONIC_DLG::add_table(const QString& name, int width)
{
    if (link_table(name, width) == nullptr) {
        return false;
    }
    // The set must be linked before this: the first item added to an empty combo box becomes
    // current at once, and the signal handler looks the name up in m_by_name.
    m_combo->addItem(QIcon(), name);
    m_delete_table->setEnabled(true);
    m_add_entry->setEnabled(true);
    return true;
}

// Adds an entry at its sorted place and keeps the view in step, whereas add_entry below touches
// the list alone. A null table or a width other than the table's is refused.
bool KARV_MNEMONIC_DLG::insert_entry(KARV_MNEMONIC_SET* table, const QString& pattern, const QString& symbol,
                                     int width)
{
    if (table == nullptr || width != table->width) {
        return false;
    }
    // The place is worked out once, before linking, so the model and the list use the same row.
    const int index = table->sorted_place(pattern);
    auto link = [&] { add_entry(table, pattern, symbol, width, index); };
    // The shown table's view takes the one row.
    if (table == m_shown) {
        m_view->get_model()->insert_entry(index, link);
    } else {
        link();
    }
    return true;
}

bool KARV_MNEMONIC_DLG::add_entry(KARV_MNEMONIC_SET* table, const QString& pattern, const QString& symbol, int width,
                                  int index)
{
    if (table == nullptr || width != table->width) {
        return false;
    }
    auto* entry = new KARV_MNEMONIC_ENTRY;
    entry->pattern = pattern;
    entry->symbol = symbol;
    entry->width = width;
    table->link_at(index, entry);
    table->edited = true;
    // Only a table read from the session needs a record of its edits; a new one is written from
    // its entries as a whole.
    if (table->read) {
        table->edits.push_back({KARV_MNEMONIC_SET::EDIT::INSERT, index, pattern, symbol});
    }
    m_changed = true;
    return true;
}

// Removes a listed table and frees it with its entries, but leaves the combo box alone, so the
// caller has to remove the item. An unknown name returns false, though m_current is null
// afterwards.
bool KARV_MNEMONIC_DLG::delete_table(const QString& name)
{
    KARV_MNEMONIC_SET* table = make_current(name);
    if (table == nullptr) {
        return false;
    }
    KARV_MNEMONIC_SET* before = nullptr;
    // The list is singly linked, so the predecessor has to be found by walking. The walk ends
    // because a set found by name is also in the list.
    for (KARV_MNEMONIC_SET* at = m_first; at != table; at = at->next) {
        before = at;
    }
    if (before != nullptr) {
        before->next = table->next;
    } else {
        m_first = table->next;
    }
    // Without this the next link_table would append to a freed set; when the only table goes,
    // m_last becomes null together with m_first.
    if (m_last == table) {
        m_last = before;
    }
    --m_count;
    m_by_name.remove(name);
    if (m_shown == table) {
        // The view reads the table it shows.
        fill_entry_table(nullptr);
    }
    table->free_entries();
    delete table;
    // m_current pointed to the set just freed. The head is only a valid fallback and need not be
    // the table the combo box shows.
    m_current = m_first;
    m_changed = true;
    if (m_count == 0) {
        disable_table_buttons();
    }
    return true;
}

bool KARV_MNEMONIC_DLG::delete_entry_at(KARV_MNEMONIC_SET* table, int index)
{
    KARV_ASSERT_TEXT(table != NULL, "set != NULL");
    // The view has one row more than there are entries, so its selected row may have no entry
    // behind it; that is refused before the model is told anything.
    if (table->entry_at(index) == nullptr) {
        return false;
    }
    // unlink_at hands back the entry taken out of the list, and it is freed here.
    auto unlink = [table, index] { delete table->unlink_at(index); };
    if (table == m_shown) {
        m_view->get_model()->remove_entry(index, unlink);
    } else {
        unlink();
    }
    table->edited = true;
    if (table->read) {
        // The texts stay empty because make_edits uses only the index of a removal.
        table->edits.push_back({KARV_MNEMONIC_SET::EDIT::REMOVE, index, QString(), QString()});
    }
    m_changed = true;
    if (table->count == 0 && m_delete_entry != nullptr) {
        m_delete_entry->setEnabled(false);
    }
    return true;
}

bool KARV_MNEMONIC_DLG::change_entry(KARV_MNEMONIC_SET* table, int index, const QString& pattern,
                                     const QString& symbol)
{
    if (table == nullptr || table->entry_at(index) == nullptr) {
        return false;
    }
    // The entry keeps its index even if the new pattern would sort elsewhere, which is what allows
    // the edit to be recorded as a change of one cell.
    table->change_at(index, pattern, symbol);
    if (table == m_shown) {
        m_view->get_model()->entry_changed(index);
    }
    // The changed flag stays: an in-place edit alone rewrites nothing.
    table->edited = true;
    if (table->read) {
        table->edits.push_back({KARV_MNEMONIC_SET::EDIT::SET, index, pattern, symbol});
    }
    return true;
}

// Frees the sets and their entries but leaves the names in the combo box, so load_tables has to
// follow if the dialog stays in use.
void KARV_MNEMONIC_DLG::clear_tables()
{
    // The model must let go of its table before the sets are freed. There is no view if
    // create_controls never ran.
    if (m_view != nullptr) {
        m_view->get_model()->set_table(nullptr);
    }
    KARV_MNEMONIC_SET* table = m_first;
    while (table != nullptr) {
        KARV_MNEMONIC_SET* next = table->next;
        table->free_entries();
        delete table;
        table = next;
    }
    m_first = m_last = m_current = m_shown = nullptr;
    m_count = 0;
    m_by_name.clear();
}

void KARV_MNEMONIC_DLG::disable_table_buttons()
{
    // The buttons are created together, so one null test covers the three.
    if (m_delete_table != nullptr) {
        m_delete_table->setEnabled(false);
        m_delete_entry->setEnabled(false);
        m_add_entry->setEnabled(false);
    }
}

bool KARV_MNEMONIC_DLG::fill_entry_table(KARV_MNEMONIC_SET* table)
{
    m_view->show_table(table);
    // insert_entry, delete_entry_at and change_entry compare with m_shown to decide whether the
    // model must be told, so it has to change together with the view.
    m_shown = table;
    if (table == nullptr || table->count == 0) {
        m_delete_entry->setEnabled(false);
    }
    // The view has one extra row beyond the entries: 3 entries give 4 rows, an empty table gives
    // 1, and no table gives 0.
    return m_view->model()->rowCount() == (table != nullptr ? table->count + 1 : 0);
}

void KARV_MNEMONIC_DLG::on_new()
{
    KARV_MNEMONIC_NEW_TABLE_DLG dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString text = dialog.get_name_edit()->text();
    if (text.isEmpty()) {
        return;
    }
    const QString width_text = dialog.get_width_edit()->text();
    int digits = 0;
    // Takes the leading ASCII digits only; isDigit also accepts digits of other scripts, hence the
    // limit of 128. An input of "8 bits" gives "8", and a table called bus is then listed as "bus
    // : width = 8".
    while (digits < width_text.size() && width_text[digits].isDigit() && width_text[digits].unicode() < 128) {
        ++digits;
    }
    const QString width = width_text.left(digits);
    const QString name = text + QStringLiteral(" : width = ") + width;
    // The result is not needed: if the name is already listed nothing is added, and the lines
    // below select the existing table.
    add_table(name, KARV_MNEMONIC_NEW_TABLE_DLG::read_width(width));
    m_combo->setCurrentIndex(m_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Done directly because setCurrentIndex sends no signal when the item is already the current
    // one.
    fill_entry_table(make_current(name));
}

void KARV_MNEMONIC_DLG::on_delete()
{
    if (m_count == 0) {
        karv_prompt_and_delete(new_OKARV_NOTHING_TO_DELETE());
        return;
    }
    const int index = m_combo->currentIndex();
    if (index < 0) {
        return;
    }
    // The name is copied first, since removing the item shifts the ones after it.
    const QString name = m_combo->itemText(index);
    // Removing the item first lets the combo box's signal move the view to a neighbouring table
    // while the old set still exists.
    m_combo->removeItem(index);
    delete_table(name);
    // delete_table left m_current at the head of the list. With A, B and C listed and C deleted,
    // the combo box shows B while m_current is A, and this brings them together again.
    fill_entry_table(make_current(m_combo->currentText()));
}

void KARV_MNEMONIC_DLG::on_import()
{
    MALQ_FILE_DLG file_dialog(this);
    file_dialog.setNameFilters({malq_create_filter(MALQ_FILE_TYPE_LMQ)});
    file_dialog.setFileMode(QFileDialog::ExistingFile);
    file_dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (tst_is_regtest_mode()) {
        file_dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    }
    if (file_dialog.run() != 1) {
        return;
    }
    const QStringList files = file_dialog.get_selected_files();
    if (files.isEmpty()) {
        return;
    }
    WEND_TX_SESSION* session = get_manager()->get_tx_session();
    KARV_ASSERT_TEXT(session != NULL && session->get_data_session() != NULL, "wend_data_session != NULL");
    MALQ_WAIT_CURSOR busy(true);
    KARV_MNEMONIC_IMPORT_DLG import(session->get_data_session(), files.first(), this);
    import.set_manager(get_manager());
    // The wait cursor covers only the setting up of the import dialog and must end before exec
    // hands control to the user.
    busy.end();
    if (import.exec() == QDialog::Accepted) {
        // The import works on the session's tables, not on these copies, so the copies are dropped
        // and read again.
        clear_tables();
        load_tables();
    }
    get_manager()->set_modified_flag(session->is_modified());
}

void KARV_MNEMONIC_DLG::on_add_entry()
{
    if (m_count == 0 || m_current == nullptr) {
        return;
    }
    KARV_TRIGGER_VALUE_DLG dialog(QString(), m_current->width, this, KARV_TRIGGER_VALUE_DLG::ADD_ENTRY_DISPLAY_TYPE);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The dialog was opened with the current table's width, and the same width is passed on to
    // meet the check in insert_entry.
    insert_entry(m_current, dialog.get_value_text(), dialog.get_mnemonic_text(), m_current->width);
}

// The clicked index is ignored: a double click on any row adds an entry and does not edit that
// row.
void KARV_MNEMONIC_DLG::on_view_double_click()
{
    on_add_entry();
}

void KARV_MNEMONIC_DLG::on_delete_entry()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || m_current == nullptr) {
        return;
    }
    // A row number serves directly as an entry index, since the rows follow the order of the list.
    delete_entry_at(m_current, current.row());
}

void KARV_MNEMONIC_DLG::on_table_selection_changed(const QString& name)
{
    fill_entry_table(make_current(name));
}

// Works out the deleted and the changed tables first and writes only afterwards, so that an
// unchanged list leaves before an action is begun.
void KARV_MNEMONIC_DLG::accept()
{
    MALQ_DIALOG::accept();
    if (!m_changed) {
        return;
    }
    KARV_TX_MANAGER* manager = get_manager();
    WEND_TX_SESSION* session = manager->get_tx_session();
    KARV_ASSERT_TEXT(session != NULL && session->get_data_session() != NULL, "wend_data_session != NULL");
    WEND_DATA_MNEMONICS* tables = session->get_data_session()->get_mnemonics();
    // Only what the user changed is written, and in place: the other tables keep their entries
    // and stay the objects groups and steps hold, and the step keeps only what it changes.
    std::vector<WEND_DATA_MNEMONICS_TABLE*> deleted;
    // Tables are only collected here and deleted later, because deleting during the walk would
    // shift the indexes that get_table takes.
    for (int t = 0; t < tables->get_num_tables(); ++t) {
        WEND_DATA_MNEMONICS_TABLE* table = tables->get_table(t);
        if (!m_by_name.contains(QString::fromLocal8Bit(table->get_name()))) {
            deleted.push_back(table);
        }
    }
    // The document's table of each listed table that differs from it (null for one to add), and
    // for a table read from it the changes to make.
    struct CHANGE {
        const KARV_MNEMONIC_SET* set;
        WEND_DATA_MNEMONICS_TABLE* table;
        bool by_edits;
        // Filled only when by_edits is set; the other two ways of writing take the entries from
        // set.
        EDITS edits;
    };
    std::vector<CHANGE> changed;
    for (const KARV_MNEMONIC_SET* set = m_first; set != nullptr; set = set->next) {
        WEND_DATA_MNEMONICS_TABLE* table = tables->find_table(stored(set->name).constData());
        if (table != nullptr && replays_edits(set, table)) {
            // edits_to_make returns nothing when the edits cancel out, and such a table is left
            // alone.
            EDITS edits = edits_to_make(set, table);
            if (!edits.empty()) {
                changed.push_back({set, table, true, std::move(edits)});
            }
        } else if (table == nullptr || (set->edited && !same_entries(set, table))) {
            // Covers a table the document lacks, which is listed even if it has no entries, and an
            // edited one whose edits cannot be replayed, which is rewritten whole.
            changed.push_back({set, table, false, {}});
        }
    }
    // Nothing to write (an import already wrote its tables, as a step of its own): no step.
    if (deleted.empty() && changed.empty()) {
        return;
    }
    // The guard has to span all the deletions and writes below so that they form one step; finish
    // closes it after the last of them.
    KARV_ACTION_GUARD step(manager, KARV_CHECK_COMPILATION_NONE);
    for (WEND_DATA_MNEMONICS_TABLE* table : deleted) {
        tables->delete_table(table);
    }
    for (const CHANGE& change : changed) {
        const QByteArray name = stored(change.set->name);
        if (change.table == nullptr) {
            // A table that could not be created is passed over, and the remaining changes are
            // still made.
            if (WEND_DATA_MNEMONICS_TABLE* table = tables->create_table(name.constData(), change.set->width)) {
                add_entries(change.set, table);
            }
        } else if (change.by_edits) {
            // The user's own changes, one by one: the step keeps only the entries they touch.
            make_edits(change.edits, change.table);
        } else {
            // Reached, for example, when a table was deleted in the dialog and another with
            // entries was added under the same name. The contents are built in a temporary and
            // then copied into the document's existing table.
            WEND_DATA_MNEMONICS_TABLE contents(name.constData(), change.set->width);
            add_entries(change.set, &contents);
            change.table->clone(contents);
        }
    }
    step.finish();
    // Read after the step is finished, so the flag reflects the session with the changes in it.
    manager->set_modified_flag(session->is_modified());
}
