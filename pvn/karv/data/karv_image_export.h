// The data view as a picture: its whole table rendered off screen and saved.
#pragma once

#include <QString>
#include <string>

#include "malq_dialog.h"

class QDialogButtonBox;
class QRadioButton;
class KARV_VIEW;

// Asked when the picture would be wider than a picture may be: keep the view's spacing
// (only what the view shows), or fit every sample into the largest width.
class KARV_IMAGE_EXPORT_OPTION : public MALQ_DIALOG {
    Q_OBJECT
public:
    explicit KARV_IMAGE_EXPORT_OPTION(QWidget* parent);
    ~KARV_IMAGE_EXPORT_OPTION() override;
    bool is_fit_all() const { return m_fit_all; }

public slots:
    void on_truncate_button(bool checked);
    void on_fitall_button(bool checked);

public:
    QRadioButton* m_truncate_button = nullptr;
    QRadioButton* m_fitall_button = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_fit_all = false;
};

// The widest picture that is saved without asking.
constexpr int KARV_MAX_IMAGE_WIDTH = 32765;

int get_view_image_width(KARV_VIEW* view);
int get_view_image_height(KARV_VIEW* view);
// False when the user declines the size question or the picture cannot be saved; error then
// holds the system's reason (empty for a declined question). The picture is written beside
// the target and renamed over it, so an earlier file stays whole on a failure.
bool export_view_image(KARV_VIEW* view, const QString& file_name, std::string* error = nullptr);
