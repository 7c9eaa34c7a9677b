// What a user would see cut in a shown window: texts wider than their widget's room, widgets
// outside what their parent shows, a window larger than its screen.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QPainter>
#include <QLayout>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "pvnq_name_list.h"
#include <vector>

// Checks a laid-out Qt window for content that does not fit, and returns each finding as a
// readable line, so an empty list means nothing was found. faults_in drives the main pass: it
// compares the window with the screen size it is given, then hands the visible widgets to
// cut_texts and outside_parent. The list checks, rows_out_of_sight and cut_list_choices, are not
// part of that pass and are called on their own for a given table or combo box. Findings name
// their widget through name_of, and widths are measured with text_width, mostly after
// without_mnemonic has taken out the shortcut marks.
struct WINDOW_SIZE {
    int width;
    int height;
};

inline QString without_mnemonic(QString text)
{
    // A doubled ampersand is drawn as one, so it is parked as the character \x01 while the single
    // marks are removed, then put back. "Save && &Quit" goes through "Save \x01 Quit" to "Save &
    // Quit"; removing the marks first would lose the real ampersand too.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The widest line decides, since a line break starts again at the left edge. Empty text gives 0.
inline int text_width(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Builds the path from the outermost parent down to the widget, as in "window/QFrame/ok", with the
// class name standing in where no object name is set. The walk does not stop at a window, so a
// dialog's path begins with its parent's. Null gives an empty string.
inline QString name_of(const QWidget* widget)
{
    QString path;
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
    }
    return path;
}

// Texts wider than the room their widget gives them: "widget: text (needed > room)".
inline QStringList cut_texts(QWidget* widget)
{
    // The branches below form one else-if chain, so a widget is judged by the first type it
    // matches, and a widget of no listed type yields an empty list.
    QStringList cut;
    auto check = [&](const QString& text, int needed, int room) {
        // Text that fills its room exactly passes; one pixel more is reported.
        if (needed > room) {
            cut << QStringLiteral("%1: \"%2\" (%3 > %4)").arg(name_of(widget), text).arg(needed).arg(room);
        }
    };
    QStyle* style = widget->style();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Wrapped and rich text are left out, because the plain width of their source text says
        // nothing about how they are laid out.
        if (!label->text().isEmpty() && !label->wordWrap() && !Qt::mightBeRichText(label->text())) {
            // A label treats an ampersand as a shortcut mark only when it has a buddy; without one
            // the character is drawn and must be counted.
            const QString text = label->buddy() != nullptr ? without_mnemonic(label->text()) : label->text();
            check(text, text_width(label->fontMetrics(), text),
                  label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent()));
            // Cut in height too: a line of text needs the font's height.
            const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
            // The first line takes the font's height and each further one a line spacing: with a
            // height of 15 and a spacing of 17, three lines need 15 + 2 * 17 = 49. A label can be
            // reported for both width and height.
            const int height = label->fontMetrics().height() + (lines - 1) * label->fontMetrics().lineSpacing();
            if (height > label->contentsRect().height() - 2 * label->margin()) {
                cut << QStringLiteral("%1: \"%2\" (%3 > %4 high)")
                           .arg(name_of(widget), text)
                           .arg(height)
                           .arg(label->contentsRect().height() - 2 * label->margin());
            }
        }
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        if (!push->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            // The style works out the contents from the option's rectangle and state, so initFrom
            // has to fill the option first.
            const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
            // An icon takes its own width and a gap of 4 from the text: a 16 pixel icon adds 20 to
            // what is needed.
            const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
            const QString text = without_mnemonic(push->text());
            check(text, text_width(push->fontMetrics(), text) + icon, contents.width());
        }
    } else if (qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr) {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (!button->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool box = qobject_cast<QCheckBox*>(widget) != nullptr;
            // The style's contents rectangle leaves out the indicator, so the text is compared
            // with the room beside the box or circle, not with the whole widget.
            const QRect contents =
                style->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option,
                                      button);
            const QString text = without_mnemonic(button->text());
            check(text, text_width(button->fontMetrics(), text), contents.width());
        }
    } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        // Qt::ToolButtonFollowStyle leaves the choice between icon and text to the style, so such
        // a button is measured only when it has no icon.
        if (!tool->text().isEmpty() && tool->toolButtonStyle() != Qt::ToolButtonIconOnly &&
            (tool->icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonFollowStyle)) {
            const QString text = without_mnemonic(tool->text());
            const int icon = tool->icon().isNull() || tool->toolButtonStyle() == Qt::ToolButtonTextOnly
                                 ? 0
                                 : tool->iconSize().width() + 4;
            check(text, text_width(tool->fontMetrics(), text) + icon, tool->contentsRect().width() - 4);
        }
    } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        // A tab bar that elides shortens its texts by design; only one that may not do so is
        // measured, tab by tab.
        if (bar->elideMode() == Qt::ElideNone) {
            for (int i = 0; i < bar->count(); ++i) {
                const int icon = bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width() + 4;
                const QString text = without_mnemonic(bar->tabText(i));
                check(text, text_width(bar->fontMetrics(), text) + icon, bar->tabRect(i).width() - 8);
            }
        }
    } else if (auto* names = qobject_cast<PVNQ_NAME_LIST*>(widget)) {
        // A name list shows what fits of a long name, cut with "...", and the whole name in
        // its tool tip: cut without them is a fault.
        const QString shown = names->shown_text();
        // A shortened name passes only if it ends in the single ellipsis character, the rest is
        // the beginning of the full name, and the tool tip holds the full name. For "clk_main"
        // shown as "clk_m…", chopped(1) leaves "clk_m", which is a beginning of it.
        if (shown != names->currentText() &&
            (!shown.endsWith(QChar(0x2026)) || !names->currentText().startsWith(shown.chopped(1)) ||
             !names->toolTip().contains(names->currentText()))) {
            cut << QStringLiteral("%1: \"%2\" shows as \"%3\" with the tool tip \"%4\"")
                       .arg(name_of(widget), names->currentText(), shown, names->toolTip());
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An editable combo box shows its text in a line edit, which scrolls, so it is not
        // measured.
        if (!combo->isEditable() && !combo->currentText().isEmpty()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.currentText = combo->currentText();
            const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            check(combo->currentText(), text_width(combo->fontMetrics(), combo->currentText()), field.width());
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (!group->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            // The check box shares the title line, so the option must name it before the style is
            // asked for the label's rectangle.
            if (group->isCheckable()) {
                option.subControls |= QStyle::SC_GroupBoxCheckBox;
            }
            option.textAlignment = group->alignment();
            option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            const QString text = without_mnemonic(group->title());
            check(text, text_width(group->fontMetrics(), text), label.width());
        }
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        if (header->model() != nullptr) {
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int i = 0; i < header->count(); ++i) {
                // A hidden section has size 0 and would otherwise be reported as cut. The index is
                // the logical one in all these calls, so sections the user has moved still match
                // their texts.
                if (header->isSectionHidden(i)) {
                    continue;
                }
                const QString text = header->model()->headerData(i, header->orientation()).toString();
                // Only column headers are compared; for a vertical header the section size is a
                // height, not a room for text width.
                if (header->orientation() == Qt::Horizontal) {
                    check(text, text_width(header->fontMetrics(), text) + margin, header->sectionSize(i));
                }
            }
        }
    }
    return cut;
}

