// The node finder: the suite's design browser in which the user picks design objects.
//
// It shows the loaded design in the view its filter title names, as a tree below the top
// entity: entities hold their children, buses their bits, two-dimensional arrays their
// row vectors (and those their bits), records their fields and state machines their
// registers. Buses, arrays, rows and bits can be chosen (a row that cannot says why in its
// tool tip and, when clicked, under the tree); the choice goes out as one
// MALQ_INSTANCE_NAME per object. The finder keeps names, never design instances: it
// borrows the view only while it fills the tree.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "malq_instance_name.h"

class QLabel;
class QLineEdit;
class QRegularExpression;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CRAN_INSTANCE_NAME;

// Filter titles the finder knows; any other title shows the post-fitting view.
extern const char LARQ_FILTER_PRE_SYNTHESIS[];  // "Lumascope: pre-synthesis"
extern const char LARQ_FILTER_POST_FITTING[];   // "Lumascope: post-fitting"
// The client name under which the finder borrows the design.
extern const char LARQ_CLIENT[];

class LARQ_DIALOG : public QDialog {
    Q_OBJECT
public:
    // modeless: the finder stays open beside its parent window while the user works on;
    // otherwise Insert also closes it (accepted).
    LARQ_DIALOG(QWidget* parent, bool modeless);
    ~LARQ_DIALOG() override;

    // Chooses the view by its title and refills the tree from the design loaded now.
    void set_filter(const char* title);
    const QString& get_filter() const { return m_filter; }
    bool is_pre_synthesis_view() const { return m_pre_synthesis; }
    // Forgets the user's choice.
    void clear_selected_node();

    // The search: shows the objects whose short path ("uart|rx_shift") holds the text,
    // letter case ignored, "*" standing for any run of characters; empty shows all.
    void set_search_text(const QString& text);
    // Chooses the objects of these short paths (tests and scripts); false when one is
    // not shown or cannot be chosen.
    bool select_short_paths(const QStringList& paths);
    // The chosen, shown objects in tree order.
    MALQ_INSTANCE_NAME_LIST get_selected_list() const;
    // Short paths of the shown objects that can be chosen, in tree order.
    QStringList get_shown_short_paths() const;

    // Hands a choice over as the user's selection (what the Insert button does).
    void select(const MALQ_INSTANCE_NAME_LIST& names);

    QTreeWidget* get_tree() const { return m_tree; }
    QLineEdit* get_search_edit() const { return m_search; }
    QPushButton* get_insert_button() const { return m_insert; }
    // The line under the tree: why the row last clicked cannot be chosen, else empty.
    QString get_note() const;

signals:
    // The user's chosen design objects.
    void on_selected_list(const MALQ_INSTANCE_NAME_LIST& names);

private slots:
    void insert_clicked();
    void apply_search();
    void selection_changed();

private:
    void fill();
    void add_children(QTreeWidgetItem* parent, const CRAN_INSTANCE_NAME* instance);
    QTreeWidgetItem* add_item(QTreeWidgetItem* parent, const CRAN_INSTANCE_NAME* instance, int kind);
    void add_members(QTreeWidgetItem* parent, const CRAN_INSTANCE_NAME* container);
    // Shows the item when it or one below it matches (null: everything); true when shown.
    bool apply_search(QTreeWidgetItem* item, const QRegularExpression* expression);

    bool m_modeless;
    bool m_pre_synthesis = false;
    QString m_filter;
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_insert = nullptr;
    QLabel* m_note = nullptr;
    std::vector<MALQ_INSTANCE_NAME> m_elements;  // by the index an item keeps
};
