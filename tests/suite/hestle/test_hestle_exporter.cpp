#include "hest_data_log_exporter.h"
#include "suite_ci.h"
#include "../fio/fio_test_hostile.h"
#include "write_rule_cases.h"

#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_file_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

WEND_DATA_NODE row(const char* name, int depth, bool group = false)
{
    WEND_DATA_NODE node;
    node.name = name;
    node.depth = depth;
    node.group = group;
    return node;
}

// A set of four data wires (one in a group) and a log of 70 samples: sample 3 invalid,
// wire "top|core|b" unconnected, bits that change across the 64-sample block boundary.
struct FIXTURE
{
    WEND_DATA_SIGNAL_SET set{"set 1"};
    WEND_DATA_LOG* log = nullptr;
    static constexpr int SAMPLES = 70;

    explicit FIXTURE(bool with_data = true)
    {
        std::string error;
        EXPECT_TRUE(set.get_nodes().set_rows({row("clk", 0), row("bus", 0, true), row("top|core|a", 1),
                                              row("top|core|b", 1), row("top|x y", 0)},
                                             &error))
            << error;
        WEND_DATA_TRIGGER* trigger = set.create_trigger("trig");
        log = trigger->create_log("log");
        if (!with_data)
            return;
        log->set_data_size(SAMPLES, 4);
        for (int s = 0; s < SAMPLES; ++s) {
            log->set_bit(0, s, s % 2);
            log->set_bit(1, s, s >= 62 && s < 66);
            log->set_bit(2, s, true);
            log->set_bit(3, s, (s / 7) % 2);
        }
        log->set_bit_valid(3, false);
        log->set_connection_status(2, false);
        log->set_data_available(true);
    }

    char expected(int wire, int sample) const
    {
        if (!log->get_connection_status(wire) || !log->is_bit_valid(sample))
            return 'x';
        return log->get_bit(wire, sample) ? '1' : '0';
    }
};

std::string read_text(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a program with its arguments, no shell; the exit status, output and error text.
int run(const std::vector<std::string>& args, std::string* out, std::string* err)
{
    // Spawned, not forked: a copy of this sanitized process's memory map costs more than the
    // reader's run.
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);
    auto drain = [](int fd, std::string* text) {
        char buf[65536];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0)
            text->append(buf, static_cast<size_t>(n));
        close(fd);
    };
    drain(out_pipe[0], out);
    drain(err_pipe[0], err);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool exists(const char* program)
{
    return *program != '\0' && access(program, X_OK) == 0;
}

// A scope as a plain identifier: a mark other than "_" becomes "_", a leading digit gets one.
std::string identifier(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '_';
    return text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) ? "_" + text : text;
}

// The VCD text of a log written the plain way, sample after sample, to hold the exporter's
// output against: the comment, scopes in the order their names first appear, a value line
// wherever a signal's value text differs from the sample before; times in the unit of
// unit_ps, named scale.
std::string reference_vcd(const WEND_DATA_LOG& log, int64_t interval, const char* scale, int64_t unit_ps,
                          const std::string& comment)
{
    const WEND_DATA_SIGNAL_SET& set = *log.get_signal_set();
    const int width = set.get_data_wire_width();
    auto word = [](std::string text) {
        for (char& c : text)
            if (static_cast<unsigned char>(c) <= ' ' || c == 127)
                c = '_';
        return text.empty() ? std::string("_") : text;
    };
    std::vector<std::string> codes(static_cast<size_t>(width));
    for (int w = 0; w < width; ++w)
        for (int n = w;; n /= 94) {
            codes[static_cast<size_t>(w)] += static_cast<char>('!' + n % 94);
            if (n < 94)
                break;
        }
    struct SCOPE
    {
        std::string name;
        std::vector<int> vars;
        std::vector<SCOPE> children;
    };
    SCOPE root{identifier(*set.get_name() != '\0' ? set.get_name() : "log"), {}, {}};
    std::vector<std::string> leaves(static_cast<size_t>(width));
    for (int w = 0; w < width; ++w) {
        std::istringstream parts(set.get_data_wire_at(w)->name);
        std::vector<std::string> path;
        std::string part;
        while (std::getline(parts, part, '|'))
            path.push_back(part);
        if (path.empty() || set.get_data_wire_at(w)->name.back() == '|')
            path.push_back("");
        SCOPE* scope = &root;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            auto found = std::find_if(scope->children.begin(), scope->children.end(),
                                      [&](const SCOPE& child) { return child.name == identifier(path[i]); });
            if (found == scope->children.end()) {
                scope->children.push_back({identifier(path[i]), {}, {}});
                found = scope->children.end() - 1;
            }
            scope = &*found;
        }
        leaves[static_cast<size_t>(w)] = word(path.back());
        scope->vars.push_back(w);
    }
    std::string text = "$comment " + comment + " $end\n$timescale " + scale + " $end\n";
    std::function<void(const SCOPE&)> write_scope = [&](const SCOPE& scope) {
        text += "$scope module " + scope.name + " $end\n";
        for (int w : scope.vars)
            text += "$var wire 1 " + codes[static_cast<size_t>(w)] + " " + leaves[static_cast<size_t>(w)] + " $end\n";
        for (const SCOPE& child : scope.children)
            write_scope(child);
        text += "$upscope $end\n";
    };
    write_scope(root);
    text += "$enddefinitions $end\n";
    auto value = [&](int w, int s) {
        if (!log.get_connection_status(w) || !log.is_bit_valid(s))
            return 'x';
        return log.get_bit(w, s) ? '1' : '0';
    };
    text += "#0\n$dumpvars\n";
    for (int w = 0; w < width; ++w)
        text += value(w, 0) + codes[static_cast<size_t>(w)] + "\n";
    text += "$end\n";
    for (int s = 1; s < log.get_data_sample_depth(); ++s) {
        std::string lines;
        for (int w = 0; w < width; ++w)
            if (value(w, s) != value(w, s - 1))
                lines += value(w, s) + codes[static_cast<size_t>(w)] + "\n";
        if (!lines.empty())
            text += "#" + std::to_string(s * interval / unit_ps) + "\n" + lines;
    }
    return text + "#" + std::to_string(log.get_data_sample_depth() * interval / unit_ps) + "\n";
}

// Where two texts part, with a little of each from there; empty when they are the same.
std::string difference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return "";
    const auto at = std::mismatch(got.begin(), got.begin() + std::min(got.size(), expected.size()), expected.begin());
    const size_t offset = static_cast<size_t>(at.first - got.begin());
    const size_t from = offset > 40 ? offset - 40 : 0;
    return "texts part at byte " + std::to_string(offset) + " of " + std::to_string(got.size()) + " (expected " +
           std::to_string(expected.size()) + "):\n got: " + got.substr(from, 80) + "\n expected: " +
           expected.substr(from, 80);
}

std::string exported_vcd(WEND_DATA_LOG* log, int64_t interval, const QTemporaryDir& dir)
{
    HEST_DATA_LOG_EXPORTER exporter;
    EXPECT_TRUE(exporter.create_vector_database(log, HEST_OUTPUT_VCD, interval));
    const QString path = QDir(dir.path()).filePath("out.vcd");
    EXPECT_TRUE(exporter.export_file(path.toLocal8Bit().constData()));
    return read_text(path);
}

} // namespace

TEST(HestleWires, SignalSetListsItsSignalRowsAsTheLogsWires)
{
    FIXTURE f;
    ASSERT_EQ(f.log->get_signal_set(), &f.set);
    ASSERT_EQ(f.set.get_data_wire_width(), 4);
    const char* names[] = {"clk", "top|core|a", "top|core|b", "top|x y"};
    for (int w = 0; w < 4; ++w)
        EXPECT_STREQ(f.set.get_data_wire_at(w)->get_name(), names[w]);
    EXPECT_EQ(f.set.get_data_wire_at(1)->get_row(), 2);
    const WEND_DATA_SIGNAL_WIRE* kept = f.set.get_data_wire_at(0);
    EXPECT_EQ(f.set.get_data_wire_width(), 4);
    EXPECT_EQ(f.set.get_data_wire_at(0), kept);
    EXPECT_EQ(f.set.get_data_wire_at(4), nullptr);
    EXPECT_EQ(f.set.get_data_wire_at(-1), nullptr);
    f.set.get_acquisition().clock = "clk";
    EXPECT_STREQ(f.set.get_clock_name(), "clk");

    std::unique_ptr<WEND_DATA_LOG> taken = f.log->get_trigger()->detach_log(f.log);
    EXPECT_EQ(taken->get_signal_set(), nullptr);
}

