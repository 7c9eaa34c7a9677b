#include "pvnq_name_list.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
// Room asked for however long the names are: a short name still reads whole.
constexpr int LEAST_CHARACTERS = 12;
// The style draws the label 1 pixel in from each side of the field, and an icon 4 pixels
// before the text.
constexpr int LABEL_INSET = 2;
constexpr int ICON_GAP = 4;
}  // namespace

PVNQ_NAME_LIST::PVNQ_NAME_LIST(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(LEAST_CHARACTERS);
    // A choice sets the list's own tip; only rows added or a new model give rows tips, each
    // row once, so a long list costs nothing at each choice.
    connect(this, &QComboBox::currentTextChanged, this, &PVNQ_NAME_LIST::show_whole_name);
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid()) {
                    show_whole_row_names(first, last);
                }
            });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { show_whole_row_names(0, count() - 1); });
}

void PVNQ_NAME_LIST::set_own_tool_tip(const QString& tip)
{
    m_own_tool_tip = tip;
    show_whole_name();
}

void PVNQ_NAME_LIST::show_whole_name()
{
    setToolTip(m_own_tool_tip.isEmpty() ? currentText() : m_own_tool_tip);
}

void PVNQ_NAME_LIST::show_whole_row_names(int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < count(); ++i) {
        if (itemData(i, Qt::ToolTipRole).toString() != itemText(i)) {
            setItemData(i, itemText(i), Qt::ToolTipRole);
        }
    }
    show_whole_name();
}

QString PVNQ_NAME_LIST::shown_text() const
{
    if (isEditable()) {
        return currentText();
    }
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + ICON_GAP;
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, field.width() - LABEL_INSET - icon);
}

void PVNQ_NAME_LIST::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!isEditable()) {
        option.currentText = shown_text();
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void pvnq_name_entry(QAction* entry, const QString& name, QWidget* shown_in)
{
    if (auto* menu = qobject_cast<QMenu*>(shown_in)) {
        menu->setToolTipsVisible(true);
    }
    const int room = shown_in->screen()->availableGeometry().width() / 2;
    QString shown = shown_in->fontMetrics().elidedText(name, Qt::ElideRight, room);
    // An "&" of the name is shown, not taken for a shortcut mark.
    entry->setText(shown.replace(QLatin1Char('&'), QLatin1String("&&")));
    entry->setToolTip(name);
}
