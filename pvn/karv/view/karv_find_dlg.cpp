/*
 * Searches node rows or canvas objects for a text, and asks whether to wrap around when nothing
 * more is found. Widget slots turn the input into m_find_text, m_type_mask, m_options and
 * m_direction, which search_from hands to the engine with a cursor made of a target index and a
 * byte position. A match becomes the stored place, and the next search resumes from it through
 * has_place. The engine works on m_targets, so that list must be filled before a search;
 * m_node_mode decides with what. In node mode the place is copied to the view afterwards, because
 * the dialog does not live long enough to keep it.
 */
#include "view/karv_find_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "advanced/karv_object.h"
#include "advanced/karv_object_find_target.h"
#include "advanced/karv_object_widget.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_hierarchy_widget.h"
#include "view/karv_find_target.h"
#include "view/karv_view.h"
#include "wend_tx_signal_nodes.h"
#include "core/karv_frame_services.h"

// The engine is given the address of m_targets, not a copy. The list may be emptied and refilled
// at will, but a search over other targets has to put them into this same member.
KARV_FIND_DLG::KARV_FIND_DLG(QWidget* parent, KARV_FRAME_WND* frame, bool node_mode)
    : MALQ_DIALOG(parent), m_engine(&m_targets), m_node_mode(node_mode), m_frame(frame)
{
    KARV_FRAME_SERVICES* services = karv_frame_services(frame);
    KARV_ASSERT_TEXT(services != nullptr && services->has_layout(), "this->m_layout_widget != NULL");
    m_canvas = services->get_object_widget();
    build();
    delete_targets();
    if (m_node_mode) {
        add_node_targets();
        for (int which : {FIND_IN_OTHER_NAMES, FIND_IN_OBJECT_ALIASES, FIND_IN_OBJECT_TYPES}) {
            m_find_in_boxes[which]->hide();
            m_find_in_boxes[which]->setEnabled(false);
        }
    } else {
        add_object_targets(nullptr, nullptr);
    }
    // Comes before the connects, so filling the widgets here runs no slot; restore_options itself
    // calls the two that work out the option bits and the type mask.
    restore_options();
    connect(m_find_edit, &QLineEdit::textChanged, this, &KARV_FIND_DLG::on_find_text_changed);
    // Uses clicked, which only a user's click emits. When on_find_in_state_changed sets this box
    // from code, the change does not come back and overwrite the single boxes.
    connect(m_all_box, &QCheckBox::clicked, this, &KARV_FIND_DLG::on_find_all_state_changed);
    for (QCheckBox* box : m_find_in_boxes) {
        connect(box, &QCheckBox::stateChanged, this, &KARV_FIND_DLG::on_find_in_state_changed);
    }
    for (QCheckBox* box : m_option_boxes) {
        connect(box, &QCheckBox::stateChanged, this, &KARV_FIND_DLG::on_find_option_changed);
    }
    connect(m_find_next_button, &QPushButton::clicked, this, &KARV_FIND_DLG::on_find_next_clicked);
    connect(m_direction_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_FIND_DLG::on_search_direction_combo_changed);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &KARV_FIND_DLG::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &MALQ_DIALOG::help_button_clicked);
}

// The dialog owns the targets through plain pointers, so they are deleted here; the widgets go
// with their Qt parent.
KARV_FIND_DLG::~KARV_FIND_DLG()
{
    delete_targets();
}