// A log that names its signals is exported by the rows as they stand: each column holds its
// own node's bits after the rows were reordered, and a node the log does not hold reads x.
TEST(HestleExporter, EachColumnHoldsItsOwnNodesBitsAfterTheRowsWereReordered)
{
    FIXTURE f;
    ASSERT_TRUE(f.log->set_signals({{"clk", 0}, {"top|core|a", 0}, {"top|core|b", 0}, {"top|x y", 0}}));
    std::string error;
    ASSERT_TRUE(f.set.get_nodes().set_rows(
        {row("top|x y", 0), row("later", 0), row("bus", 0, true), row("top|core|b", 1), row("top|core|a", 1), row("clk", 0)},
        &error))
        << error;
    const int wire_of[] = {3, -1, 2, 1, 0}; // per column, the fixture's wire of its node
    struct FORMAT
    {
        HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type;
        const char* file;
        char separator; // between the values of a line
    };
    for (FORMAT format : {FORMAT{HEST_OUTPUT_TABLE, "t.tbl", ' '}, FORMAT{HEST_OUTPUT_CSV, "t.csv", ','}}) {
        SCOPED_TRACE(format.file);
        HEST_DATA_LOG_EXPORTER exporter;
        ASSERT_TRUE(exporter.create_vector_database(f.log, format.type, 1000));
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(format.file);
        ASSERT_TRUE(exporter.export_file(path.toLocal8Bit().constData()));
        std::istringstream lines(read_text(path));
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        size_t at = 0;
        // The table writes a name's blank as "_".
        for (const char* name : {format.type == HEST_OUTPUT_TABLE ? "top|x_y" : "top|x y", "later", "top|core|b",
                                 "top|core|a", "clk"}) {
            at = line.find(name, at);
            ASSERT_NE(at, std::string::npos) << name << " in " << line;
        }
        for (int s = 0; s < FIXTURE::SAMPLES; ++s) {
            ASSERT_TRUE(std::getline(lines, line)) << s;
            std::istringstream fields(line);
            std::vector<std::string> values;
            for (std::string value; std::getline(fields, value, format.separator);)
                if (!value.empty())
                    values.push_back(value);
            ASSERT_EQ(values.size(), 6u) << line;
            for (int c = 0; c < 5; ++c)
                ASSERT_EQ(values[size_t(c + 1)], std::string(1, wire_of[c] < 0 ? 'x' : f.expected(wire_of[c], s)))
                    << "column " << c << " at sample " << s << ": " << line;
        }
    }
}

TEST(HestleExporter, RefusesWhatItCannotExport)
{
    FIXTURE without_data(false);
    FIXTURE f;
    WEND_DATA_SIGNAL_SET empty("empty");
    WEND_DATA_LOG* no_wires = empty.create_trigger("t")->create_log("l");
    no_wires->set_data_size(4, 1);
    no_wires->set_data_available(true);
    WEND_DATA_LOG loose("loose");
    loose.set_data_size(4, 1);
    loose.set_data_available(true);

    HEST_DATA_LOG_EXPORTER exporter;
    EXPECT_FALSE(exporter.create_vector_database(nullptr, HEST_OUTPUT_CSV, 0));
    EXPECT_FALSE(exporter.create_vector_database(without_data.log, HEST_OUTPUT_CSV, 0));
    EXPECT_FALSE(exporter.create_vector_database(no_wires, HEST_OUTPUT_CSV, 0));
    EXPECT_FALSE(exporter.create_vector_database(&loose, HEST_OUTPUT_CSV, 0));
    EXPECT_FALSE(exporter.create_vector_database(f.log, static_cast<HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT>(3), 0));
    QTemporaryDir dir;
    EXPECT_FALSE(exporter.export_file(QDir(dir.path()).filePath("never.csv").toLocal8Bit().constData()));
    // A frequency's period of no length or of a divisor of none is refused and forgets the
    // log recorded before.
    const std::vector<HEST_DATA_LOG_EXPORTER::PERIOD> periods = {
        {0, 3, true}, {1000000, 0, true}, {-1000000, 3, true}, {1000000, -3, true}};
    for (const auto& period : periods) {
        ASSERT_TRUE(exporter.create_vector_database(f.log, HEST_OUTPUT_VCD, 1000));
        EXPECT_FALSE(exporter.create_vector_database(f.log, HEST_OUTPUT_VCD, period));
        EXPECT_FALSE(exporter.export_file(QDir(dir.path()).filePath("never.vcd").toLocal8Bit().constData()));
    }

    ASSERT_TRUE(exporter.create_vector_database(f.log, HEST_OUTPUT_CSV, 0));
    EXPECT_FALSE(exporter.export_file(QDir(dir.path()).filePath("no/such/folder.csv").toLocal8Bit().constData()));
    // A full device: the write fails and is reported, and the device is left alone.
    EXPECT_FALSE(exporter.export_file("/dev/full"));
    struct stat info{};
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(exporter.export_file(QDir(dir.path()).filePath("ok.csv").toLocal8Bit().constData()));
}

TEST(HestleExporter, TargetsThatAreNotRegularFilesAreRefusedAndAFullDiskIsAFailure)
{
    FIXTURE f;
    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(f.log, HEST_OUTPUT_VCD, 1000));
    QTemporaryDir dir;
    {
        FIO_HOSTILE_FILES files(dir.path().toStdString(), 0);
        ASSERT_TRUE(files.made());
        files.check_writer([&](const std::string& path) { return exporter.export_file(path.c_str()) ? "" : "refused " + path; },
                           "refused");
    }
    // The disk fills up midway: a failure, and no partial file is left.
    const std::string path = QDir(dir.path()).filePath("full.vcd").toStdString();
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 64;
        _exit(setrlimit(RLIMIT_FSIZE, &limit) == 0 && !exporter.export_file(path.c_str()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(HestleExporter, TableIsAlignedWithXForInvalidAndUnconnected)
{
    FIXTURE f;
    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(f.log, HEST_OUTPUT_TABLE, 1000));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("t.tbl");
    ASSERT_TRUE(exporter.export_file(path.toLocal8Bit().constData()));
    std::istringstream lines(read_text(path));
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    ASSERT_EQ(all.size(), size_t(FIXTURE::SAMPLES + 1));
    // Each name one word; each column as wide as its values, the sample number's the widest.
    EXPECT_EQ(all[0], "sample clk top|core|a top|core|b top|x_y");
    EXPECT_EQ(all[1], "0  0 0 x 0");
    EXPECT_EQ(all[4], "3  x x x x");
    EXPECT_EQ(all[64], "63 1 1 x 1");
}

TEST(HestleExporter, PythonCsvReaderReadsOneHeaderAndOneRowPerSample)
{
    if (!exists(PYTHON3))
        SUITE_SKIP_FOR_MISSING_TOOL() << "no python3";
    FIXTURE f;
    // A name the reader must see whole.
    WEND_DATA_NODE quoted = row("a,\"b\"", 0);
    WEND_DATA_NODE_LIST& nodes = f.set.get_nodes();
    nodes.set_row(0, quoted);
    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(f.log, HEST_OUTPUT_CSV, 0));
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("t.csv").toStdString();
    ASSERT_TRUE(exporter.export_file(path.c_str()));
    const std::string script = "import csv,sys\n"
                               "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
                               "print(len(rows))\n"
                               "print('|'.join(rows[0]))\n"
                               "print(''.join(r[4] for r in rows[1:]))\n"
                               "print(set(len(r) for r in rows))\n";
    std::string out, err;
    ASSERT_EQ(run({PYTHON3, "-c", script, path}, &out, &err), 0) << err;
    std::string wire3;
    for (int s = 0; s < FIXTURE::SAMPLES; ++s)
        wire3 += f.expected(3, s);
    EXPECT_EQ(out, std::to_string(FIXTURE::SAMPLES + 1) + "\nsample|a,\"b\"|top|core|a|top|core|b|top|x y\n" + wire3 +
                       "\n{5}\n");
}

