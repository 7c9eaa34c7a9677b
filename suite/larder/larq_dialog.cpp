/*
 * Copies the names of a loaded design into a tree, narrows it by a search text and sends out what
 * the user chooses. set_filter() picks the view and starts fill(), which borrows the design,
 * builds the rows and gives it back; the constructor leaves the tree empty until then. A choosable
 * row keeps an index into m_elements, so the tree and that vector are cleared and filled together.
 * Selection, search and refill all end in selection_changed(), which sets the Insert button from
 * get_selected_list(). Insert and a double click go through insert_clicked() to select(), which
 * emits the signal.
 */
#include "larq_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <list>
#include <set>

#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "wikl_manager.h"

const char LARQ_FILTER_PRE_SYNTHESIS[] = "Lumascope: pre-synthesis";
const char LARQ_FILTER_POST_FITTING[] = "Lumascope: post-fitting";
const char LARQ_CLIENT[] = "larder";

namespace {
// Item data: the index into the element table, -1 for an object that cannot be chosen.
constexpr int ELEMENT_ROLE = Qt::UserRole;
constexpr int PATH_ROLE = Qt::UserRole + 1;

// The last "[n]" of a name; 0 without one.
unsigned last_index(const std::string& name)
{
    // Only the last bracket counts: "mem[3][7]" gives 7. A "[" with no digit after it gives 0, as
    // does a number above 0xffffffff, checked after each digit so that a long run stops early.
    const size_t open = name.rfind('[');
    if (open == std::string::npos) {
        return 0;
    }
    unsigned long value = 0;
    for (size_t i = open + 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(name[i] - '0');
        if (value > 0xffffffffUL) {
            return 0;
        }
    }
    return static_cast<unsigned>(value);
}

// The bounds of a container as its first and last member name them.
bool member_bounds(const CRAN_INSTANCE_NAME* container, unsigned* first, unsigned* last,
                   const CRAN_INSTANCE_NAME** first_member = nullptr)
{
    // The list order decides which bound comes first: members "d[7]" to "d[0]" give first = 7 and
    // last = 0. On false the outputs are left as they were.
    std::list<CRAN_INSTANCE_NAME*> members;
    if (!container->get_members(members) || members.empty()) {
        return false;
    }
    *first = last_index(members.front()->get_name());
    *last = last_index(members.back()->get_name());
    if (first_member) {
        *first_member = members.front();
    }
    return true;
}

// Every instance that a container among the children lists as a member, rows' bits too.
void collect_members(const CRAN_INSTANCE_NAME* container, std::set<const CRAN_INSTANCE_NAME*>* out)
{
    std::list<CRAN_INSTANCE_NAME*> members;
    if (!container->get_members(members)) {
        return;
    }
    for (const CRAN_INSTANCE_NAME* member : members) {
        // insert() reports whether the member is new, so each one is descended into once, even
        // when two containers list it.
        if (out->insert(member).second) {
            collect_members(member, out);
        }
    }
}

// The second column: an entity's design unit, else what the object is.
QString kind_text(const CRAN_INSTANCE_NAME* instance)
{
    switch (instance->get_kind()) {
    case CRAN_KIND_ENTITY:
        return QString::fromStdString(instance->get_unit_name_str());
    case CRAN_KIND_BUS:
    case CRAN_KIND_ROW:
        return QStringLiteral("Bus");
    case CRAN_KIND_ARRAY:
        return QStringLiteral("2-D array");
    case CRAN_KIND_RECORD:
        return QStringLiteral("Record");
    case CRAN_KIND_MACHINE:
        return QStringLiteral("State machine");
    default:
        return QStringLiteral("Node");
    }
}

// Turns the user's text into a regular expression: the parts between the stars are escaped and
// joined by ".*". "rx*[3]" becomes "rx.*\[3\]", so the brackets match as plain characters. The
// expression has no anchors and so matches anywhere in a path.
QRegularExpression search_expression(const QString& text)
{
    QString pattern;
    for (const QString& part : text.split(QLatin1Char('*'))) {
        if (!pattern.isEmpty() || text.startsWith(QLatin1Char('*'))) {
            pattern += QLatin1String(".*");
        }
        pattern += QRegularExpression::escape(part);
    }
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}
}  // namespace

