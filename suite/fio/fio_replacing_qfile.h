// Qt's writers (images, the session's XML and logs, text) write into the new file of
// FIO_REPLACING_FILE through this device, so every write is checked by the rule itself and a
// failure keeps the system's reason.
#ifndef FIO_REPLACING_QFILE_H
#define FIO_REPLACING_QFILE_H

#include "fio_replacing_file.h"

#include <QIODevice>

class FIO_REPLACING_DEVICE : public QIODevice {
public:
    // Open for writing when file is.
    explicit FIO_REPLACING_DEVICE(FIO_REPLACING_FILE* file) : m_file(file)
    {
        if (file->descriptor() >= 0)
            open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        return m_file->write(data, static_cast<std::size_t>(size)) ? size : -1;
    }

private:
    FIO_REPLACING_FILE* m_file;
};

#endif