namespace {

// A VCD as a reader sees it: each variable's scopes below the signal set's, its reference,
// its value at the start of each sample (step units a sample) and the times it changes.
struct READ_VAR
{
    std::vector<std::string> scopes;
    std::string reference;
    std::string values;
    // The times of its changes.
    std::vector<int64_t> times;
    std::string path() const
    {
        std::string p;
        for (const std::string& scope : scopes)
            p += scope + ".";
        return p + reference;
    }
};

std::vector<READ_VAR> read_vcd(const std::string& text, const std::vector<int64_t>& starts)
{
    std::vector<READ_VAR> vars;
    std::map<std::string, std::vector<size_t>> by_code;
    std::map<std::string, std::vector<std::pair<int64_t, char>>> changes;
    std::vector<std::string> scopes;
    std::istringstream in(text);
    std::string word;
    int64_t time = 0;
    while (in >> word) {
        if (word == "$comment" || word == "$timescale" || word == "$date" || word == "$version") {
            while (in >> word && word != "$end") {
            }
        } else if (word == "$scope") {
            std::string kind, name;
            in >> kind >> name;
            scopes.push_back(name);
        } else if (word == "$upscope") {
            scopes.pop_back();
        } else if (word == "$var") {
            std::string kind, size, code, reference, rest;
            in >> kind >> size >> code >> reference;
            while (in >> rest && rest != "$end")
                reference += rest;
            by_code[code].push_back(vars.size());
            vars.push_back({std::vector<std::string>(scopes.begin() + 1, scopes.end()), reference, "", {}});
        } else if (word[0] == '#') {
            time = std::stoll(word.substr(1));
        } else if (word[0] == '0' || word[0] == '1' || word[0] == 'x') {
            changes[word.substr(1)].push_back({time, word[0]});
        }
    }
    for (const auto& [code, indexes] : by_code) {
        const auto& list = changes[code];
        size_t next = 0;
        char current = '?';
        std::string values;
        for (const int64_t start : starts) {
            while (next < list.size() && list[next].first <= start)
                current = list[next++].second;
            values += current;
        }
        for (size_t i : indexes) {
            vars[i].values = values;
            for (const auto& change : list)
                vars[i].times.push_back(change.first);
        }
    }
    return vars;
}

// The same for samples step units apart.
std::vector<READ_VAR> read_vcd(const std::string& text, int samples, int64_t step)
{
    std::vector<int64_t> starts;
    for (int s = 0; s < samples; ++s)
        starts.push_back(s * step);
    return read_vcd(text, starts);
}

// The paths read that more than one variable has.
std::vector<std::string> repeated_paths(const std::vector<std::string>& paths)
{
    std::map<std::string, int> count;
    for (const std::string& p : paths)
        ++count[p];
    std::vector<std::string> out;
    for (const auto& [p, n] : count)
        if (n > 1)
            out.push_back(p);
    return out;
}

// The VCD a reader of the gtkwave suite reads back: vcd2fst, then fst2vcd.
std::string through_fst(const std::string& vcd, const QTemporaryDir& dir)
{
    const std::string fst = QDir(dir.path()).filePath("through.fst").toStdString();
    std::string out, err;
    EXPECT_EQ(run({VCD2FST, vcd, fst}, &out, &err), 0) << err;
    EXPECT_EQ(err, "");
    out.clear();
    EXPECT_EQ(run({FST2VCD, fst}, &out, &err), 0) << err;
    return out;
}

// The channel names sigrok-cli lists for a VCD (it reads the references without scopes).
std::vector<std::string> sigrok_channels(const std::string& vcd)
{
    std::string out, err;
    EXPECT_EQ(run({SIGROK_CLI, "-i", vcd, "--show"}, &out, &err), 0) << err;
    std::vector<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.rfind(": ");
        if (line.rfind("- ", 0) == 0 && colon != std::string::npos)
            names.push_back(line.substr(2, colon - 2));
    }
    return names;
}

// The fields of one CSV line, quotes undone.
std::vector<std::string> csv_fields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted && ch == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (ch == '"')
            quoted = !quoted;
        else if (ch == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

// The column names of a CSV: its first line less "sample".
std::vector<std::string> csv_header(const std::string& text)
{
    std::vector<std::string> fields = csv_fields(text.substr(0, text.find('\n')));
    EXPECT_EQ(fields.front(), "sample");
    fields.erase(fields.begin());
    return fields;
}

// The fields of a line split at blanks, as awk splits it.
std::vector<std::string> blank_fields(const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;)
        fields.push_back(w);
    return fields;
}

// The column names of an aligned table: its first line's fields less "sample".
std::vector<std::string> table_header(const std::string& text)
{
    std::vector<std::string> names = blank_fields(text.substr(0, text.find('\n')));
    EXPECT_FALSE(names.empty());
    if (names.empty())
        return names;
    EXPECT_EQ(names.front(), "sample");
    names.erase(names.begin());
    return names;
}

// The log of the set's first trigger that an example instance keeps, when it holds a capture.
WEND_DATA_LOG* stored_capture(WEND_DATA_SIGNAL_SET* set)
{
    WEND_DATA_TRIGGER* trigger = set != nullptr ? set->get_trigger_at(0) : nullptr;
    WEND_DATA_LOG* log = trigger != nullptr && trigger->get_num_logs() > 0 ? trigger->get_log_at(0) : nullptr;
    return log != nullptr && log->is_data_available(true) ? log : nullptr;
}

// Whether a reader splitting at blanks may split at the character: a control, or white space
// as Unicode counts it (Python's str.split, a UTF-8 aware awk).
bool splits_at(uint c)
{
    return c < 0x20 || c == 0x7F || QChar::isSpace(c);
}

// A name as one word: each character a reader may split at written as "_".
std::string blank_free(const std::string& text)
{
    QString word;
    for (const uint c : QString::fromStdString(text).toUcs4())
        word += splits_at(c) ? QString(QLatin1Char('_')) : QString::fromUcs4(&c, 1);
    return word.toStdString();
}

// The fields of a UTF-8 line split at every character a reader may split at.
std::vector<std::string> unicode_fields(const std::string& line)
{
    std::vector<std::string> fields;
    QString field;
    for (const uint c : QString::fromStdString(line).toUcs4()) {
        if (!splits_at(c)) {
            field += QString::fromUcs4(&c, 1);
        } else if (!field.isEmpty()) {
            fields.push_back(field.toStdString());
            field.clear();
        }
    }
    if (!field.isEmpty())
        fields.push_back(field.toStdString());
    return fields;
}

// The fields awk counts in each line of a file, in a UTF-8 locale.
std::vector<int> awk_field_counts(const std::string& file)
{
    std::string out, err;
    EXPECT_EQ(run({"/usr/bin/env", "LC_ALL=C.UTF-8", AWK, "{ print NF }", file}, &out, &err), 0) << err;
    std::vector<int> counts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        counts.push_back(std::stoi(line));
    return counts;
}

} // namespace

