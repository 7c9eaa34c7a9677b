#pragma once

#include <QString>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class QIODevice;
class WEND_DATA_SESSION;

// Reads a ".lmq" file into a new data session. The reader streams the input, skips
// elements it does not know and rejects a malformed or truncated file with a reason.
class WEND_FILE_READER
{
public:
    // The XML part is held as one text while read; a file is refused before its XML part
    // grows past this (the chunks after it carry their own limits).
    static constexpr int64_t MAX_XML_BYTES = INT_MAX;

    // Refuses, with the file's name, anything but a regular file without waiting on it.
    static std::unique_ptr<WEND_DATA_SESSION> read_file(const QString& path, std::string* error);
    static std::unique_ptr<WEND_DATA_SESSION> read(QIODevice* device, std::string* error);
    static std::unique_ptr<WEND_DATA_SESSION> read_bytes(const char* data, size_t size, std::string* error);
};