// Widgets not inside what their parent shows. Contents scrolled in a viewport are shown
// through it by design.
inline QStringList outside_parent(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    // A window's position is relative to the screen rather than to its parent, so the comparison
    // below would mean nothing for it.
    if (widget->isWindow() || parent == nullptr) {
        return {};
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) {
        // Only children placed directly in the viewport are excused. Widgets nested deeper are
        // still compared with their own parent.
        if (area->viewport() == parent) {
            return {};
        }
    }
    // So are the controls of a widget that scrolls its own contents sideways (the node grid).
    for (QScrollBar* bar : parent->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The scroll bar itself does not move with the contents, so it stays subject to the check.
        if (bar->orientation() == Qt::Horizontal && bar->isVisible() && widget != bar) {
            return {};
        }
    }
    // An empty widget shows nothing to cut.
    if (widget->geometry().isEmpty() || parent->rect().contains(widget->geometry())) {
        return {};
    }
    return {QStringLiteral("%1: %2,%3 %4x%5 outside %6x%7")
                .arg(name_of(widget))
                .arg(widget->x())
                .arg(widget->y())
                .arg(widget->width())
                .arg(widget->height())
                .arg(parent->width())
                .arg(parent->height())};
}

// Rows of a list that the user must scroll to: the Instance Manager shows every instance.
inline QStringList rows_out_of_sight(QTreeView* table)
{
    QStringList faults;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        // The whole first cell must lie in the viewport, so a row that is only partly visible
        // counts as out of sight. Only top-level rows are visited.
        if (!table->viewport()->rect().contains(table->visualRect(index))) {
            faults << QStringLiteral("%1: row \"%2\" out of sight").arg(name_of(table), index.data().toString());
        }
    }
    return faults;
}

