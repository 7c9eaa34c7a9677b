#include "pellow_box.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <algorithm>

namespace {
// A word wider than width (a long file's name: no line can break it) shown by its start and
// its end with "…" between; false when every word fits as it is.
bool elide_long_words(QString* text, const QFontMetrics& metrics, int width)
{
    QString out;
    bool elided = false;
    for (int at = 0; at < text->size();) {
        int end = at;
        while (end < text->size() && !text->at(end).isSpace()) {
            ++end;
        }
        const QString word = text->mid(at, end - at);
        const QString shown = metrics.horizontalAdvance(word) > width ? metrics.elidedText(word, Qt::ElideMiddle, width) : word;
        elided = elided || shown != word;
        out += shown;
        while (end < text->size() && text->at(end).isSpace()) {
            out += text->at(end++);
        }
        at = end;
    }
    *text = out;
    return elided;
}

}  // namespace

void pellow_set_box_text(QMessageBox* box, const QString& text)
{
    QString shown = text;
    const QScreen* screen = box->screen();
    const int screen_width = screen != nullptr ? screen->availableGeometry().width() : 1024;
    // Half the screen (at most 500 pixels) is where a box starts wrapping its text; the icon
    // and the margins take the rest.
    const int word_width = std::max(100, std::min(screen_width / 2, 500) - 120);
    if (elide_long_words(&shown, QFontMetrics(box->font()), word_width)) {
        box->setDetailedText(text);
    }
    box->setText(shown);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}
