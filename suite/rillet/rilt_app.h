// The shell's application object: the Qt application that knows which document kind it opens.
#pragma once

#include <QApplication>
#include <QString>

class RILT_APP : public QApplication {
    Q_OBJECT
public:
    // doc_clsid: the class id of the document kind the program edits.
    RILT_APP(int& argc, char** argv, const QString& doc_clsid);
    ~RILT_APP() override;

    const QString& get_doc_clsid() const { return m_doc_clsid; }

private:
    QString m_doc_clsid;
};

// The running shell application, or null when the program's application is no RILT_APP.
RILT_APP* rilt_get_app();
