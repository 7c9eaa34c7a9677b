// A splitter of a group: every splitter of one group id keeps its handles where the user
// last put one of them, so each instance tab shows the same proportions.
#pragma once

#include <QMap>
#include <QMetaType>
#include <QSplitter>

class KARV_SPLITTER : public QSplitter {
    Q_OBJECT
public:
    // groups: the layout's map of group hubs; null (and group 0) for a hub itself.
    KARV_SPLITTER(QMap<int, KARV_SPLITTER*>* groups, int group, Qt::Orientation orientation, QWidget* parent);

    // The group's hub, made on first use and kept in the map (the map's owner deletes it).
    KARV_SPLITTER* get_group_hub();
    int get_group() const { return m_group; }

signals:
    void splitterMoved(KARV_SPLITTER* sender, int pos, int index);

public slots:
    void moveSplitter(KARV_SPLITTER* sender, int pos, int index);
    void onSplitterMoved(int pos, int index);

private:
    int m_group;
    QMap<int, KARV_SPLITTER*>* m_groups;
};
// The group signal carries the sender; queued connections need the type by name.
Q_DECLARE_METATYPE(KARV_SPLITTER*)