// The order of the entries matters: the option boxes are read by index for bits 1, 2 and 4, and
// the direction entries are translated by index in on_search_direction_combo_changed and
// restore_options.
void KARV_FIND_DLG::build()
{
    setWindowTitle(tr("Find"));
    m_find_next_button = new QPushButton(tr("Find Next"), this);
    m_find_label = new QLabel(tr("Find what:"), this);
    m_find_edit = new QLineEdit(this);
    m_option_boxes[0] = new QCheckBox(tr("Match case"), this);
    m_option_boxes[1] = new QCheckBox(tr("Find whole words only"), this);
    m_option_boxes[2] = new QCheckBox(tr("Use regular expressions"), this);
    m_direction_label = new QLabel(tr("Search:"), this);
    m_direction_combo = new QComboBox(this);
    m_direction_combo->addItems({tr("Up"), tr("Down"), tr("All")});
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Vertical, this);

    auto* group = new QGroupBox(tr("Find in"), this);
    // Must follow the order of the FIND_IN enum, since the loop below uses the enum value as the
    // index.
    const char* const names[FIND_IN_COUNT] = {"Node names", "Bus names", "Other names", "Object aliases",
                                              "Object types"};
    for (int which = 0; which < FIND_IN_COUNT; ++which) {
        m_find_in_boxes[which] = new QCheckBox(tr(names[which]), group);
    }
    m_all_box = new QCheckBox(tr("All"), group);
    auto* group_grid = new QGridLayout(group);
    group_grid->addWidget(m_find_in_boxes[FIND_IN_NODE_NAMES], 0, 0);
    group_grid->addWidget(m_find_in_boxes[FIND_IN_BUS_NAMES], 1, 0);
    group_grid->addWidget(m_find_in_boxes[FIND_IN_OBJECT_ALIASES], 0, 2);
    group_grid->addWidget(m_find_in_boxes[FIND_IN_OBJECT_TYPES], 1, 2);
    // In node mode three boxes are hidden, so All moves to the left column, directly under the two
    // that stay visible.
    group_grid->addWidget(m_node_mode ? m_all_box : m_find_in_boxes[FIND_IN_OTHER_NAMES], 2, 0);
    group_grid->addWidget(m_node_mode ? m_find_in_boxes[FIND_IN_OTHER_NAMES] : m_all_box, 2, 2);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_find_label, 0, 0);
    grid->addWidget(m_find_edit, 0, 1, 1, 2);
    grid->addWidget(m_find_next_button, 0, 3);
    for (int option = 0; option < 3; ++option) {
        grid->addWidget(m_option_boxes[option], 1 + option, 0);
    }
    grid->addWidget(m_direction_label, 1, 2);
    grid->addWidget(m_direction_combo, 2, 2);
    grid->addWidget(m_button_box, 1, 3, 3, 1);
    grid->addWidget(group, 4, 0, 4, 4);
}

// Also drops m_last_found, which would otherwise point at a deleted target. The index, position
// and matched text stay, so has_place can find the match again in a rebuilt list.
void KARV_FIND_DLG::delete_targets()
{
    for (BRIK_FIND_TARGET* target : m_targets) {
        delete target;
    }
    m_targets.clear();
    m_last_found = nullptr;
}