TEST(HestleExporter, VcdConvertsAndReadsBackTheLogsValueAtEverySample)
{
    if (!exists(VCD2FST) || !exists(FST2VCD))
        SUITE_SKIP_FOR_MISSING_TOOL() << "no vcd2fst or fst2vcd";
    FIXTURE f;
    const int64_t interval = 2500;
    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(f.log, HEST_OUTPUT_VCD, interval));
    QTemporaryDir dir;
    const std::string vcd = QDir(dir.path()).filePath("t.vcd").toStdString();
    ASSERT_TRUE(exporter.export_file(vcd.c_str()));
    // 25 units of 100 ps a sample.
    EXPECT_NE(read_text(QString::fromStdString(vcd)).find("$timescale 100 ps $end"), std::string::npos);
    const int64_t step = 25;

    // Read back: the scope path of each variable, its value at each sample and its changes.
    std::map<std::string, READ_VAR> read;
    for (const READ_VAR& v : read_vcd(through_fst(vcd, dir), FIXTURE::SAMPLES, step))
        read[v.path()] = v;
    const char* names[] = {"clk", "top.core.a", "top.core.b", "top.x_y"};
    for (int w = 0; w < 4; ++w) {
        const READ_VAR& v = read[names[w]];
        ASSERT_FALSE(v.times.empty()) << names[w];
        std::string expected;
        for (int s = 0; s < FIXTURE::SAMPLES; ++s)
            expected += f.expected(w, s);
        EXPECT_EQ(v.values, expected) << names[w];
        for (const int64_t t : v.times)
            EXPECT_EQ(t % step, 0) << names[w];
    }
}

