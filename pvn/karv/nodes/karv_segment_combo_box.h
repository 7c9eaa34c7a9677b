// The configuration panel's list of segment counts, rebuilt from the sample depth.
#pragma once

#include <QComboBox>
#include <QStringList>

class KARV_SEGMENT_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // The entry text for g segments of size samples each ("4  16 K sample segments").
    static QString segment_text(int segments, int size);
    // The entries for a sample depth: "0 segments" for depth 0, else 2, 4 ... depth segments.
    static QStringList segment_texts(int depth);

    // Shows the segments of a held size: its entry, or, for a size the list does not offer, an
    // entry of its own (its count as the device cuts the capture) before the others of that
    // count. The entries of the depth come back with the next depth change.
    void show_held(int depth, int size);

public slots:
    // index: the sample-depth entry, 0 for depth 0, 1..12 for 64..128 K samples.
    void sample_depth_changed(int index);
};
