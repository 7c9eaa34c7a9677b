// Latency of trees, coordinated delays of the levels and the Verilog text of a level.
#include <QDir>
#include "../fio/fio_test_hostile.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "suite_ci.h"
#include "write_rule_cases.h"

#include "crum_advanced_trigger_factory.h"
#include "crum_advanced_trigger_utility.h"
#include "suite_refusal_quote.h"

namespace {

// Parses trigger expressions and checks what CRUM_ADVANCED_TRIGGER_UTILITY makes of the trees: the
// latency of a tree, the delays that line several levels up, and a Verilog module written to a
// folder. TREE owns the factory, and with it the nodes, and stores the computed latency on the
// root before the tree is used. The CrumleyHdl tests write into a temporary folder of their own
// and read the module back as text, an unreadable file counting as empty. A failed write is told
// by a false result, with the reason in get_last_error, which the next call may replace.
QString read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A parsed tree whose root carries the tree's latency, as the data model hands it over.
struct TREE {
    explicit TREE(const char* text)
    {
        // A fatal assertion cannot be used in a constructor, so a refused text is only recorded as
        // a failure and the code below has to cope with a missing root.
        EXPECT_TRUE(factory.parse(text)) << text << ": " << factory.get_error().message;
        if (root()) {
            root()->set_pipeline_latency(CRUM_ADVANCED_TRIGGER_UTILITY::get_tree_pipeline_latency(root()));
        }
    }
    // The factory keeps ownership, so the pointer is good only as long as this TREE lives.
    CRUM_ADVANCED_TRIGGER_OUTPUT* root() const { return factory.get_root(); }
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
};

TEST(CrumleyUtility, TreeLatencyIsTheLargestSumOnOnePath)
{
    // Parallel branches do not add up: the inputs with latencies 2 and 3 give the logical node 3,
    // not 5. A node without a latency of its own passes on that of its input, as the counter does
    // with 4.
    const struct {
        const char* text;
        int latency;
    } cases[] = {
        {"'a'", 0},
        {"('a'@3)", 0},  // a delay of a node is no pipeline stage
        {"('c':(compare({'a','b'},==,{'c','d'},cc,uc)))#2", 2},
        {"and(('x':(compare('a',<,'b',cc,uc)))#2,('y':(mbpm('FE',{'a','b'})))#3)", 3},
        {"ec(8,5,e,0,('x':(compare('a',<,'b',cc,uc)))#4)", 4},
    };
    for (const auto& c : cases) {
        TREE tree(c.text);
        EXPECT_EQ(tree.root()->get_pipeline_latency(), c.latency) << c.text;
    }
    // A level without a tree counts as latency 0.
    EXPECT_EQ(CRUM_ADVANCED_TRIGGER_UTILITY::get_tree_pipeline_latency(nullptr), 0);
}

TEST(CrumleyUtility, CoordinatedDelaysLineTheLevelsUpOnTheSlowest)
{
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    CRUM_ADVANCED_TRIGGER_OUTPUT* roots[5] = {};
    // -1 marks a level without a tree, whose entry in roots stays null. The others get a root with
    // the latency set by hand, so no expression is needed.
    const int latencies[5] = {2, -1, 5, 0, 5};
    for (int i = 0; i < 5; ++i) {
        if (latencies[i] >= 0) {
            roots[i] = factory.create_root();
            roots[i]->set_pipeline_latency(latencies[i]);
        }
    }
    // No delay can be -7, so an entry the function failed to write would show up.
    int delays[5] = {-7, -7, -7, -7, -7};
    CRUM_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(roots, delays, 5);
    // The slowest level has latency 5, and the others wait for the difference: 5-2 is 3 and 5-0 is
    // 5. The level without a tree gets 0 and does not affect the maximum.
    EXPECT_EQ(std::vector<int>(delays, delays + 5), (std::vector<int>{3, 0, 0, 5, 0}));

    // Only the first n entries are read and written.
    int two[3] = {-7, -7, -7};
    CRUM_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(roots, two, 2);
    // Among the first two levels the slowest has latency 2, so the first delay is now 0 and not 3.
    // This shows that the 5 beyond the count was not looked at, and the third entry keeps its -7.
    EXPECT_EQ(std::vector<int>(two, two + 3), (std::vector<int>{0, 0, -7}));
}

// GoogleTest builds a new fixture object for each test, so no test sees files of another, and the
// folder is removed with the object.
class CrumleyHdl : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(CrumleyHdl, WritesAModuleWithTheTreesInputsAsPortsAndItsLatency)
{
    // top|b is read twice, once directly and once delayed by a sample, to show that both uses
    // share one port. The comparison brings the latency of 2 expected in the module's parameter.
    TREE tree("and(('c':(compare({'top|a[1]','top|a[0]'},==,2,cc,uc)))#2,'top|b',('top|b'@1))");
    ASSERT_TRUE(CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl("trig_level_1", tree.root(), false, false,
                                                                          false, dir.path().toLocal8Bit().constData()))
        << CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error();
    // A successful call leaves no error text behind.
    EXPECT_TRUE(CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error().empty());
    const QString text = read_all(path("trig_level_1.v"));
    EXPECT_TRUE(text.contains("module trig_level_1 #(")) << text.toStdString();
    EXPECT_TRUE(text.contains("parameter PIPELINE_LATENCY = 2"));
    EXPECT_TRUE(text.contains("output wire trigger_out"));
    EXPECT_TRUE(text.trimmed().endsWith("endmodule"));
    // One port per design node, however often the tree reads it.
    EXPECT_EQ(text.count("input wire \\top|a[1] ,"), 1);
    // The blank before the comma belongs to the name: a Verilog escaped identifier starts with a
    // backslash and ends only at white space.
    EXPECT_EQ(text.count("input wire \\top|a[0] ,"), 1);
    EXPECT_EQ(text.count("input wire \\top|b ,"), 1);
    EXPECT_EQ(text.count("input wire "), 4);  // the three nodes and the clock
    EXPECT_TRUE(text.contains("plain text"));
    // No temporary file may stay beside the module. Its name starts with a dot, so the listing has
    // to ask for hidden files or the check would pass without seeing it.
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).contains(".trig_level_1.v.0"));
}

