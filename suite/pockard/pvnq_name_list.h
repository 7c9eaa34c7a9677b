// A list of names (instances, devices, files) that never widens its window: it asks for room
// for a few characters only and takes what its layout gives it; the chosen name shows what
// fits, cut at the end with "...", and the whole name in its tool tip, as each row of the open
// list does.
#pragma once

#include <QComboBox>
#include <QString>

class QAction;

class PVNQ_NAME_LIST : public QComboBox {
    Q_OBJECT
public:
    explicit PVNQ_NAME_LIST(QWidget* parent = nullptr);

    // What the list shows of its chosen name at its present width.
    QString shown_text() const;
    // A tool tip of the owner's instead of the chosen name; an empty one gives the name back.
    void set_own_tool_tip(const QString& tip);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show_whole_name();
    // Rows first to last (inclusive) carry their whole names as tool tips.
    void show_whole_row_names(int first, int last);

    QString m_own_tool_tip;
};

// A menu entry that names what the user chose, by the same rule: it shows what fits in half
// the screen of the widget it is shown in, cut at the end with "...", and the whole name in
// its tool tip (which its handler reads back as the name); a menu it is shown in shows tool tips.
void pvnq_name_entry(QAction* entry, const QString& name, QWidget* shown_in);