LARQ_DIALOG::LARQ_DIALOG(QWidget* parent, bool modeless) : QDialog(parent), m_modeless(modeless)
{
    setWindowTitle(QStringLiteral("Node Finder"));
    setModal(!modeless);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Named: *"));
    m_search->setClearButtonEnabled(true);
    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setColumnWidth(0, 320);

    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_insert = new QPushButton(QStringLiteral("Insert"), this);
    m_insert->setEnabled(false);
    // Return inserts what is chosen, from the search field or the tree, as its default button.
    m_insert->setDefault(true);
    QPushButton* close = new QPushButton(modeless ? QStringLiteral("Close") : QStringLiteral("Cancel"), this);
    close->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_insert, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);

    auto* search_row = new QHBoxLayout;
    search_row->addWidget(new QLabel(QStringLiteral("Named:"), this));
    search_row->addWidget(m_search);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search_row);
    layout->addWidget(m_tree);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    resize(520, 480);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString&) { apply_search(); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &LARQ_DIALOG::selection_changed);
    // A choosable row has no tool tip, so clicking it empties the note.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { m_note->setText(item->toolTip(0)); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { insert_clicked(); });
    connect(m_insert, &QPushButton::clicked, this, &LARQ_DIALOG::insert_clicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

LARQ_DIALOG::~LARQ_DIALOG() = default;

// A null title counts as an empty one. m_filter keeps the title as passed, while the window shows
// one of the two known titles. The view flag must be set before fill() reads it.
void LARQ_DIALOG::set_filter(const char* title)
{
    m_filter = QString::fromUtf8(title ? title : "");
    m_pre_synthesis = m_filter == QLatin1String(LARQ_FILTER_PRE_SYNTHESIS);
    setWindowTitle(QStringLiteral("Node Finder - %1")
                       .arg(m_pre_synthesis ? QLatin1String(LARQ_FILTER_PRE_SYNTHESIS)
                                            : QLatin1String(LARQ_FILTER_POST_FITTING)));
    fill();
}

void LARQ_DIALOG::clear_selected_node()
{
    m_tree->clearSelection();
}

void LARQ_DIALOG::set_search_text(const QString& text)
{
    m_search->setText(text);
    // setText() emits textChanged only when the text differs; the direct call filters the tree in
    // the other case too.
    apply_search();
}

void LARQ_DIALOG::fill()
{
    m_tree->clear();
    m_elements.clear();
    WIKL_MANAGER* manager = WIKL_MANAGER::get_wikl_manager(0);
    CRAN_NAMESPACE* space = manager->get_cran_cmp_action_pt_instance(
        LARQ_CLIENT, m_pre_synthesis ? WIKL_FILE_TYPE_PRE_SYNTHESIS : WIKL_FILE_TYPE_POST_FITTING, false, nullptr,
        false);
    if (space == nullptr) {
        selection_changed();
        return;
    }
    const CRAN_INSTANCE_NAME* top = space->get_rooted_at();
    if (top) {
        QTreeWidgetItem* item = add_item(nullptr, top, -1);
        add_children(item, top);
        item->setExpanded(true);
    }
    // The rows hold text and indexes, no instance pointers, so nothing in the tree needs the view
    // after this.
    manager->unget_cran_cmp_action_pt_instance(LARQ_CLIENT);
    apply_search();
}

// Adds one row and, when the object can be chosen, the MALQ_INSTANCE_NAME it stands for. A
// negative kind marks an object that cannot be chosen; a vector or array whose bounds cannot be
// found ends up the same way, with index -1.
QTreeWidgetItem* LARQ_DIALOG::add_item(QTreeWidgetItem* parent, const CRAN_INSTANCE_NAME* instance, int kind)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, QString::fromStdString(parent ? instance->get_name() : instance->get_hpath_to_root()));
    item->setText(1, kind_text(instance));
    item->setData(0, PATH_ROLE, QString::fromStdString(instance->get_short_hpath(0)));
    int index = -1;
    if (kind >= 0) {
        // a1 and a2 are the first dimension, b1 and b2 the second, taken from the first row alone.
        // Rows "m[0]" to "m[3]" with bits "m[0][7]" to "m[0][0]" give 0, 3, 7, 0; a single node
        // leaves all four at 0.
        unsigned a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        bool ok = true;
        if (kind == MALQ_INSTANCE_NAME::VECTOR) {
            ok = member_bounds(instance, &a1, &a2);
        } else if (kind == MALQ_INSTANCE_NAME::ARRAY_2D) {
            const CRAN_INSTANCE_NAME* first_row = nullptr;
            ok = member_bounds(instance, &a1, &a2, &first_row) && member_bounds(first_row, &b1, &b2);
        }
        if (ok) {
            index = static_cast<int>(m_elements.size());
            m_elements.emplace_back(QString::fromStdString(instance->get_hpath_to_root()), kind,
                                    instance->get_flag_word().get_word(), a1, a2, b1, b2);
        }
    }
    item->setData(0, ELEMENT_ROLE, index);
    if (index < 0) {
        // Without ItemIsSelectable the row cannot be chosen; it stays enabled so that a click can
        // still show its reason in the note.
        item->setFlags(Qt::ItemIsEnabled);
        const QString name = item->text(0);
        const QString why =
            instance->get_kind() == CRAN_KIND_ENTITY
                ? QStringLiteral("%1 is a module: choose the nodes and buses inside it to insert them.").arg(name)
                : QStringLiteral("%1 cannot be inserted as a whole: choose the nodes below it.").arg(name);
        item->setToolTip(0, why);
        item->setToolTip(1, why);
    }
    return item;
}

