#pragma once

#include <QString>

#include <cstdint>
#include <string>

class QIODevice;
class WEND_DATA_SESSION;

// Writes a data session as a ".lmq" file: the XML of the session, then each log's binary chunk.
class WEND_FILE_WRITER
{
public:
    // Writes through a temporary file in the target's folder that replaces the target only
    // when complete, so a failed save leaves an existing file as it was.
    static bool write_file(const WEND_DATA_SESSION& session, const QString& path, std::string* error);
    // The bytes written, or -1.
    static int64_t write(const WEND_DATA_SESSION& session, QIODevice* device, std::string* error);
};
