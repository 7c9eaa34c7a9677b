/*
 * Measures the whole data table, asks what to do when it would be too wide, then resizes the live
 * view to the picture's size, paints it into an image and saves that through a replacing file. The
 * view is borrowed for the job: its geometry, and for a full table also its zoom and scroll
 * position, are kept beforehand and put back once the file is done. The question dialog runs
 * before the first change to the view, so a declined export has nothing to undo.
 */
#include "data/karv_image_export.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/karv_tx_manager.h"
#include "fio_replacing_qfile.h"
#include "view/karv_view.h"

KARV_IMAGE_EXPORT_OPTION::KARV_IMAGE_EXPORT_OPTION(QWidget* parent) : MALQ_DIALOG(parent)
{
    setWindowTitle(tr("Image Size Limit Reached"));
    auto* layout = new QVBoxLayout(this);
    m_truncate_button = new QRadioButton(tr("Maintain Spacing - only data in current view will be exported"), this);
    // setChecked() emits no clicked(), so this first choice agrees with is_fit_all() through
    // m_fit_all starting as false; change the two together.
    m_truncate_button->setChecked(true);
    m_fitall_button = new QRadioButton(tr("Fit all data - sample spacing not maintained"), this);
    // There is no Cancel button: Escape or closing the window rejects the dialog, and the export
    // then ends.
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    layout->addWidget(m_truncate_button);
    layout->addWidget(m_fitall_button);
    layout->addWidget(m_buttons);
    // These connections are matched by text at run time: a renamed slot would still compile, but
    // its button would stop working.
    connect(m_buttons, SIGNAL(accepted()), this, SLOT(accept()));
    connect(m_buttons, SIGNAL(helpRequested()), this, SLOT(help_button_clicked()));
    connect(m_truncate_button, SIGNAL(clicked(bool)), this, SLOT(on_truncate_button(bool)));
    connect(m_fitall_button, SIGNAL(clicked(bool)), this, SLOT(on_fitall_button(bool)));
}

KARV_IMAGE_EXPORT_OPTION::~KARV_IMAGE_EXPORT_OPTION() = default;

void KARV_IMAGE_EXPORT_OPTION::on_truncate_button(bool)
{
    m_fit_all = false;
}

void KARV_IMAGE_EXPORT_OPTION::on_fitall_button(bool)
{
    m_fit_all = true;
}

int get_view_image_width(KARV_VIEW* view)
{
    int width = 0;
    for (int column = 0; column <= 22; ++column) {
        width += view->get_column_width(column);
    }
    // The cast drops a part of a pixel: columns of 400 pixels and 1001 samples at 0.5 pixels each
    // give 400 + 1 + 500 = 901.
    return width + 1 + static_cast<int>(view->get_sample_depth() * view->get_pixels_per_sample());
}

int get_view_image_height(KARV_VIEW* view)
{
    // The last index is included: five node rows give rows 0 to 7, an empty manager rows 0 to 2.
    const int last = view->m_tx_manager->is_empty() ? 2 : view->get_node_row_count() + 2;
    int height = 0;
    for (int row = 0; row <= last; ++row) {
        height += view->get_row_height(row);
    }
    return height + (height == 0 ? 18 : 19);
}

bool export_view_image(KARV_VIEW* view, const QString& file_name, std::string* error)
{
    int width = get_view_image_width(view);
    const int height = get_view_image_height(view);
    bool fit_all = true;
    if (width > KARV_MAX_IMAGE_WIDTH) {
        // This width holds for fitting all data; keeping the spacing replaces it below with the
        // view's present width.
        width = KARV_MAX_IMAGE_WIDTH;
        KARV_IMAGE_EXPORT_OPTION option(view);
        if (option.exec() != QDialog::Accepted) {
            return false;
        }
        fit_all = option.is_fit_all();
    }
    const QRect geometry = view->geometry();
    if (!fit_all) {
        width = view->width();
    }
    view->setGeometry(0, 0, width, height);
    view->resizeEvent(nullptr);
    int scroll = 0;
    const KARV_DOUBLE zoom = view->m_zoom;
    const KARV_DOUBLE zoom_offset = view->m_zoom_offset;
    if (fit_all) {
        scroll = view->m_hscroll != nullptr && !view->m_hscroll->isHidden() ? view->m_hscroll->value() : 0;
        if (view->m_hscroll != nullptr) {
            view->m_hscroll->setValue(0);
        }
        view->m_zoom.set(1, 1);
        view->resizeEvent(nullptr);
    }
    // Sized from the view after the resize, so image and painted area agree even if the widget's
    // size limits changed the request.
    QImage image(view->rect().size(), QImage::Format_RGB32);
    bool saved = false;
    {
        QPainter painter(&image);
        view->paint(&painter, view->rect());
    }
    // The file's ending names the image format, as the user chose it.
    // Written beside the target and renamed over it: an earlier file stays whole until then.
    FIO_REPLACING_FILE out;
    if (out.open(file_name.toLocal8Bit().toStdString())) {
        FIO_REPLACING_DEVICE device(&out);
        // Without a suffix that Qt can write, save() returns false, and the failure is noted
        // before commit() decides the result.
        if (!image.save(&device, QFileInfo(file_name).suffix().toLatin1().constData())) {
            out.fail("The picture could not be made");
        }
    }
    saved = out.commit();
    if (error != nullptr) {
        *error = saved ? std::string() : out.message();
    }
    view->setGeometry(geometry);
    if (fit_all) {
        view->m_zoom = zoom;
        view->m_zoom_offset = zoom_offset;
        view->resizeEvent(nullptr);
        if (view->m_hscroll != nullptr) {
            // A scroll bar clamps values to its range, so the position goes back after zoom and
            // layout.
            view->m_hscroll->setValue(scroll);
        }
    }
    view->resizeEvent(nullptr);
    return saved;
}