// A node shown more than once (in two groups, twice in one group, in two groups whose
// names end alike or read alike as identifiers) is one channel per showing, each with a name
// of its own, the same in every format: a repeat after the first is numbered before its bit
// index, and a group holding a repeat is a level of its own, named as the list file's group
// line names it (whole, but for the levels it shares with the node's name at its start: "a|b"
// over cpu|W_pc[0] is cpu|a|b|W_pc[0]), a plain identifier in a VCD, distinct groups distinct. A reader of the gtkwave suite and sigrok-cli, which drops the
// scopes, tell every variable apart, and each reads the bits of its own column; the CSV and
// table headers name each column once. Nodes shown once keep their names.
TEST(HestleExporter, EveryChannelHasANameOfItsOwnInEveryFormat)
{
    if (!exists(VCD2FST) || !exists(FST2VCD) || !exists(SIGROK_CLI))
        SUITE_SKIP_FOR_MISSING_TOOL() << "no vcd2fst, fst2vcd or sigrok-cli";
    const struct
    {
        const char* what;
        std::vector<WEND_DATA_NODE> rows;
        std::vector<const char*> paths; // per column, as a VCD reader sees it
        std::vector<const char*> names; // per column, as the CSV and table name it
    } cases[] = {
        {"a node in two groups",
         {row("top|pc", 0, true), row("top|pc[0]", 1), row("top|pc[1]", 1), row("top|valid", 1),
          row("top|dis", 0, true), row("top|pc[0]", 1), row("top|pc[1]", 1), row("top|iw", 1), row("top|valid", 1),
          row("top|tx", 0)},
         {"top.pc.pc[0]", "top.pc.pc[1]", "top.pc.valid", "top.dis.pc_2[0]", "top.dis.pc_2[1]", "top.dis.iw",
          "top.dis.valid_2", "top.tx"},
         {"top|pc|pc[0]", "top|pc|pc[1]", "top|pc|valid", "top|dis|pc_2[0]", "top|dis|pc_2[1]", "top|dis|iw",
          "top|dis|valid_2", "top|tx"}},
        {"a node twice in one group", {row("g", 0, true), row("a", 1), row("b", 1), row("a", 1)}, {"g.a", "g.b", "g.a_2"},
         {"g|a", "g|b", "g|a_2"}},
        {"two groups of one last level", {row("top|g", 0, true), row("top|x", 1), row("side|g", 0, true), row("top|x", 1)},
         {"top.g.x", "top.side_g.x_2"}, {"top|g|x", "top|side|g|x_2"}},
        {"a group named in levels",
         {row("a|b", 0, true), row("cpu|W_pc[0]", 1), row("dis", 0, true), row("cpu|W_pc[0]", 1)},
         {"cpu.a_b.W_pc[0]", "cpu.dis.W_pc_2[0]"}, {"cpu|a|b|W_pc[0]", "cpu|dis|W_pc_2[0]"}},
        {"two groups one identifier",
         {row("PC v1.2", 0, true), row("cpu|W_pc[0]", 1), row("cpu|W_valid", 1), row("PC_v1.2", 0, true),
          row("cpu|W_pc[0]", 1), row("cpu|W_valid", 1)},
         {"cpu.PC_v1_2.W_pc[0]", "cpu.PC_v1_2.W_valid", "cpu.PC_v1_2_2.W_pc_2[0]", "cpu.PC_v1_2_2.W_valid_2"},
         {"cpu|PC v1.2|W_pc[0]", "cpu|PC v1.2|W_valid", "cpu|PC_v1.2_2|W_pc_2[0]", "cpu|PC_v1.2_2|W_valid_2"}},
        {"a group named as a level",
         {row("top|core|y", 0), row("core", 0, true), row("top|x", 1), row("dis", 0, true), row("top|x", 1)},
         {"top.core.y", "top.core_2.x", "top.dis.x_2"}, {"top|core|y", "top|core_2|x", "top|dis|x_2"}},
        {"a number already taken", {row("top|x", 0), row("top|x_2", 0), row("top|x", 0)},
         {"top.x", "top.x_2", "top.x_3"}, {"top|x", "top|x_2", "top|x_3"}},
        {"no repeats", {row("clk", 0), row("bus", 0, true), row("top|core|a", 1), row("top|core|b", 1)},
         {"clk", "top.core.a", "top.core.b"}, {"clk", "top|core|a", "top|core|b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WEND_DATA_SIGNAL_SET set{"set"};
        std::string error;
        ASSERT_TRUE(set.get_nodes().set_rows(c.rows, &error)) << error;
        const int width = set.get_data_wire_width();
        ASSERT_EQ(width, static_cast<int>(c.paths.size()));
        constexpr int SAMPLES = 40;
        WEND_DATA_LOG* log = set.create_trigger("trig")->create_log("log");
        ASSERT_TRUE(log->set_data_size(SAMPLES, width));
        // Every column's bits its own: high every (column + 2)th sample.
        std::vector<std::string> bits(static_cast<size_t>(width));
        for (int w = 0; w < width; ++w)
            for (int s = 0; s < SAMPLES; ++s) {
                const bool bit = s % (w + 2) == 0;
                log->set_bit(w, s, bit);
                bits[static_cast<size_t>(w)] += bit ? '1' : '0';
            }
        log->set_data_available(true);
        QTemporaryDir dir;
        const std::string vcd = QDir(dir.path()).filePath("t.vcd").toStdString();
        HEST_DATA_LOG_EXPORTER exporter;
        ASSERT_TRUE(exporter.create_vector_database(log, HEST_OUTPUT_VCD, 1000));
        ASSERT_TRUE(exporter.export_file(vcd.c_str()));

        std::map<std::string, std::string> expected;
        for (int w = 0; w < width; ++w)
            expected[c.paths[static_cast<size_t>(w)]] = bits[static_cast<size_t>(w)];
        const std::vector<READ_VAR> vars = read_vcd(through_fst(vcd, dir), SAMPLES, 1);
        std::map<std::string, std::string> read;
        for (const READ_VAR& v : vars)
            read[v.path()] = v.values;
        EXPECT_EQ(vars.size(), static_cast<size_t>(width));
        EXPECT_EQ(read, expected);

        const std::vector<std::string> channels = sigrok_channels(vcd);
        EXPECT_EQ(channels.size(), static_cast<size_t>(width));
        EXPECT_EQ(repeated_paths(channels), std::vector<std::string>{});

        const std::vector<std::string> names(c.names.begin(), c.names.end());
        for (const HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type : {HEST_OUTPUT_CSV, HEST_OUTPUT_TABLE}) {
            const std::string file = QDir(dir.path()).filePath("t.txt").toStdString();
            ASSERT_TRUE(exporter.create_vector_database(log, type, 1000));
            ASSERT_TRUE(exporter.export_file(file.c_str()));
            const std::string text = read_text(QString::fromStdString(file));
            std::vector<std::string> words;
            for (const std::string& name : names)
                words.push_back(blank_free(name));
            EXPECT_EQ(type == HEST_OUTPUT_CSV ? csv_header(text) : table_header(text),
                      type == HEST_OUTPUT_CSV ? names : words)
                << (type == HEST_OUTPUT_CSV ? "CSV" : "table");
        }
    }
}

namespace {

// A VCD reference as the file writes it: nothing a reader may split at.
std::string reference_word(const std::string& text)
{
    return text.empty() ? std::string("_") : blank_free(text);
}

// The node a channel's name names: its levels and reference, less a number after a
// repeat's reference and the level of the group it repeats in; empty for none. nodes: the
// nodes by their name as the format writes it, levels joined by separator.
std::string node_named(const std::vector<std::string>& levels, const std::string& reference,
                       const std::map<std::string, std::string>& nodes, char separator)
{
    static const std::regex number("^(.*)_[0-9]+(\\[[0-9]+\\])?$");
    std::vector<std::string> references{reference};
    std::smatch m;
    if (std::regex_match(reference, m, number))
        references.push_back(m[1].str() + m[2].str());
    for (size_t drop = 0; drop <= 1 && drop <= levels.size(); ++drop)
        for (const std::string& r : references) {
            std::string name;
            for (size_t k = 0; k + drop < levels.size(); ++k)
                name += levels[k] + separator;
            auto found = nodes.find(name + r);
            if (found != nodes.end())
                return found->second;
        }
    return "";
}

// A name cut at its "|" levels.
std::vector<std::string> levels_of(const std::string& name)
{
    std::vector<std::string> levels;
    size_t start = 0, bar;
    while ((bar = name.find('|', start)) != std::string::npos) {
        levels.push_back(name.substr(start, bar - start));
        start = bar + 1;
    }
    levels.push_back(name.substr(start));
    return levels;
}

// sigrok-cli's reading of a VCD, one step in every downsample units: its channels and, per
// channel, its value at each step.
struct SIGROK_READ
{
    std::vector<std::string> channels;
    std::vector<std::string> values;
};

SIGROK_READ sigrok_read(const std::string& vcd, int64_t downsample)
{
    const std::string input = "vcd:downsample=" + std::to_string(downsample);
    std::string out, err;
    EXPECT_EQ(run({SIGROK_CLI, "-I", input, "-i", vcd, "--show"}, &out, &err), 0) << err;
    SIGROK_READ read;
    size_t unit_bytes = 0, count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.rfind(": ");
        if (line.rfind("- ", 0) == 0 && colon != std::string::npos)
            read.channels.push_back(line.substr(2, colon - 2));
        else if (line.rfind("Logic unitsize: ", 0) == 0)
            unit_bytes = std::stoul(line.substr(16));
        else if (line.rfind("Logic sample count: ", 0) == 0)
            count = std::stoul(line.substr(20));
    }
    // The samples as bytes, a bit a channel (a CSV of a million rows takes ten times as long).
    out.clear();
    EXPECT_EQ(run({SIGROK_CLI, "-I", input, "-i", vcd, "-O", "binary"}, &out, &err), 0) << err;
    size_t at = 0;
    while (out.compare(at, 5, "META ") == 0)
        at = out.find('\n', at) + 1;
    EXPECT_EQ(out.size() - at, count * unit_bytes);
    read.values.assign(read.channels.size(), std::string());
    for (size_t k = 0; k < read.channels.size(); ++k)
        for (size_t s = 0; s < count && at + (s + 1) * unit_bytes <= out.size(); ++s)
            read.values[k] += (static_cast<unsigned char>(out[at + s * unit_bytes + k / 8]) >> (k % 8)) & 1 ? '1' : '0';
    return read;
}

} // namespace

// Every instance of the example that holds a capture, its groups renamed "PC v1.2" and
// "PC_v1.2" in turn (names a user may give, alike as identifiers), exported as CSV, table
// and VCD at each period: every column named once in every format, and each column reads
// the bits the simulated device recorded for the node it names (the log's record of each
// node by name). A CSV and a table hold no time: the same bytes at every period. Each VCD
// has the time unit the rule gives, stamps at the samples' starts (exact, or rounded to the
// nearest unit where the period is no whole number of picoseconds), and a comment stating the
// units a sample; read by the gtkwave suite and by sigrok-cli told that many units a sample
// (one step a unit where stamps are rounded), each variable holds its node's bits.
TEST(HestleExporter, EveryExampleInstanceNamesEachChannelOnceInEveryFormatAtEveryPeriod)
{
    if (!exists(VCD2FST) || !exists(FST2VCD) || !exists(SIGROK_CLI))
        SUITE_SKIP_FOR_MISSING_TOOL() << "no vcd2fst, fst2vcd or sigrok-cli";
    const struct
    {
        const char* what;
        int64_t numerator, denominator; // the period in picoseconds
        const char* timescale;
        int64_t unit_ps;
        int64_t units; // a sample; 0: not whole, stamps rounded
    } periods[] = {
        {"1 MHz", 1000000, 1, "1 us", 1000000, 1},  {"2.5 MHz", 400000, 1, "100 ns", 100000, 4},
        {"3 MHz", 1000000, 3, "1 ns", 1000, 0},     {"3.2 MHz", 312500, 1, "100 ps", 100, 3125},
        {"6.4 MHz", 156250, 1, "10 ps", 10, 15625}, {"12.8 MHz", 78125, 1, "1 ps", 1, 78125},
        {"100 MHz", 10000, 1, "10 ns", 10000, 1},   {"1.5 ns", 1500, 1, "100 ps", 100, 15},
        {"7 us", 7000000, 1, "1 us", 1000000, 7},
    };
    std::string error;
    const std::unique_ptr<WEND_DATA_SESSION> session = WEND_FILE_READER::read_file(EXAMPLE_SESSION, &error);
    ASSERT_TRUE(session) << error;
    int exported = 0, colliding = 0;
    for (int i = 0; i < session->get_num_instances(); ++i) {
        WEND_DATA_INSTANCE* instance = session->get_instance_at(i);
        SCOPED_TRACE(instance->get_name());
        WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(0);
        WEND_DATA_LOG* log = stored_capture(set);
        if (log == nullptr)
            continue;
        ++exported;
        const int samples = log->get_data_sample_depth();
        const int width = set->get_data_wire_width();
        // The first two groups that hold a node shown more than once get the colliding names.
        std::map<std::string, int> showings;
        for (int w = 0; w < width; ++w)
            ++showings[set->get_data_wire_at(w)->name];
        std::vector<int> renamed;
        const WEND_DATA_NODE_LIST& nodes = set->get_nodes();
        for (int r = 0; r < nodes.size(); ++r) {
            if (nodes.at(r).group || showings[nodes.at(r).name] < 2 || nodes.at(r).depth == 0)
                continue;
            int head = r - 1;
            while (head >= 0 && nodes.at(head).depth >= nodes.at(r).depth)
                --head;
            if (head >= 0 && nodes.at(head).group && renamed.size() < 2 &&
                std::find(renamed.begin(), renamed.end(), head) == renamed.end())
                renamed.push_back(head);
        }
        for (size_t k = 0; k < renamed.size(); ++k) {
            WEND_DATA_NODE node = nodes.at(renamed[k]);
            node.name = k == 0 ? "PC v1.2" : "PC_v1.2";
            set->get_nodes().set_row(renamed[k], node);
        }

        // The device's record of each node, by name: 'x' where it was not connected or the
        // sample is invalid; sigrok-cli reads such a value as 0.
        const std::vector<WEND_DATA_LOG::SIGNAL>& recorded = log->get_signals();
        ASSERT_EQ(recorded.size(), static_cast<size_t>(log->get_data_width())) << "the log names its signals";
        std::map<std::string, std::string> device, device_known;
        std::map<std::string, std::string> csv_nodes, table_nodes, vcd_nodes;
        std::vector<std::string> shown;
        for (int w = 0; w < width; ++w) {
            const WEND_DATA_SIGNAL_WIRE* wire = set->get_data_wire_at(w);
            shown.push_back(wire->name);
            const auto signal = std::find(recorded.begin(), recorded.end(), WEND_DATA_LOG::SIGNAL{wire->name, wire->tap_mode});
            ASSERT_NE(signal, recorded.end()) << wire->name << " is not in the capture";
            const int index = static_cast<int>(signal - recorded.begin());
            std::string bits;
            for (int s = 0; s < samples; ++s)
                bits += !log->get_connection_status(index) || !log->is_bit_valid(s) ? 'x'
                                                                                   : log->get_bit(index, s) ? '1' : '0';
            device[wire->name] = bits;
            std::replace(bits.begin(), bits.end(), 'x', '0');
            device_known[wire->name] = bits;
            csv_nodes[wire->name] = wire->name;
            table_nodes[blank_free(wire->name)] = wire->name;
            const std::vector<std::string> levels = levels_of(wire->name);
            std::string word;
            for (size_t k = 0; k + 1 < levels.size(); ++k)
                word += identifier(levels[k]) + ".";
            vcd_nodes[word + reference_word(levels.back())] = wire->name;
        }
        std::sort(shown.begin(), shown.end());
        colliding += renamed.size() == 2;
        // The nodes the names of a file's channels name, and the bits each channel read.
        auto check_channels = [&](const std::vector<std::string>& names, const std::vector<std::string>& node_names,
                                  const std::vector<std::string>& values, const char* reader,
                                  std::map<std::string, std::string>& expected) {
            SCOPED_TRACE(reader);
            EXPECT_EQ(names.size(), static_cast<size_t>(width));
            EXPECT_EQ(repeated_paths(names), std::vector<std::string>{});
            std::vector<std::string> named = node_names;
            std::sort(named.begin(), named.end());
            EXPECT_EQ(named, shown) << "each node once a showing";
            for (size_t k = 0; k < names.size() && k < node_names.size() && k < values.size(); ++k) {
                ASSERT_NE(node_names[k], "") << names[k] << " names no node of the capture";
                EXPECT_EQ(values[k], expected[node_names[k]]) << names[k];
            }
        };

        QTemporaryDir dir;
        for (const HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type : {HEST_OUTPUT_CSV, HEST_OUTPUT_TABLE}) {
            SCOPED_TRACE(type == HEST_OUTPUT_CSV ? "CSV" : "table");
            const std::string file = QDir(dir.path()).filePath("t.txt").toStdString();
            std::string first;
            for (const auto& period : periods) {
                HEST_DATA_LOG_EXPORTER exporter;
                ASSERT_TRUE(exporter.create_vector_database(
                    log, type, HEST_DATA_LOG_EXPORTER::PERIOD{period.numerator, period.denominator, true}));
                ASSERT_TRUE(exporter.export_file(file.c_str()));
                EXPECT_EQ(exporter.timing_note(), "");
                const std::string text = read_text(QString::fromStdString(file));
                if (first.empty())
                    first = text;
                else
                    EXPECT_EQ(text, first) << period.what;
            }
            const std::vector<std::string> names = type == HEST_OUTPUT_CSV ? csv_header(first) : table_header(first);
            if (renamed.size() == 2) {
                EXPECT_NE(first.find(type == HEST_OUTPUT_CSV ? "|PC v1.2|" : "|PC_v1.2|"), std::string::npos);
                EXPECT_NE(first.find("|PC_v1.2_2|"), std::string::npos);
            }
            std::vector<std::string> node_names, values(names.size());
            for (const std::string& name : names) {
                const std::vector<std::string> levels = levels_of(name);
                node_names.push_back(node_named(std::vector<std::string>(levels.begin(), levels.end() - 1), levels.back(),
                                                type == HEST_OUTPUT_CSV ? csv_nodes : table_nodes, '|'));
            }
            std::istringstream lines(first);
            std::string line;
            std::getline(lines, line);
            while (std::getline(lines, line)) {
                std::vector<std::string> fields;
                if (type == HEST_OUTPUT_CSV) {
                    fields = csv_fields(line);
                } else {
                    fields = blank_fields(line);
                }
                ASSERT_EQ(fields.size(), names.size() + 1) << line;
                for (size_t k = 0; k < names.size(); ++k)
                    values[k] += fields[k + 1];
            }
            check_channels(names, node_names, values, "the file's own rows", device);
        }

        for (const auto& period : periods) {
            SCOPED_TRACE(period.what);
            const std::string vcd = QDir(dir.path()).filePath("t.vcd").toStdString();
            HEST_DATA_LOG_EXPORTER exporter;
            ASSERT_TRUE(exporter.create_vector_database(
                log, HEST_OUTPUT_VCD, HEST_DATA_LOG_EXPORTER::PERIOD{period.numerator, period.denominator, true}));
            ASSERT_TRUE(exporter.export_file(vcd.c_str()));
            const std::string text = read_text(QString::fromStdString(vcd));
            EXPECT_NE(text.find(std::string("$timescale ") + period.timescale + " $end\n"), std::string::npos);
            if (renamed.size() == 2) {
                EXPECT_NE(text.find("$scope module PC_v1_2 $end\n"), std::string::npos);
                EXPECT_NE(text.find("$scope module PC_v1_2_2 $end\n"), std::string::npos);
            }
            // Each sample's start in units: exact, or to the nearest unit (half up).
            std::vector<int64_t> starts;
            const __int128 unit = static_cast<__int128>(period.unit_ps) * period.denominator;
            for (int64_t s = 0; s <= samples; ++s)
                starts.push_back(static_cast<int64_t>((2 * s * static_cast<__int128>(period.numerator) + unit) / (2 * unit)));
            if (period.units > 0) {
                EXPECT_EQ(starts[1], period.units);
                const std::string stated = "Each sample is " + std::to_string(period.units) + " time unit";
                EXPECT_NE(text.find("$comment " + stated), std::string::npos) << text.substr(0, 300);
                EXPECT_EQ(exporter.timing_note().rfind(stated, 0), 0u) << exporter.timing_note();
            } else {
                EXPECT_NE(text.find("rounded to the nearest unit"), std::string::npos) << text.substr(0, 300);
            }
            const std::vector<long long> stamps = [&] {
                std::vector<long long> out;
                std::istringstream lines(text);
                for (std::string line; std::getline(lines, line);)
                    if (line.size() > 1 && line[0] == '#')
                        out.push_back(std::stoll(line.substr(1)));
                return out;
            }();
            ASSERT_FALSE(stamps.empty());
            EXPECT_EQ(stamps.back(), starts.back()) << "the end of the last sample";
            for (size_t k = 0; k < stamps.size(); ++k) {
                ASSERT_TRUE(std::binary_search(starts.begin(), starts.end(), stamps[k]))
                    << "#" << stamps[k] << " is no sample's start";
                ASSERT_TRUE(k == 0 || stamps[k] > stamps[k - 1]) << "#" << stamps[k];
            }
            const int64_t end = starts.back();
            starts.pop_back();

            // The gtkwave suite: every variable by its scopes and reference.
            const std::vector<READ_VAR> vars = read_vcd(through_fst(vcd, dir), starts);
            std::vector<std::string> paths, node_names, values;
            for (const READ_VAR& v : vars) {
                paths.push_back(v.path());
                std::vector<std::string> levels;
                // The levels below the signal set's scope, as the file names them.
                for (const std::string& scope : v.scopes)
                    levels.push_back(scope);
                node_names.push_back(node_named(levels, v.reference, vcd_nodes, '.'));
                values.push_back(v.values);
            }
            check_channels(paths, node_names, values, "vcd2fst and fst2vcd", device);

            // sigrok-cli, told the units a sample: its channels in the file's order, which
            // name the references only.
            const SIGROK_READ read = sigrok_read(vcd, period.units > 0 ? period.units : 1);
            std::vector<std::string> declared_paths, declared_references;
            for (const READ_VAR& v : read_vcd(text, std::vector<int64_t>())) {
                declared_paths.push_back(v.path());
                declared_references.push_back(v.reference);
            }
            EXPECT_EQ(read.channels, declared_references);
            std::map<std::string, std::string> by_path;
            for (size_t k = 0; k < vars.size(); ++k)
                by_path[paths[k]] = node_names[k];
            std::vector<std::string> sigrok_nodes, sigrok_values;
            for (size_t k = 0; k < read.channels.size() && k < declared_paths.size(); ++k) {
                sigrok_nodes.push_back(by_path[declared_paths[k]]);
                // The steps where the samples start.
                std::string bits;
                for (const int64_t start : starts) {
                    const int64_t step = period.units > 0 ? start / period.units : start;
                    bits += step < static_cast<int64_t>(read.values[k].size()) ? read.values[k][static_cast<size_t>(step)] : '?';
                }
                sigrok_values.push_back(bits);
            }
            // Each row of sigrok's reading is one step: as many as the samples take.
            if (!read.values.empty()) {
                EXPECT_EQ(read.values[0].size(), static_cast<size_t>(period.units > 0 ? samples : end));
            }
            check_channels(read.channels, sigrok_nodes, sigrok_values, "sigrok-cli", device_known);
        }
    }
    EXPECT_GE(exported, 2) << "the example's captures";
    EXPECT_GE(colliding, 1) << "an instance whose renamed groups hold a node twice";
}

// Every instance of the example that holds a capture, with its groups as they are, all named
// "a b", "a_b", "a.b" or 200 characters, or the three names in turn, or names holding a
// no-break space, an em space, an ideographic space and a tab (as a name pasted from a
// document may) in turn: the table's header splits at blanks, at Unicode's white space and as
// awk splits it into as many fields as every line, its names each once, each the CSV's name
// with each character a reader may split at written as "_"; each line's columns as wide as
// their values, the sample number padded to the widest.
TEST(HestleExporter, EveryExampleTableHeaderSplitsIntoItsColumns)
{
    if (!exists(AWK))
        SUITE_SKIP_FOR_MISSING_TOOL() << "no awk";
    const std::vector<std::vector<std::string>> namings = {
        {},
        {"a b"},
        {"a_b"},
        {"a.b"},
        {std::string(100, 'g') + " " + std::string(99, 'h')},
        {"a b", "a_b", "a.b"},
        {"PC\u00A0v1", "PC\u2003v2", "PC\u3000v3", "PC\tv4"}};
    std::string error;
    const std::unique_ptr<WEND_DATA_SESSION> session = WEND_FILE_READER::read_file(EXAMPLE_SESSION, &error);
    ASSERT_TRUE(session) << error;
    int exported = 0;
    QTemporaryDir dir;
    const std::string table = QDir(dir.path()).filePath("t.tbl").toStdString();
    const std::string csv = QDir(dir.path()).filePath("t.csv").toStdString();
    for (int i = 0; i < session->get_num_instances(); ++i) {
        WEND_DATA_INSTANCE* instance = session->get_instance_at(i);
        WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(0);
        WEND_DATA_LOG* log = stored_capture(set);
        if (log == nullptr)
            continue;
        ++exported;
        const WEND_DATA_NODE_LIST& nodes = set->get_nodes();
        std::vector<int> groups;
        for (int r = 0; r < nodes.size(); ++r)
            if (nodes.at(r).group)
                groups.push_back(r);
        const int width = set->get_data_wire_width();
        const size_t label_width = std::to_string(log->get_data_sample_depth() - 1).size();
        for (const std::vector<std::string>& naming : namings) {
            SCOPED_TRACE(std::string(instance->get_name()) + ", groups named " +
                         (naming.empty() ? std::string("as they are") : naming.front().substr(0, 10)));
            for (size_t k = 0; k < groups.size() && !naming.empty(); ++k) {
                WEND_DATA_NODE node = nodes.at(groups[k]);
                node.name = naming[k % naming.size()];
                set->get_nodes().set_row(groups[k], node);
            }
            for (const auto& [type, file] : {std::make_pair(HEST_OUTPUT_TABLE, table), std::make_pair(HEST_OUTPUT_CSV, csv)}) {
                HEST_DATA_LOG_EXPORTER exporter;
                ASSERT_TRUE(exporter.create_vector_database(log, type, 1000));
                ASSERT_TRUE(exporter.export_file(file.c_str()));
            }
            const std::string text = read_text(QString::fromStdString(table));
            const std::vector<std::string> csv_names = csv_header(read_text(QString::fromStdString(csv)));
            const std::vector<std::string> header = blank_fields(text.substr(0, text.find('\n')));
            ASSERT_EQ(header.size(), static_cast<size_t>(width) + 1);
            std::vector<std::string> expected{"sample"};
            for (const std::string& name : csv_names)
                expected.push_back(blank_free(name));
            EXPECT_EQ(header, expected);
            EXPECT_EQ(unicode_fields(text.substr(0, text.find('\n'))), expected) << "split at Unicode's white space";
            const std::vector<int> awk_counts = awk_field_counts(table);
            EXPECT_EQ(awk_counts.size(), static_cast<size_t>(log->get_data_sample_depth()) + 1);
            EXPECT_EQ(std::count(awk_counts.begin(), awk_counts.end(), width + 1), static_cast<long>(awk_counts.size()))
                << "awk's fields of each line";
            std::vector<std::string> sorted = header;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name twice";
            std::istringstream lines(text);
            std::string line;
            std::getline(lines, line);
            int count = 0, wrong = 0;
            while (std::getline(lines, line) && wrong < 3) {
                const bool right = blank_fields(line).size() == header.size() &&
                                   line.size() == label_width + 2 * static_cast<size_t>(width) &&
                                   line[label_width] == ' ';
                wrong += right ? 0 : 1;
                EXPECT_TRUE(right) << "line " << count << ": " << line.substr(0, 80);
                ++count;
            }
            EXPECT_EQ(count, log->get_data_sample_depth());
        }
    }
    EXPECT_GE(exported, 2) << "the example's captures";
}

TEST(HestleExporter, VcdOfTheExampleCaptureIsTheSampleBySampleText)
{
    std::string error;
    const std::unique_ptr<WEND_DATA_SESSION> session = WEND_FILE_READER::read_file(EXAMPLE_SESSION, &error);
    ASSERT_TRUE(session) << error;
    WEND_DATA_LOG* capture = nullptr;
    for (int i = 0; i < session->get_num_instances() && capture == nullptr; ++i) {
        WEND_DATA_SIGNAL_SET* set = session->get_instance_at(i)->get_signal_set_at(0);
        WEND_DATA_TRIGGER* trigger = set != nullptr ? set->get_trigger_at(0) : nullptr;
        WEND_DATA_LOG* log = trigger != nullptr && trigger->get_num_logs() > 0 ? trigger->get_log_at(0) : nullptr;
        if (log != nullptr && log->is_data_available(true))
            capture = log;
    }
    ASSERT_NE(capture, nullptr);
    QTemporaryDir dir;
    const std::string text = exported_vcd(capture, 10000, dir);
    EXPECT_GT(text.size(), size_t(10000));
    EXPECT_EQ(difference(text, reference_vcd(*capture, 10000, "10 ns", 10000, "Each sample is 1 time unit of 10 ns.")),
              "");
}

// A capture wide and long enough to be formatted in several ranges at once: a width that is
// no multiple of 64, unconnected signals, runs of invalid samples, a depth that ends inside
// a 64-sample block; written the same as sample by sample. A full device stops the writing.
TEST(HestleExporter, VcdOfALargeCaptureIsTheSampleBySampleText)
{
    constexpr int SAMPLES = 20000 + 37, WIDTH = 600;
    WEND_DATA_SIGNAL_SET set("big set");
    std::vector<WEND_DATA_NODE> rows;
    for (int w = 0; w < WIDTH; ++w)
        rows.push_back(row(w % 3 == 0 ? ("top|u" + std::to_string(w % 7) + "|s" + std::to_string(w)).c_str()
                                      : ("s" + std::to_string(w)).c_str(),
                           0));
    std::string error;
    ASSERT_TRUE(set.get_nodes().set_rows(rows, &error)) << error;
    WEND_DATA_LOG* log = set.create_trigger("t")->create_log("l");
    ASSERT_TRUE(log->set_data_size(SAMPLES, WIDTH));
    std::mt19937 random(7);
    for (int w = 0; w < WIDTH; ++w) {
        // Signals that toggle often, seldom, or never.
        const unsigned odds = w % 5 == 0 ? 2 : w % 5 == 1 ? 500 : w % 5 == 2 ? 0 : 20;
        bool level = w % 2;
        for (int s = 0; s < SAMPLES; ++s) {
            if (odds != 0 && random() % odds == 0)
                level = !level;
            log->set_bit(w, s, level);
        }
    }
    for (int s = 0; s < SAMPLES; ++s)
        if (s == 1 || (s >= 4000 && s < 4130) || random() % 300 == 0)
            log->set_bit_valid(s, false);
    log->set_bit_valid(SAMPLES - 1, false);
    for (int w : {5, 64, 127, 599})
        log->set_connection_status(w, false);
    log->set_data_available(true);

    QTemporaryDir dir;
    EXPECT_EQ(difference(exported_vcd(log, 3, dir),
                         reference_vcd(*log, 3, "1 ps", 1,
                                       "Each sample is 3 time units of 1 ps: a reader that steps through every unit "
                                       "reads one in every 3 (downsample=3).")),
              "");

    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(log, HEST_OUTPUT_VCD, 3));
    EXPECT_FALSE(exporter.export_file("/dev/full"));
}

