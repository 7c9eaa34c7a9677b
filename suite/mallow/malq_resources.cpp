#include "malq_resources.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {
struct COLOR_INFO {
    int id;
    QRgb rgb;
};

// The framework's default colours (the editor's page-setup colours among them).
const COLOR_INFO g_colors[] = {
    {1, qRgb(0, 0, 0)},          {297, qRgb(51, 153, 255)},  {298, qRgb(255, 255, 255)},
    {299, qRgb(0, 160, 0)},      {300, qRgb(255, 0, 0)},     {301, qRgb(128, 0, 128)},
    {302, qRgb(32, 32, 32)},     {303, qRgb(208, 208, 208)}, {304, qRgb(0, 0, 128)},
    {305, qRgb(0, 0, 255)},      {306, qRgb(0, 32, 160)},    {307, qRgb(0, 96, 96)},
    {308, qRgb(160, 0, 80)},     {309, qRgb(96, 0, 160)},    {310, qRgb(64, 64, 64)},
    {311, qRgb(96, 96, 0)},      {312, qRgb(0, 192, 0)},     {313, qRgb(0, 64, 0)},
    {314, qRgb(0, 0, 192)},      {315, qRgb(192, 96, 0)},
};

QRgb color_of(int id)
{
    for (const COLOR_INFO& info : g_colors) {
        if (info.id == id) {
            return info.rgb;
        }
    }
    // Other numbers: a colour spread from the number; odd blue values never meet the table.
    const unsigned u = static_cast<unsigned>(id) * 2654435761u;
    return qRgb(int((u >> 24) & 0xff), int((u >> 16) & 0xff), int(((u >> 8) & 0xfe) | 1));
}

QPixmap numbered_pixmap(int id)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(color_of(id)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 15);
    // The number's bits along the top edge keep every image apart.
    painter.setPen(Qt::white);
    for (int bit = 0; bit < 14; ++bit) {
        if (id & (1 << bit)) {
            painter.drawPoint(1 + bit, 1);
        }
    }
    return pixmap;
}

// The current item of the data log pane: its plain picture with a green dot.
QIcon marked(int id, const QIcon& icon)
{
    if (id != MALQ_ICON_LOG_CURRENT && id != MALQ_ICON_SIGNAL_SET_CURRENT && id != MALQ_ICON_TRIGGER_CURRENT) {
        return icon;
    }
    QPixmap pixmap = icon.pixmap(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(0, 170, 0));
    painter.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    return QIcon(pixmap);
}

QIcon make_icon(int id)
{
    static const struct {
        int id;
        QStyle::StandardPixmap pixmap;
    } standard[] = {
        {MALQ_ICON_NEW, QStyle::SP_FileIcon},
        {MALQ_ICON_OPEN, QStyle::SP_DialogOpenButton},
        {MALQ_ICON_SAVE, QStyle::SP_DialogSaveButton},
        {MALQ_ICON_UNDO, QStyle::SP_ArrowBack},
        {MALQ_ICON_REDO, QStyle::SP_ArrowForward},
        {MALQ_ICON_DELETE, QStyle::SP_TrashIcon},
        {MALQ_ICON_HELP, QStyle::SP_DialogHelpButton},
        {MALQ_ICON_MESSAGES, QStyle::SP_MessageBoxInformation},
        {MALQ_ICON_RUN, QStyle::SP_MediaPlay},
        {MALQ_ICON_STOP, QStyle::SP_MediaStop},
        {MALQ_ICON_RUN_REPEATEDLY, QStyle::SP_BrowserReload},
        {MALQ_ICON_CLOSE_PANE, QStyle::SP_TitleBarCloseButton},
        {MALQ_ICON_HIERARCHY_LEVEL, QStyle::SP_DirIcon},
        {MALQ_ICON_LOG_INSTANCE, QStyle::SP_ComputerIcon},
        {MALQ_ICON_LOG, QStyle::SP_FileDialogDetailedView},
        {MALQ_ICON_LOG_CURRENT, QStyle::SP_FileDialogDetailedView},
        {MALQ_ICON_SIGNAL_SET, QStyle::SP_FileDialogListView},
        {MALQ_ICON_SIGNAL_SET_CURRENT, QStyle::SP_FileDialogListView},
        {MALQ_ICON_TRIGGER, QStyle::SP_MediaSkipForward},
        {MALQ_ICON_TRIGGER_CURRENT, QStyle::SP_MediaSkipForward},
        {MALQ_ICON_SAVE_TO_LOG, QStyle::SP_DriveFDIcon},
    };
    if (QApplication::instance() && qobject_cast<QApplication*>(QApplication::instance())) {
        for (const auto& entry : standard) {
            if (entry.id == id) {
                return marked(id, QApplication::style()->standardIcon(entry.pixmap));
            }
        }
    }
    return QIcon(numbered_pixmap(id));
}

