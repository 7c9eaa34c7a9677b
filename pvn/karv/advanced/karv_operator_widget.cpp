/*
 * Builds a framed pane with a header row, a thin rule and a draggable tree whose entries come from
 * one constant table. The constructor creates the model and the view first, then fills them
 * through update_operator_tree, which can be called again because it clears the model before
 * rebuilding it. The strings in the table serve as both label and key, so changing one changes
 * more than what the user reads.
 */
#include "advanced/karv_operator_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "malq_resources.h"

namespace {
// A group with no children is still added as a top-level row, so it can be dragged as an item
// itself.
struct LIBRARY_GROUP {
    const char* name;
    std::initializer_list<const char*> children;
};

// Leaf names are object-library item names: the canvas turns a dropped name into a kind.
const LIBRARY_GROUP LIBRARY[] = {
    {"Edge & Level Detector", {}},
    {"Input Objects", {"Bit Value", "Bus Value", "Bus"}},
    {"Comparison Operators",
     {"Less Than", "Less Than or Equal To", "Equality", "Inequality", "Greater Than or Equal To", "Greater Than"}},
    {"Bitwise Operators", {"Bitwise Complement", "Bitwise And", "Bitwise Or", "Bitwise Xor"}},
    {"Logical Operators", {"Logical Not", "Logical And", "Logical Or", "Logical Xor"}},
    {"Reduction Operators", {"Reduction And", "Reduction Or", "Reduction Xor"}},
    {"Shift Operators", {"Left Shift", "Right Shift"}},
    {"Custom Trigger HDL", {}},
};

// The returned item has no owner yet; the caller must hand it to a parent item or the model
// through appendRow.
QStandardItem* make_item(const char* name)
{
    auto* item = new QStandardItem(malq_get_icon(MALQ_ICON_HIERARCHY_LEVEL), QString::fromUtf8(name));
    // The node column opens narrower than the longest names at common fonts: the pointer
    // reads them whole.
    item->setToolTip(item->text());
    return item;
}
}  // namespace

KARV_OPERATOR_WIDGET::KARV_OPERATOR_WIDGET(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    header->addWidget(new QLabel(tr("Object Library:"), this));
    header->addStretch();
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setEnabled(false);
    header->addWidget(button);
    layout->addLayout(header);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // With no outer line width and a middle line of one, the separator draws as a single-pixel
    // rule.
    separator->setLineWidth(0);
    separator->setMidLineWidth(1);
    separator->setMaximumHeight(1);
    layout->addWidget(separator);

    m_model = new QStandardItemModel(this);
    m_tree_view = new QTreeView(this);
    m_tree_view->setFrameShape(QFrame::NoFrame);
    m_tree_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree_view->header()->hide();
    m_tree_view->setDragEnabled(true);
    m_tree_view->setModel(m_model);
    layout->addWidget(m_tree_view, 1);

    update_operator_tree();
}

void KARV_OPERATOR_WIDGET::update_operator_tree()
{
    // Deletes the items of an earlier fill; without this a second call would append the whole
    // library again.
    m_model->clear();
    for (const LIBRARY_GROUP& group : LIBRARY) {
        QStandardItem* item = make_item(group.name);
        for (const char* child : group.children) {
            item->appendRow(make_item(child));
        }
        m_model->appendRow(item);
    }
    m_tree_view->collapseAll();
}

#include "moc_karv_operator_widget.cpp"