// Adds a row for each member and calls itself for the rows of an array, whose bits become their
// children. Members that are neither rows nor signals are shown but cannot be chosen.
void LARQ_DIALOG::add_members(QTreeWidgetItem* parent, const CRAN_INSTANCE_NAME* container)
{
    std::list<CRAN_INSTANCE_NAME*> members;
    container->get_members(members);
    for (const CRAN_INSTANCE_NAME* member : members) {
        if (member->get_kind() == CRAN_KIND_ROW) {
            add_members(add_item(parent, member, MALQ_INSTANCE_NAME::VECTOR), member);
        } else {
            add_item(parent, member, member->get_kind() == CRAN_KIND_SIGNAL ? MALQ_INSTANCE_NAME::SINGLE : -1);
        }
    }
}

// Works in two passes because a member can come before its container in the child list. With
// children d[1], d[0] and bus d, the first pass collects both bits from d, and the second adds a
// row for d alone, under which add_members() puts the bits. Entities recurse here, which carries
// the tree down the hierarchy.
void LARQ_DIALOG::add_children(QTreeWidgetItem* parent, const CRAN_INSTANCE_NAME* instance)
{
    // Bits, rows, fields and registers are children too; they show below their container.
    std::set<const CRAN_INSTANCE_NAME*> members;
    for (auto it = instance->begin_child(); it != instance->end_child(); ++it) {
        collect_members(*it, &members);
    }
    for (auto it = instance->begin_child(); it != instance->end_child(); ++it) {
        const CRAN_INSTANCE_NAME* child = *it;
        if (members.count(child)) {
            continue;
        }
        switch (child->get_kind()) {
        case CRAN_KIND_ENTITY:
            add_children(add_item(parent, child, -1), child);
            break;
        case CRAN_KIND_BUS:
        case CRAN_KIND_ROW:
            add_members(add_item(parent, child, MALQ_INSTANCE_NAME::VECTOR), child);
            break;
        case CRAN_KIND_ARRAY:
            add_members(add_item(parent, child, MALQ_INSTANCE_NAME::ARRAY_2D), child);
            break;
        case CRAN_KIND_SIGNAL:
            add_item(parent, child, MALQ_INSTANCE_NAME::SINGLE);
            break;
        default:  // records and state machines: their fields and registers are the nodes
            add_members(add_item(parent, child, -1), child);
            break;
        }
    }
}