TEST_F(CrumleyHdl, AskedEncryptionStillWritesPlainTextAndSaysSo)
{
    TREE tree("'a'");
    // The fourth argument is the request for encryption. The call still succeeds, and the notice
    // stands in the written file.
    ASSERT_TRUE(CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl("m", tree.root(), false, true, false,
                                                                          dir.path().toLocal8Bit().constData()));
    const QString text = read_all(path("m.v"));
    EXPECT_TRUE(text.contains("encryption that was asked for is not applied")) << text.toStdString();
    EXPECT_TRUE(text.contains("assign trigger_out"));
}

TEST_F(CrumleyHdl, RefusesNamesAndPlacesItCannotWriteSafely)
{
    TREE tree("'a'");
    // Kept in a variable because the table stores pointers into it. A temporary would be gone
    // before the loop runs.
    const QByteArray folder = dir.path().toLocal8Bit();
    const struct {
        const char* module;
        const char* folder;
        const char* reason;
    } cases[] = {
        {"../escape", folder.constData(), "no plain Verilog identifier"},
        {"a/b", folder.constData(), "no plain Verilog identifier"},
        {"/tmp/x", folder.constData(), "no plain Verilog identifier"},
        {"", folder.constData(), "no plain Verilog identifier"},
        {nullptr, folder.constData(), "no plain Verilog identifier"},
        {"9lives", folder.constData(), "no plain Verilog identifier"},
        {"ok", "/nonexistent/karv-hdl", "does not exist"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(c.module, tree.root(), false, false,
                                                                               false, c.folder))
            << (c.module ? c.module : "(null)");
        EXPECT_NE(CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error().find(c.reason), std::string::npos)
            << CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error();
    }
    // This name would land one level above the temporary folder, where the listing below does not
    // look, so it is checked separately.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("../escape.v")));
    // Hidden entries are included, so a temporary file left by a refused call would be noticed
    // too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // A missing tree is refused even though name and folder are good, and no empty module is left
    // behind.
    EXPECT_FALSE(CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl("m", nullptr, false, false, false,
                                                                           folder.constData()));
    EXPECT_FALSE(QFileInfo::exists(path("m.v")));
}

