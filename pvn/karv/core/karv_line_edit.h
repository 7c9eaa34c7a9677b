// A line edit that hands its text over when the user finishes editing.
#pragma once

#include <QLineEdit>

class KARV_LINE_EDIT : public QLineEdit {
    Q_OBJECT
public:
    KARV_LINE_EDIT();

signals:
    void editing_finished(const QString& text);

public slots:
    void on_editing_finished();
};
