// Reads a keypoint database from our JSON file ("<revision>.map.trun", ".cmp.trun"):
//   {
//     "format": "trundle-keypoints", "version": 1,
//     "machines": [
//       { "fsm": "ctrl/state",                          the machine, "/" between levels
//         "registers": ["ctrl/state.IDLE", ...],       its registers, least significant first
//         "states": [ {"name": "state.IDLE", "code": "0001"}, ... ] }
//     ]
//   }
// A code holds one character per register, most significant (the last register) first:
// "0", "1", or any other character for an entry that is neither. An empty register list
// is a machine whose registers the fitter removed.
//
// Unknown members are ignored. Refused, with the file and the JSON path: a file over
// 16 MiB, text that is not JSON, another format or version, a missing or wrongly typed
// member, an empty name or one holding a NUL character, a code whose length is not the register count, more than 4096
// registers or states in a machine, more than 1048576 registers and states in a file.
#ifndef TRUN_READER_H
#define TRUN_READER_H

#include "trun_transformation_set.h"

#include <QByteArray>
#include <QJsonValue>

#include <memory>
#include <string>

class TRUN_READER {
public:
    static constexpr long long MAX_FILE_SIZE = 16LL * 1024 * 1024;
    static constexpr int MAX_BITS = 4096;
    static constexpr long long MAX_ITEMS = 1LL << 20;

    // Null with "<file>: <JSON path>: <what>" in `error`.
    static std::unique_ptr<TRUN_TRANSFORMATION_SET> read_file(const std::string& path, std::string* error);
    // The same from bytes; `label` names them in errors.
    static std::unique_ptr<TRUN_TRANSFORMATION_SET> read_bytes(const QByteArray& bytes, const std::string& label,
                                                               std::string* error);
    // The same from what gen_read_json gave for the bytes (undefined with its reason when they are
    // not JSON), so that one text can be offered to several readers.
    static std::unique_ptr<TRUN_TRANSFORMATION_SET> read_json(const QJsonValue& document, const std::string& reason,
                                                              const std::string& label, std::string* error);
};

#endif