// Choices of a list that its open popup cuts. The popup is opened as a click opens it and
// grabbed, then opened again with room to spare: a row that reads whole shows the same
// pixels both times, one that is elided does not. Rows the popup scrolls out of sight are
// not looked at.
inline QStringList cut_list_choices(QComboBox* combo)
{
    QStringList cut;
    if (combo->isEditable() || combo->count() == 0) {
        return cut;
    }
    QAbstractItemView* list = combo->view();
    struct OPENED {
        QImage image;
        std::vector<QRect> rows;
    };
    const auto grab_open = [&]() {
        OPENED opened;
        combo->showPopup();
        // Pending layout changes are applied before the grab, so that the picture and the row
        // rectangles read after it describe the same geometry.
        if (list->window()->layout() != nullptr) {
            list->window()->layout()->activate();
        }
        opened.image = list->viewport()->grab().toImage();
        for (int row = 0; row < combo->count(); ++row) {
            const QRect rect = list->visualRect(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
            const QRect shown = rect & list->viewport()->rect();
            // A row cut in height is stored as an empty rectangle rather than left out, which
            // keeps the vector's index equal to the row number.
            opened.rows.push_back(shown.height() == rect.height() ? shown : QRect());
        }
        combo->hidePopup();
        return opened;
    };
    const OPENED given = grab_open();
    const int least = list->minimumWidth();
    // The list's width is known from the first opening, so the widening must come after it. The
    // old minimum is put back below, leaving the combo box as it was found.
    list->setMinimumWidth(list->width() + 400);
    const OPENED roomy = grab_open();
    list->setMinimumWidth(least);
    const qreal ratio = given.image.devicePixelRatio();
    for (int row = 0; row < combo->count(); ++row) {
        const QRect a = given.rows[row];
        const QRect b = roomy.rows[row];
        if (a.isEmpty() || b.isEmpty() || a.height() != b.height()) {
            continue;
        }
        // The row's right edge and margin move by design; the text before them must not.
        const int width = int((a.width() - 16) * ratio);
        const int height = int(a.height() * ratio);
        bool same = true;
        for (int y = 0; y < height && same; ++y) {
            for (int x = 0; x < width; ++x) {
                // Each row is read from its own origin in each picture, so a row that sits
                // elsewhere in the wider popup still lines up.
                if (given.image.pixel(int(a.left() * ratio) + x, int(a.top() * ratio) + y) !=
                    roomy.image.pixel(int(b.left() * ratio) + x, int(b.top() * ratio) + y)) {
                    same = false;
                    break;
                }
            }
        }
        if (!same) {
            cut << QStringLiteral("%1: choice \"%2\" is cut in its list (%3 px)").arg(name_of(combo), combo->itemText(row)).arg(a.width());
        }
    }
    return cut;
}

// Every fault a user would see in the shown widgets of a window.
inline QStringList faults_in(QWidget* window, const WINDOW_SIZE& screen)
{
    QStringList faults;
    if (window->width() > screen.width || window->height() > screen.height) {
        faults << QStringLiteral("%1 is %2x%3 on a %4x%5 screen")
                      .arg(name_of(window))
                      .arg(window->width())
                      .arg(window->height())
                      .arg(screen.width)
                      .arg(screen.height);
    }
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren returns descendants only, so the window is added for its own texts to be
    // checked too.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // Widgets on a tab that is not in front are not visible and are skipped, as are those of
        // child dialogs, which belong to another window. The window must be shown first: while it
        // is hidden, only its size can be reported.
        if (!widget->isVisible() || widget->window() != window) {
            continue;
        }
        faults << cut_texts(widget) << outside_parent(widget);
    }
    return faults;
}
