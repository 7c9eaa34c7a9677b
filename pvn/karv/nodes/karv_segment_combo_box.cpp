#include "nodes/karv_segment_combo_box.h"

#include "core/karv_internal_error.h"
#include "wend_segment_count.h"

namespace {
// A count as the entries write it: in K with " K" from 1024 on when whole, else plain.
QString count_text(int n)
{
    return n < 1024 || n % 1024 != 0 ? QString::number(n) : QString::number(n / 1024) + QStringLiteral(" K");
}
}  // namespace

QString KARV_SEGMENT_COMBO_BOX::segment_text(int segments, int size)
{
    // Two spaces between the count and the size: the count is the prefix the manager reads.
    return QStringLiteral("%1  %2 sample segments").arg(count_text(segments), count_text(size));
}

QStringList KARV_SEGMENT_COMBO_BOX::segment_texts(int depth)
{
    if (depth <= 0) {
        return {QStringLiteral("0 segments")};
    }
    QStringList texts;
    for (long long segments = 2; segments <= depth; segments *= 2) {
        texts << segment_text(static_cast<int>(segments), depth / static_cast<int>(segments));
    }
    return texts;
}

void KARV_SEGMENT_COMBO_BOX::sample_depth_changed(int index)
{
    clear();
    if (index <= 0) {
        addItems(segment_texts(0));
        setEnabled(false);
        return;
    }
    // 32 << index must stay a valid int shift.
    KARV_ASSERT(index <= 12);
    addItems(segment_texts(32 << index));
}

void KARV_SEGMENT_COMBO_BOX::show_held(int depth, int size)
{
    // The depth's entries, without one an earlier held size added.
    QStringList texts = segment_texts(depth);
    const int count = wend_segment_count(depth, size);
    const QString held = segment_text(count, size);
    int at = texts.indexOf(held);
    if (at < 0) {
        // Before the entries of as many segments or more, as the list orders them by count.
        at = 0;
        while (at < texts.size() && (2 << at) < count) {
            ++at;
        }
        texts.insert(at, held);
    }
    QStringList shown;
    for (int i = 0; i < this->count(); ++i) {
        shown << itemText(i);
    }
    if (texts != shown) {
        clear();
        addItems(texts);
    }
    setCurrentIndex(at);
}