TEST_F(CrumleyHdl, NamesVerilogCannotSpellGetMadeUpPortsWithTheNameInAComment)
{
    // The names fail for different reasons: a blank would end an escaped identifier, trigger_out
    // is already the module's output, and the third contains a line break. The first name comes
    // twice but must get only one port.
    TREE tree("and('a b','trigger_out','x\nendmodule','a b')");
    ASSERT_TRUE(CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl("m", tree.root(), false, false, false,
                                                                          dir.path().toLocal8Bit().constData()));
    const QString text = read_all(path("m.v"));
    EXPECT_TRUE(text.contains("input wire crum_port0,  // a b\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("input wire crum_port1,  // trigger_out\n"));
    // A line break in a name cannot end the comment.
    EXPECT_TRUE(text.contains("input wire crum_port2,  // x?endmodule\n"));
    // One occurrence is the harmless one inside the comment, the other the real end of the module.
    EXPECT_EQ(text.count("endmodule"), 2);
    EXPECT_EQ(text.count("input wire crum_port"), 3);
}

// As with every writer of a user's file, a link stays and the file it names is replaced.
TEST_F(CrumleyHdl, ALinkAtTheTargetStaysAndTheFileItNamesIsReplaced)
{
    // The link and its target lie in the same folder, and the old content only serves to show that
    // it was replaced.
    const QString outside = path("outside.txt");
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    ASSERT_TRUE(QFile::link(outside, path("m.v")));
    TREE tree("'a'");
    ASSERT_TRUE(CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl("m", tree.root(), false, false, false,
                                                                          dir.path().toLocal8Bit().constData()));
    EXPECT_TRUE(QFileInfo(path("m.v")).isSymLink());
    // Read through the target's own path, to prove that the new text arrived there and not in a
    // file put in place of the link.
    EXPECT_TRUE(read_all(outside).contains("module m"));
}

TEST_F(CrumleyHdl, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItWas)
{
    // Four kinds of target: a pipe, a folder and links to two devices. On Linux, writing to
    // /dev/full fails for lack of space, while /dev/zero swallows what is written and never ends
    // when read.
    FIO_TEST_FIFO pipe(path("pipe.v").toStdString());
    ASSERT_TRUE(pipe.made());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.v"));
    ASSERT_TRUE(QFile::link("/dev/full", path("full.v")));
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.v")));
    TREE tree("'a'");
    for (const char* module : {"pipe", "folder", "full", "zero"}) {
        // Starts as true so that the check below fails unless the call really returned false.
        bool written = true;
        // Opening a pipe without a partner at the other end can block for good, hence the guard
        // around the call.
        fio_test_within(20, module, [&] {
            written = CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(module, tree.root(), false, false, false,
                                                                                 dir.path().toLocal8Bit().constData());
        });
        EXPECT_FALSE(written) << module;
        const std::string target = path(QString(module) + ".v").toStdString();
        // The message names the path that was asked for, with the link's own name and not the
        // device behind it.
        EXPECT_EQ(CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error(),
                  "cannot write " + suite_file_quote(target, "'") + ": it is not a regular file");
    }
    EXPECT_FALSE(QFileInfo(path("pipe.v")).isFile());
    EXPECT_TRUE(QFileInfo(path("full.v")).isSymLink());
    EXPECT_FALSE(pipe.blocked());
}

// Every seed text of the reader is written; where Icarus Verilog is installed (always in
// CI), each module (with a stand-in for the custom modules) must compile.
TEST_F(CrumleyHdl, EverySeedTreeGivesVerilogThatCompiles)
{
    // Empty when the program is not on the search path. Outside CI the test then goes on and
    // checks only that the modules are written.
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("iverilog"));
    if (compiler.isEmpty() && suite_in_ci()) {
        FAIL() << "in CI, where scripts/packages.txt is installed, a missing tool fails: iverilog is not installed";
    }
    QDir seeds(QStringLiteral(CRUMLEY_CORPUS_DIR));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    const QString stubs = path("custom_stubs.v");
    QFile stub_file(stubs);
    ASSERT_TRUE(stub_file.open(QIODevice::WriteOnly));
    for (const char* module : {"my_module", "\\lib.filter "}) {
        stub_file.write(QByteArray("module ") + module +
                        "(input wire acq_clk, input wire [31:0] trigger_in, input wire [31:0] config_bits, "
                        "output wire trigger_out); assign trigger_out = |trigger_in; endmodule\n");
    }
    // Closing flushes the buffer, without which the compiler could read an incomplete file.
    stub_file.close();
    int written = 0;
    for (const QString& name : names) {
        const QByteArray text = read_all(seeds.filePath(name)).trimmed().toUtf8();
        CRUM_ADVANCED_TRIGGER_FACTORY factory;
        if (!factory.parse(text.constData())) {
            continue;  // seeds of refused texts
        }
        // baseName stops at the first dot, so the file's extension stays out of the module name,
        // where a dot would not be accepted.
        const QByteArray module = ("seed_" + QFileInfo(name).baseName()).toLocal8Bit();
        ASSERT_TRUE(CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(
            module.constData(), factory.get_root(), false, false, false, dir.path().toLocal8Bit().constData()))
            << name.toStdString() << ": " << CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error();
        ++written;
        if (compiler.isEmpty()) {
            continue;
        }
        // The compiled design goes beside the module: the compiler marks its output executable,
        // which as root would change the mode of any device named instead.
        QProcess run;
        run.start(compiler, {QStringLiteral("-g2005"), QStringLiteral("-o"), path(module + ".vvp"),
                             QStringLiteral("-s"), QString::fromLocal8Bit(module), path(module + ".v"), stubs});
        ASSERT_TRUE(run.waitForFinished(30000));
        // On a failure the compiler's messages and the whole module are printed, since the folder
        // is gone after the test.
        EXPECT_EQ(run.exitCode(), 0) << name.toStdString() << "\n"
                                     << run.readAllStandardError().toStdString() << "\n"
                                     << read_all(path(module + ".v")).toStdString();
    }
    // Refused seeds are skipped above, so without this bound a reader that refused nearly all of
    // them would still pass.
    EXPECT_GT(written, 20);
}

}  // namespace

namespace {

// The wizard's HDL meets the cases every writer of a user's file meets; its file is named
// after the module, so odd names are the folder's.
TEST(CrumleyHdlWriteRule, ReplacesItsFileWholeOrNotAtAll)
{
    TREE tree("and(('c':(compare({'top|a[1]','top|a[0]'},==,2,cc,uc)))#2,'top|b',('top|b'@1))");
    QTemporaryDir dir;
    // The shared cases hand over a full target path, while the writer wants folder and module name
    // apart. The callback translates between the two and reports the outcome together with the
    // error text.
    write_rule::run_cases(
        dir.path().toStdString(), ".v",
        [&](const std::string& target, std::string* message) {
            const auto slash = target.rfind('/');
            const std::string folder = target.substr(0, slash);
            // The final 2 is the length of .v, which the writer appends itself. For /t/m.v the
            // last slash is at 2 and the size is 6, so 6-2-1-2 leaves one character, m.
            const std::string module = target.substr(slash + 1, target.size() - slash - 1 - 2);
            const bool ok = CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(module.c_str(), tree.root(), false,
                                                                                     false, false, folder.c_str());
            *message = CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error();
            return ok;
        },
        nullptr, true);
}

}  // namespace