void KARV_FIND_DLG::add_node_targets()
{
    KARV_TX_MANAGER* manager = karv_frame_services(m_frame)->get_tx_manager();
    KARV_VIEW* view = karv_frame_services(m_frame)->get_view();
    KARV_HIERARCHY_WIDGET* hierarchy = karv_frame_services(m_frame)->get_hierarchy_widget();
    // Without a view there are no rows, and the list simply stays empty.
    const int count = view != nullptr ? view->get_node_row_count() : 0;
    for (int row = 0; row < count; ++row) {
        WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
        manager->get_node(row, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        // A row of a level unchecked in the hierarchy pane is not shown, so not found: the
        // grid's own rule.
        const WEND_TX_SIGNAL_NODES* nodes = manager->get_nodes(-1);
        if (hierarchy != nullptr && nodes != nullptr && hierarchy->hides_node(nodes->get_node_name(row))) {
            continue;
        }
        // Hidden rows are skipped, so an index in m_targets is not a row number: with row 1
        // hidden, row 2 becomes target 1. The target keeps its own row for that reason.
        auto* target = new KARV_FIND_TARGET(m_frame, view, row);
        const bool head = type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP;
        // The same bits that on_find_in_state_changed gives to Bus names (2) and Node names (1),
        // so the type mask can tell group heads from other rows.
        target->set_type(GEN_BITSET<unsigned long>(head ? 2 : 1));
        m_targets.push_back(target);
    }
}

void KARV_FIND_DLG::add_object_targets(KARV_OBJECT* current, size_t* start)
{
    QList<KARV_OBJECT*>* objects = m_canvas != nullptr ? m_canvas->get_objects() : nullptr;
    if (objects == nullptr) {
        return;
    }
    QList<KARV_OBJECT*> roots;
    // Walks the list backwards, and the stable sort below keeps that order for equal centres: of
    // two roots at the same height, the one later in the list is searched first.
    for (int i = objects->size() - 1; i >= 0; --i) {
        if (objects->at(i)->m_parent == nullptr) {
            roots.append(objects->at(i));
        }
    }
    // Roots are ordered by their vertical middle, not their top. A root at top 10 with height 60
    // has its centre at 40 and comes after one at top 20 with height 20, whose centre is 30.
    auto centre = [](KARV_OBJECT* object) {
        return object->m_property.get_parameter(KARV_INT_TOP) + object->get_height() / 2;
    };
    std::stable_sort(roots.begin(), roots.end(),
                     [&centre](KARV_OBJECT* a, KARV_OBJECT* b) { return centre(a) < centre(b); });
    for (KARV_OBJECT* root : roots) {
        karv_collect_object_find_targets(root, &m_targets, m_canvas, m_direction, current, start);
    }
}

// Rebuilds the targets on each call and takes its starting point from the selection, not from the
// last match. With no selected object, or more than one, it starts at the first target, or at the
// last going Up.
void KARV_FIND_DLG::find_next_object()
{
    delete_targets();
    KARV_OBJECT* current = m_canvas != nullptr && m_canvas->get_selected_count() == 1
                               ? m_canvas->get_first_selected_object()
                               : nullptr;
    // SIZE_MAX stands for "not among the targets"; has_start is true only when the collecting step
    // replaced it.
    size_t start = SIZE_MAX;
    add_object_targets(current, &start);
    const bool has_start = current != nullptr && start != SIZE_MAX;
    const size_t count = m_targets.size();
    size_t first_own = 0;
    // Finds the selected object's first target, while start marks its last. The cast needs object
    // targets, so this must not run over a list of node rows.
    while (has_start && first_own < count &&
           static_cast<KARV_OBJECT_FIND_TARGET*>(m_targets[first_own])->m_object != current) {
        ++first_own;
    }
    // Up from the first object has nothing before it to search: straight to the question,
    // as without targets.
    bool found = false;
    if (count > 0 && !(m_direction == 2 && has_start && first_own == 0)) {
        // Up: the target just before the selected object's own, else the last one;
        // down and all: the target just after them, else the first one.
        if (m_direction == 2) {
            // If the selected object owns targets 3 to 5, Up begins at the end of target 2, while
            // the branch below begins Down and All at the start of target 6.
            m_target_index = has_start && first_own < count ? first_own - 1 : count - 1;
            m_position = SIZE_MAX;
        } else if (has_start) {
            m_target_index = start + 1;
            m_position = 0;
            // When the selected object owns the last target, start + 1 lies past the list. The
            // cursor then goes to the last character of the last target, which keeps the index
            // valid.
            if (m_target_index >= count) {
                m_target_index = count - 1;
                m_position = last_position_of(m_target_index);
            }
        } else {
            m_target_index = 0;
            m_position = 0;
        }
        found = search_from(m_target_index, m_position);
    }
    if (found) {
        return;
    }
    // The canvas's place is its selection: a wrap-around starts at the other end.
    m_has_last_match = false;
    // On Yes the click handler searches the list just built. With the last match forgotten,
    // search_from_last_match begins at the first target, or the last going Up, and the options are
    // saved as well.
    if (ask_wrap_around()) {
        on_find_next_clicked();
    }
}

bool KARV_FIND_DLG::matches_anything()
{
    if (m_find_text.empty()) {
        return false;
    }
    // A list of its own, so that the cursor and targets of Find Next stay as they were.
    std::vector<BRIK_FIND_TARGET*> kept;
    // The engine reads m_targets itself, so the temporary list has to be built in the member while
    // the real one waits in kept.
    kept.swap(m_targets);
    BRIK_FIND_TARGET* last_found = m_last_found;
    const int direction = m_direction;
    // add_object_targets passes m_direction on when it collects, so it is set to Down for this
    // search and put back afterwards.
    m_direction = 1;
    size_t start = SIZE_MAX;
    if (m_node_mode) {
        add_node_targets();
    } else {
        add_object_targets(nullptr, &start);
    }
    size_t index = 0;
    size_t position = 0;
    size_t length = 0;
    // The cursor is held in local variables, which leaves m_target_index, m_position and the
    // matched text untouched.
    const bool found =
        m_engine.find(m_find_text.c_str(), m_type_mask, m_options, 1, &index, &position, &length) != nullptr;
    // Deletes the temporary targets before the swap; the other way round the real ones would be
    // deleted. It also clears m_last_found, which is why that pointer was set aside.
    delete_targets();
    m_targets.swap(kept);
    m_last_found = last_found;
    m_direction = direction;
    return found;
}

void KARV_FIND_DLG::restore_options()
{
    const QSignalBlocker blocker(this);
    m_find_edit->setText(QString::fromLocal8Bit(m_find_text.c_str()));
    m_option_boxes[0]->setChecked(m_remember_match_case);
    m_option_boxes[1]->setChecked(m_remember_whole_words);
    m_option_boxes[2]->setChecked(m_remember_regexp);
    // Called directly, since setChecked emits nothing when a box already has the wanted state.
    on_find_option_changed();
    // Combo index and direction code are set as a pair: Up is 0 and 2, Down is 1 and 1, and any
    // other remembered text falls back to All with 2 and 3.
    int index = 2;
    m_direction = 3;
    if (m_remember_direction == QLatin1String("Up")) {
        index = 0;
        m_direction = 2;
    } else if (m_remember_direction == QLatin1String("Down")) {
        index = 1;
        m_direction = 1;
    }
    m_direction_combo->setCurrentIndex(index);
    for (int which = 0; which < FIND_IN_COUNT; ++which) {
        m_find_in_boxes[which]->setChecked(m_remember_find_in[which]);
    }
    on_find_in_state_changed();
}

// A search needs both a text and at least one kind of target, so this runs after a change to
// either.
void KARV_FIND_DLG::update_find_next_button()
{
    m_find_next_button->setEnabled(!m_find_text.empty() && m_type_mask != 0);
}

void KARV_FIND_DLG::on_find_in_state_changed()
{
    // One bit for each box in enum order: Node names and Other names together give 1 + 4 = 5.
    const int bits[FIND_IN_COUNT] = {1, 2, 4, 8, 16};
    m_type_mask = 0;
    for (int which = 0; which < FIND_IN_COUNT; ++which) {
        if (m_find_in_boxes[which]->isChecked()) {
            m_type_mask |= bits[which];
        }
    }
    update_find_next_button();
    const QSignalBlocker blocker(m_all_box);
    // All is checked only for a complete set: 1 + 2 = 3 in node mode, 31 with all five boxes.
    m_all_box->setChecked(m_type_mask == (m_node_mode ? 3 : 31));
}

// Packs the boxes into bits: Match case is 1, whole words 2, regular expressions 4, so the first
// and last together give 5.
void KARV_FIND_DLG::on_find_option_changed()
{
    m_options = (m_option_boxes[0]->isChecked() ? 1 : 0) | (m_option_boxes[1]->isChecked() ? 2 : 0) |
                (m_option_boxes[2]->isChecked() ? 4 : 0);
}

// Each box that changes runs on_find_in_state_changed, so from nothing checked the object mode
// mask grows 1, 3, 7, 15, 31. All is unchecked on the way and checked again at 31; the loop relies
// on the argument, not on that box.
void KARV_FIND_DLG::on_find_all_state_changed(bool checked)
{
    const int last = m_node_mode ? FIND_IN_BUS_NAMES : FIND_IN_OBJECT_TYPES;
    for (int which = 0; which <= last; ++which) {
        m_find_in_boxes[which]->setChecked(checked);
    }
}

// Kept in the local 8-bit encoding, the same one KARV_FIND_TARGET gives its names in, so that both
// sides compare byte for byte.
void KARV_FIND_DLG::on_find_text_changed(const QString& text)
{
    m_find_text = text.toLocal8Bit().toStdString();
    update_find_next_button();
}

// The codes are 1 for Down, 2 for Up and 3 for All. Elsewhere in the dialog only 2 is treated
// specially; 1 and 3 both run forward.
void KARV_FIND_DLG::on_search_direction_combo_changed(int index)
{
    m_direction = index == 0 ? 2 : index == 1 ? 1 : 3;
}

void KARV_FIND_DLG::reject()
{
    MALQ_DIALOG::reject();
}

// The index must be below the number of targets. A text of 3 bytes gives 2, the place of its last
// byte.
size_t KARV_FIND_DLG::last_position_of(size_t index)
{
    const char* text = m_targets[index]->get_text();
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    return length - 1;  // SIZE_MAX for an empty text: its end
}

// The cursor comes in by value and the engine changes these copies, so the members take the result
// only on a match. The matched text is copied as well, because a target's own buffer does not
// outlast it.
bool KARV_FIND_DLG::search_from(size_t index, size_t position)
{
    size_t length = 0;
    BRIK_FIND_TARGET* found =
        m_engine.find(m_find_text.c_str(), m_type_mask, m_options, m_direction, &index, &position, &length);
    // Nothing found: the place stays where it was, so that the next search goes on from there.
    if (found == nullptr) {
        return false;
    }
    m_target_index = index;
    m_position = position;
    m_match_length = length;
    m_last_found = found;
    m_has_last_match = true;
    const char* text = found->get_text();
    m_last_text = text != nullptr ? text : "";
    return true;
}

bool KARV_FIND_DLG::has_place()
{
    if (!m_has_last_match) {
        return false;
    }
    auto text_at = [this](size_t index) {
        const char* text = m_targets[index]->get_text();
        return std::string(text != nullptr ? text : "");
    };
    const size_t count = m_targets.size();
    // Tries the old index first, so that among rows of the same name the one really matched is
    // kept. The loop below takes the first row with that name. The position stays usable in both
    // cases, as the text is equal.
    if (m_target_index < count && text_at(m_target_index) == m_last_text) {
        return true;
    }
    // The rows changed since (another instance or page shown, rows hidden or moved): the
    // match's row by its name, else no place.
    for (size_t index = 0; index < count; ++index) {
        if (text_at(index) == m_last_text) {
            m_target_index = index;
            return true;
        }
    }
    m_has_last_match = false;
    return false;
}

// Up has run into the start; Down and All have run into the end. Any answer but Yes ends the
// search.
bool KARV_FIND_DLG::ask_wrap_around()
{
    return karv_prompt_and_delete(m_direction == 2 ? new_YNKARV_START_OF_DOCUMENT_REACHED()
                                                   : new_YNKARV_END_OF_DOCUMENT_REACHED()) ==
           MSG_PROMPT::MSG_VALUE_YES;
}

bool KARV_FIND_DLG::search_from_last_match(bool from_other_end)
{
    const size_t count = m_targets.size();
    if (count == 0) {
        return false;
    }
    const bool resume = !from_other_end && has_place();
    if (resume && m_direction == 2) {
        // Up from the first target there is nothing left to search: the engine would take a
        // match at the start of the first target again and again.
        if (m_target_index == 0) {
            // Returning false makes find_with_wrap_around ask its question.
            return false;
        }
        // Up moves on by whole targets: further matches in the target just found are passed over.
        return search_from(m_target_index - 1, last_position_of(m_target_index - 1));
    }
    if (resume) {
        // One byte past the last match, so that it is not found again. Overlapping matches still
        // count: "aa" in "aaa" is found at 0 and then at 1.
        return search_from(m_target_index, m_position + 1);
    }
    if (m_direction == 2) {
        return search_from(count - 1, last_position_of(count - 1));
    }
    return search_from(0, 0);
}

bool KARV_FIND_DLG::find_with_wrap_around()
{
    bool found = search_from_last_match(false);
    // Each Yes starts afresh from the other end, and the question returns for as long as nothing
    // matches. Only a match or another answer ends the loop, so a text that can never match must
    // be kept out.
    while (!found && ask_wrap_around()) {
        found = search_from_last_match(true);
    }
    if (m_node_mode) {
        save_place();
    }
    return found;
}

void KARV_FIND_DLG::on_find_next_clicked()
{
    find_with_wrap_around();
    save_options();
}

// Unlike the button's handler, this leaves the stored options alone; only the place is written
// back to the view.
void KARV_FIND_DLG::find_next_node()
{
    // The menu offers Find Next only after a find text was entered; without one there is
    // nothing to search, and asking to wrap around would never end.
    if (m_find_text.empty()) {
        return;
    }
    find_with_wrap_around();
}

// Also runs after a failed search. If has_place has given up the old match, the flag is stored as
// 0 and the next search starts from an end.
void KARV_FIND_DLG::save_place()
{
    KARV_VIEW* view = karv_frame_services(m_frame)->get_view();
    if (view == nullptr) {
        return;
    }
    view->m_find_target_index = m_target_index;
    view->m_find_position = m_position;
    view->m_find_match_length = m_match_length;
    view->m_find_last_found = m_has_last_match ? 1 : 0;
    view->m_find_last_text = m_last_text;
}

// Node mode stores only the two boxes it shows, object mode all five. Without a view or canvas
// there is nowhere to keep them, and nothing is stored.
void KARV_FIND_DLG::save_options()
{
    const bool match_case = m_option_boxes[0]->isChecked();
    const bool whole_words = m_option_boxes[1]->isChecked();
    const bool regexp = m_option_boxes[2]->isChecked();
    const QString direction = m_direction_combo->currentText();
    if (m_node_mode) {
        KARV_VIEW* view = karv_frame_services(m_frame)->get_view();
        if (view == nullptr) {
            return;
        }
        view->m_find_match_case = match_case;
        view->m_find_whole_words = whole_words;
        view->m_find_regexp = regexp;
        view->m_find_direction = direction;
        view->m_find_in_node_names = m_find_in_boxes[FIND_IN_NODE_NAMES]->isChecked();
        view->m_find_in_bus_names = m_find_in_boxes[FIND_IN_BUS_NAMES]->isChecked();
        view->m_find_text = m_find_edit->text().toLocal8Bit().toStdString();
        return;
    }
    if (m_canvas == nullptr) {
        return;
    }
    // A reference, so the assignments below change the canvas's own settings.
    KARV_OBJECT_WIDGET::FIND_SETTINGS& settings = m_canvas->get_find_settings();
    settings.match_case = match_case;
    settings.whole_word = whole_words;
    // The regular expression box is kept under the name wildcards, and Other names below as
    // in_values; code that restores them must pair them the same way.
    settings.wildcards = regexp;
    settings.direction = direction;
    settings.in_names = m_find_in_boxes[FIND_IN_NODE_NAMES]->isChecked();
    settings.in_bus_names = m_find_in_boxes[FIND_IN_BUS_NAMES]->isChecked();
    settings.in_values = m_find_in_boxes[FIND_IN_OTHER_NAMES]->isChecked();
    settings.in_aliases = m_find_in_boxes[FIND_IN_OBJECT_ALIASES]->isChecked();
    settings.in_types = m_find_in_boxes[FIND_IN_OBJECT_TYPES]->isChecked();
    settings.text = QString::fromLocal8Bit(m_find_text.c_str());
}
