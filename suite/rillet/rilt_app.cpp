#include "rilt_app.h"

RILT_APP::RILT_APP(int& argc, char** argv, const QString& doc_clsid) : QApplication(argc, argv), m_doc_clsid(doc_clsid)
{
}

RILT_APP::~RILT_APP() = default;

RILT_APP* rilt_get_app()
{
    return qobject_cast<RILT_APP*>(QCoreApplication::instance());
}
