// The framework's dialog base: a modal dialog whose Help button shows the help topic
// named after the dialog.
#ifndef MALQ_DIALOG_H
#define MALQ_DIALOG_H

#include <QDialog>
#include <QString>

class MALQ_DIALOG : public QDialog {
    Q_OBJECT
public:
    explicit MALQ_DIALOG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MALQ_DIALOG() override;

    // The help topic; the window title when none was set.
    QString get_help_topic() const;
    void set_help_topic(const QString& topic) { m_help_topic = topic; }

signals:
    // The topic the Help button asked for.
    void help_requested(const QString& topic);

public slots:
    // No help is installed with the suite: says so for the dialog's topic.
    virtual void help_button_clicked();

private:
    QString m_help_topic;
};

#endif
