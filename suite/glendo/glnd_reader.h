// Reads a compiled design from our JSON files: one project file naming two view files.
//
// Project file:
//   {
//     "format": "glendo-project", "version": 1,
//     "top_entity": "demo_top",            required
//     "revision": "demo_top",              default: the top entity
//     "case_sensitive": false,             default true; how paths compare
//     "db_dir": "db",                      database folder, default the project's folder
//     "glnd_flow": false,                  compilation-database design flow, default false
//     "incremental_mode": 2,               0 off, 1 partial, 2 full; default 0
//     "pre_synthesis_view": "db/x.pre.json",   each view optional: without it
//     "post_fitting_view": "db/x.post.json",   that view is not compiled
//     "assignments": [ {"type": 344, "value": "Cinder"}, ... ],    project assignments
//     "partitions": [ {"id": 0, "path": "|", "type": 0, "netlist": 2,
//                      "refuse_change": false}, ... ]
//   }
// Relative folders and files are taken from the project file's folder. A partition's
// path is the short path of the instance it roots, "|" for the top; ids and paths are
// unique; "refuse_change" makes every netlist-type change of it fail.
//
// View file (one per compiled view):
//   {
//     "format": "glendo-view", "version": 1,
//     "assignments": [ {"type": 350, "value": "demo_top"}, ... ],
//     "top": { instance named like the project's top entity }
//   }
// Instance:
//   "name"          required, non-empty, no "|"; unique among its siblings
//   "unit"          design unit, default the name
//   "signal"        "input", "output", "bidir", "memory", "reg" or "comb"
//   "tappable"      default true; false makes its bits untappable
//   "trigger_out"   default false
//   and at most one of
//   "children"      [instances]: a design entity (the top always is one)
//   "bus"           [msb, lsb]: instance "d" with members "d[msb]" ... "d[lsb]"
//   "array"         [[a1, a2], [b1, b2]]: instance "m" with row vectors "m[a1]" ...
//                   "m[a2]" (their size_dimension is the row width) whose members are
//                   the bits "m[i][b1]" ... "m[i][b2]"
//   "record"        [signal instances]: members "r.<field name>"
//   "states"        ["IDLE", ...]: state machine "s" with registered members "s.IDLE", ...
//                   (an empty list: a machine whose registers the netlist lost)
// Bits, rows, record fields and registers are siblings of their container, listed
// right after it. Containers and entities are never tappable.
//
// Flag words: the signal type (4 input, 8 output, 16 bidir, 32 memory, 64 reg,
// 128 comb; registers are 64), 0x8 trigger-out (the output bit: an output may always
// drive trigger-out), 0x400 on a state machine, 0x2000 on every instance of the
// post-fitting view, 0x80000000 on a tappable bit.
//
// Unknown members are ignored. Refused, with the file and the JSON path: a file over
// 16 MiB, text that is not JSON, another format or version, a missing or wrongly typed
// member, a top other than the project's, a duplicate sibling, "|" in a name, more
// than 4096 bits in a bus, array or machine, instances nested more than 64 deep, more
// than 1048576 instances in a view.
#ifndef GLND_READER_H
#define GLND_READER_H

#include "cran_namespace.h"

#include <QByteArray>
#include <QJsonValue>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct GLND_PARTITION_DESC {
    int id = 0;
    std::string path;
    int type = 0;
    int netlist = 0;
    bool refuse_change = false;
};

struct GLND_PROJECT_DESC {
    std::string folder;  // absolute, the project file's folder
    std::string top_entity;
    std::string revision;
    bool case_sensitive = true;
    std::string db_dir;  // absolute
    bool glnd_flow = false;
    int incremental_mode = 0;
    std::string pre_synthesis_view;  // absolute file paths; empty: no such view
    std::string post_fitting_view;
    std::vector<std::pair<int, std::string>> assignments;
    std::vector<GLND_PARTITION_DESC> partitions;
};

class GLND_READER {
public:
    static constexpr long long MAX_FILE_SIZE = 16LL * 1024 * 1024;
    static constexpr unsigned MAX_BITS = 4096;
    static constexpr int MAX_NESTING = 64;
    static constexpr std::size_t MAX_INSTANCES = 1u << 20;

    // False with "<file>: <JSON path>: <what>" in `error`.
    static bool read_project(const std::string& path, GLND_PROJECT_DESC* out, std::string* error);
    // Null with the error as above.
    static std::shared_ptr<CRAN_NAMESPACE> read_view(const std::string& path, const GLND_PROJECT_DESC& project,
                                                     bool post_fitting, std::string* error);
    // The view from bytes; `label` names them in errors.
    static std::shared_ptr<CRAN_NAMESPACE> read_view_bytes(const QByteArray& bytes, const std::string& label,
                                                           const std::string& top, bool case_sensitive,
                                                           bool post_fitting, std::string* error);
    // The same from what gen_read_json gave for the bytes (undefined with its reason when they are
    // not JSON), so that one text can be offered to several readers.
    static std::shared_ptr<CRAN_NAMESPACE> read_view_json(const QJsonValue& document, const std::string& reason,
                                                          const std::string& label, const std::string& top,
                                                          bool case_sensitive, bool post_fitting, std::string* error);
};

#endif