void LARQ_DIALOG::apply_search()
{
    const QString text = m_search->text().trimmed();
    const QRegularExpression expression = search_expression(text);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = m_tree->topLevelItem(i);
        apply_search(top, text.isEmpty() ? nullptr : &expression);
        top->setHidden(false);  // the top stays, so that the tree never looks unloaded
    }
    selection_changed();
}

bool LARQ_DIALOG::apply_search(QTreeWidgetItem* item, const QRegularExpression* expression)
{
    bool shown = !expression || expression->match(item->data(0, PATH_ROLE).toString()).hasMatch();
    // The recursive call stands left of the ||, so it runs for every child even after a match; the
    // other way round, later children would keep the hidden state of an earlier search.
    for (int i = 0; i < item->childCount(); ++i) {
        // An object stays when one below it matches, so that the match can be reached.
        shown = apply_search(item->child(i), expression) || shown;
    }
    item->setHidden(!shown);
    if (shown && expression) {
        item->setExpanded(true);
    }
    return shown;
}

namespace {
template <typename VISIT>
void walk(QTreeWidgetItem* item, VISIT visit)
{
    visit(item);
    for (int i = 0; i < item->childCount(); ++i) {
        walk(item->child(i), visit);
    }
}

// Whether the item and every item above it are shown.
bool is_shown(const QTreeWidgetItem* item)
{
    for (; item; item = item->parent()) {
        if (item->isHidden()) {
            return false;
        }
    }
    return true;
}
}  // namespace

MALQ_INSTANCE_NAME_LIST LARQ_DIALOG::get_selected_list() const
{
    MALQ_INSTANCE_NAME_LIST list;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        walk(m_tree->topLevelItem(i), [&](QTreeWidgetItem* item) {
            const int index = item->data(0, ELEMENT_ROLE).toInt();
            // A row can stay selected while a search hides it; it is left out here and counts
            // again once the search shows it. The index test also keeps -1 from reaching the
            // vector.
            if (item->isSelected() && index >= 0 && is_shown(item)) {
                list.append(m_elements[static_cast<size_t>(index)]);
            }
        });
    }
    return list;
}

QStringList LARQ_DIALOG::get_shown_short_paths() const
{
    QStringList paths;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        walk(m_tree->topLevelItem(i), [&](QTreeWidgetItem* item) {
            if (item->data(0, ELEMENT_ROLE).toInt() >= 0 && is_shown(item)) {
                paths.append(item->data(0, PATH_ROLE).toString());
            }
        });
    }
    return paths;
}

bool LARQ_DIALOG::select_short_paths(const QStringList& paths)
{
    // Rows found are counted against paths given, so a path listed twice but shown once makes the
    // result false, and an empty list gives true. Rows already selected stay selected.
    int found = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        walk(m_tree->topLevelItem(i), [&](QTreeWidgetItem* item) {
            if (item->data(0, ELEMENT_ROLE).toInt() >= 0 && is_shown(item) &&
                paths.contains(item->data(0, PATH_ROLE).toString())) {
                item->setSelected(true);
                ++found;
            }
        });
    }
    return found == paths.size();
}

QString LARQ_DIALOG::get_note() const
{
    return m_note->text();
}

void LARQ_DIALOG::selection_changed()
{
    const bool chosen = !get_selected_list().isEmpty();
    m_insert->setEnabled(chosen);
    // With nothing chosen the note stays, as it may hold the reason why the clicked row cannot be
    // inserted.
    if (chosen) {
        m_note->clear();
    }
}

void LARQ_DIALOG::insert_clicked()
{
    const MALQ_INSTANCE_NAME_LIST list = get_selected_list();
    // A double click arrives here even while the button is disabled, so an empty choice is
    // possible.
    if (list.isEmpty()) {
        return;
    }
    select(list);
}

void LARQ_DIALOG::select(const MALQ_INSTANCE_NAME_LIST& names)
{
    // Emitted before accept(), so that a caller waiting in exec() has the names by the time it
    // returns.
    emit on_selected_list(names);
    if (!m_modeless) {
        accept();
    }
}