// The unit is the largest that divides the period, so a sample is a few units. Long
// captures at long periods that no unit divides pass 64 bits of picoseconds: the unit
// grows so that every time stamp is the sample's start (to the nearest unit) and the
// stamps keep rising. A frequency's period that is a whole number of picoseconds is written
// as that period typed in picoseconds is; one that is not (a fraction of picoseconds) takes
// the coarsest unit at most a hundredth of it: a reader steps at most a thousand units a
// sample, and each stamp is the true start to the nearest unit.
TEST(HestleExporter, VcdTimesRiseAndKeepTheirValueWhateverThePeriod)
{
    struct CASE
    {
        int64_t interval;
        int samples;
        const char* scale;
        int64_t unit_ps;
        int64_t frequency_divisor = 0; // a frequency's period: interval / divisor ps
    };
    const CASE cases[] = {
        {2500, 70, "100 ps", 100},
        {3, 70, "1 ps", 1},
        {10000, 70, "10 ns", 10000},
        {1000000000000, 131072, "1 s", 1000000000000},        // a new session's period
        {11000000000000, 50, "1 s", 1000000000000},           // 11 s
        {10000000000000000, 131072, "100 s", 100000000000000}, // the longest period: 10000 s
        {INT64_MAX, 3, "10 ps", 10},                           // an interval ten does not divide
        {INT64_MAX, 131072, "1 us", 1000000},
        {INT64_MAX - 7, 131072, "1 us", 1000000},              // ... ten divides, not far enough
        {1000000, 131072, "1 ns", 1000, 3},                    // 3 MHz
        {10000000, 70, "1 ns", 1000, 11},                      // 1.1 MHz: 909 units a sample
        {10000000, 70, "100 ps", 100, 101},                    // 10.1 MHz: 990
        {156250, 70, "10 ps", 10, 1},                          // 6.4 MHz: whole 10 ps, written exactly
        {312500, 70, "100 ps", 100, 1},                        // 3.2 MHz: 312.5 ns, as typed in ns
        {10000000, 70, "100 ps", 100, 256},                    // 25.6 MHz: 39062.5 ps, ties
        {8000, 70, "1 ns", 1000, 1},                           // 125 MHz: whole ns
        {1000000, 70, "1 us", 1000000, 1},                     // 1 MHz
        {100, 70, "100 ps", 100, 1},                           // 10000 MHz
        {10000000, 70, "1 ps", 1, 99999},                      // 9999.9 MHz
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " / " + std::to_string(c.frequency_divisor) + " ps x " +
                     std::to_string(c.samples));
        WEND_DATA_SIGNAL_SET set{"set"};
        std::string error;
        ASSERT_TRUE(set.get_nodes().set_rows({row("clk", 0)}, &error)) << error;
        WEND_DATA_LOG* log = set.create_trigger("trig")->create_log("log");
        log->set_data_size(c.samples, 1);
        for (int s = 0; s < c.samples; ++s)
            log->set_bit(0, s, s % 2);
        log->set_data_available(true);
        HEST_DATA_LOG_EXPORTER exporter;
        if (c.frequency_divisor > 0)
            ASSERT_TRUE(exporter.create_vector_database(
                log, HEST_OUTPUT_VCD, HEST_DATA_LOG_EXPORTER::PERIOD{c.interval, c.frequency_divisor, true}));
        else
            ASSERT_TRUE(exporter.create_vector_database(log, HEST_OUTPUT_VCD, c.interval));
        QTemporaryDir dir;
        const std::string vcd = QDir(dir.path()).filePath("t.vcd").toStdString();
        ASSERT_TRUE(exporter.export_file(vcd.c_str()));

        std::istringstream in(read_text(QString::fromStdString(vcd)));
        std::string line, scale;
        std::vector<std::string> stamps;
        while (std::getline(in, line)) {
            if (line.rfind("$timescale ", 0) == 0)
                scale = line.substr(11, line.size() - 11 - 5);
            else if (!line.empty() && line[0] == '#')
                stamps.push_back(line.substr(1));
        }
        EXPECT_EQ(scale, c.scale);
        // One stamp per sample (the clock changes at each) and one for the end.
        ASSERT_EQ(stamps.size(), static_cast<size_t>(c.samples) + 1);
        for (size_t s = 0; s < stamps.size(); ++s) {
            ASSERT_EQ(stamps[s].find_first_not_of("0123456789"), std::string::npos) << stamps[s];
            // The start of sample s in units, exact or rounded to nearest (half up), in decimal.
            const __int128 divisor = c.frequency_divisor > 0 ? c.frequency_divisor : 1;
            const __int128 twice = static_cast<__int128>(s) * c.interval * 2;
            __int128 units = (twice + divisor * c.unit_ps) / (2 * divisor * c.unit_ps);
            std::string expected;
            do {
                expected.insert(expected.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
                units /= 10;
            } while (units > 0);
            ASSERT_EQ(stamps[s], expected) << "sample " << s;
            if (s > 0) {
                const std::string& before = stamps[s - 1];
                EXPECT_TRUE(before.size() < stamps[s].size() || (before.size() == stamps[s].size() && before < stamps[s]))
                    << before << " then " << stamps[s];
            }
        }
    }
}

namespace {

// Each format through the cases every writer of a user's file meets.
TEST(HestleExporter, EveryFormatReplacesItsTargetWholeOrNotAtAll)
{
    FIXTURE f;
    const struct {
        HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT type;
        const char* extension;
    } formats[] = {{HEST_OUTPUT_VCD, ".vcd"}, {HEST_OUTPUT_CSV, ".csv"}, {HEST_OUTPUT_TABLE, ".tbl"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.extension);
        QTemporaryDir dir;
        write_rule::run_cases(dir.path().toStdString(), format.extension,
                              [&](const std::string& target, std::string* message) {
                                  HEST_DATA_LOG_EXPORTER exporter;
                                  if (!exporter.create_vector_database(f.log, format.type, 1000))
                                      return false;
                                  const bool ok = exporter.export_file(target.c_str());
                                  *message = exporter.get_error();
                                  return ok;
                              });
    }
}

}  // namespace