QPixmap zoom_pixmap(bool zoom_in)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(4, 4, 16, 16);
    painter.drawLine(18, 18, 28, 28);
    painter.drawLine(8, 12, 16, 12);
    if (zoom_in) {
        painter.drawLine(12, 8, 12, 16);
    }
    return pixmap;
}
}  // namespace

MALQ_COLOR::MALQ_COLOR(int id) : QColor(color_of(id))
{
}

MALQ_BRUSH::MALQ_BRUSH(int id)
{
    switch (id) {
    case 4:
        *static_cast<QBrush*>(this) = QBrush(QColor(224, 224, 224));
        break;
    case 5:
        *static_cast<QBrush*>(this) = QBrush(QColor(128, 128, 128), Qt::Dense4Pattern);
        break;
    case 8:
        *static_cast<QBrush*>(this) = QBrush(QColor(255, 255, 160));
        break;
    case 22:
        *static_cast<QBrush*>(this) = QBrush(QColor(96, 96, 96), Qt::BDiagPattern);
        break;
    default:
        *static_cast<QBrush*>(this) = QBrush(MALQ_COLOR(id), Qt::SolidPattern);
        break;
    }
}

MALQ_PEN::MALQ_PEN(int id)
{
    switch (id) {
    case 18:
        *static_cast<QPen*>(this) = QPen(QColor(0, 0, 128), 1, Qt::SolidLine);
        break;
    case 27:
        // Grey, so that a drawing can tell it from pen 18 by colour alone.
        *static_cast<QPen*>(this) = QPen(QColor(160, 160, 160), 1, Qt::DotLine);
        break;
    case 108:
        *static_cast<QPen*>(this) = QPen(QColor(0, 0, 0), 1, Qt::SolidLine);
        break;
    case 109:
        *static_cast<QPen*>(this) = QPen(QColor(128, 128, 128), 1, Qt::DashLine);
        break;
    default:
        *static_cast<QPen*>(this) = QPen(MALQ_COLOR(id), 2, Qt::SolidLine);
        break;
    }
}

QIcon malq_get_icon(MALQ_ICON_ENUM id)
{
    // Kept for the process and never destroyed: icons must not outlive the application's
    // style in a static destructor.
    static auto* icons = new QHash<int, QIcon>;
    auto found = icons->constFind(id);
    if (found != icons->constEnd()) {
        return found.value();
    }
    const QIcon icon = make_icon(id);
    icons->insert(id, icon);
    return icon;
}

QCursor malq_get_cursor(MALQ_CURSOR_ENUM id)
{
    switch (id) {
    case MALQ_CURSOR_ZOOM_IN:
        return QCursor(zoom_pixmap(true), 12, 12);
    case MALQ_CURSOR_ZOOM_OUT:
        return QCursor(zoom_pixmap(false), 12, 12);
    }
    return QCursor(Qt::ArrowCursor);
}
