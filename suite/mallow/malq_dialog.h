// The framework's dialog base: a QDialog whose Help button asks for the dialog's help topic.
#ifndef MALQ_DIALOG_H
#define MALQ_DIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class MALQ_DIALOG : public QDialog {
    Q_OBJECT
public:
    explicit MALQ_DIALOG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MALQ_DIALOG() override;

    // The topic the Help button asks for; the dialog's class name until one is set.
    void set_help_topic(const QString& topic);
    QString get_help_topic() const;
    // The topics asked for so far, in order (this build has no help viewer).
    const QStringList& get_requested_help_topics() const { return m_requested_topics; }

public slots:
    void help_button_clicked();

private:
    QString m_help_topic;
    QStringList m_requested_topics;
};

#endif
