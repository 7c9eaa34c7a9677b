// A list of names (instances, devices, files) that never widens its window: it asks for room
// for a few characters only and takes what its layout gives it; the chosen name shows what
// fits, cut at the end with "...", and the whole name in its tool tip, as each row of the open
// list does.
#pragma once

#include <QComboBox>
#include <QString>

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
    void show_whole_names();

    QString m_own_tool_tip;
};
