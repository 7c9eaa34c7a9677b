// A file's name as a user or a script gives it, every way the editor takes one: the file the
// system opens under it, and the name read whole within a 1024x576 screen. One table: each
// place that takes or shows a name, against names of 150, 1,100 and 4,095 bytes, a link then
// "..", bytes that are not UTF-8 and a line feed.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QRect>
#include <QScreen>
#include <QToolTip>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/karv_tx_manager.h"
#include "data/karv_export_dlg.h"
#include "data/karv_mnemonic_import_source.h"
#include "data/karv_plugin_user_option.h"
#include "fio_quote.h"
#include "pvnq_status_field.h"
#include "rilt_file_name_codec.h"
#include "suite_refusal_quote.h"
#include "support/karv_plugin_test_support.h"
#include "support/karv_test_support.h"
#include "wend_data_manager.h"
#include "wend_data_plugin.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "yelmo.h"

namespace {
const QRect SMALL_SCREEN(0, 0, 1024, 576);

// The kinds of name, each for a file of the given last name: what is typed (relative to the
// folder `root` for the link) and the file the system opens, worked out by the test alone.
struct NAMED {
    std::string given;
    std::string system;
};

struct KIND {
    const char* what;
    std::function<NAMED(const std::string& root, const std::string& leaf)> make;
};

bool make_folders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// A path of exactly total bytes ending in leaf: folders of 200 bytes, then the last name
// filled out (no name of a path may pass 255 bytes).
std::string path_of_length(const std::string& root, std::size_t total, const std::string& leaf)
{
    std::string path = root;
    while (total - path.size() > 2 * (1 + 200)) {
        path += "/" + std::string(200, 'd');
    }
    const std::size_t rest = total - path.size();
    if (rest > 1 + 200) {
        path += "/" + std::string((rest - 2) / 2, 'e');
    }
    path += "/" + std::string(total - path.size() - 1 - leaf.size(), 'n') + leaf;
    EXPECT_EQ(path.size(), total);
    EXPECT_TRUE(make_folders(path)) << path.substr(0, 200);
    return path;
}

std::string real_path(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    const std::string text = real != nullptr ? real : "";
    std::free(real);
    return text;
}

std::vector<KIND> kinds()
{
    return {
        {"own name of 150 bytes",
         [](const std::string& root, const std::string& leaf) {
             const std::string path = root + "/" + std::string(150 - leaf.size(), 'n') + leaf;
             return NAMED{path, path};
         }},
        {"1,100 bytes",
         [](const std::string& root, const std::string& leaf) {
             const std::string path = path_of_length(root, 1100, leaf);
             return NAMED{path, path};
         }},
        {"4,095 bytes",
         [](const std::string& root, const std::string& leaf) {
             const std::string path = path_of_length(root, 4095, leaf);
             return NAMED{path, path};
         }},
        {"a link then ..",
         [](const std::string& root, const std::string& leaf) {
             // linkdir is real/inner: its ".." is real, not root, where a decoy waits.
             make_folders(root + "/real/inner/");
             ::symlink("real/inner", (root + "/linkdir").c_str());
             const int decoy = ::open((root + "/" + leaf).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             EXPECT_TRUE(decoy >= 0 && ::write(decoy, "decoy", 5) == 5);
             ::close(decoy);
             return NAMED{"linkdir/../" + leaf, real_path(root + "/real") + "/" + leaf};
         }},
        {"bytes not UTF-8",
         [](const std::string& root, const std::string& leaf) {
             const std::string path = root + "/caf\xe9\xff-" + leaf;
             return NAMED{path, path};
         }},
        {"a line feed",
         [](const std::string& root, const std::string& leaf) {
             const std::string path = root + "/two\nlines-" + leaf;
             return NAMED{path, path};
         }},
    };
}

// The given name made absolute in root, as the system would take it from there.
std::string in_root(const std::string& root, const std::string& given)
{
    return given.front() == '/' ? given : root + "/" + given;
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool copy_file(const std::string& from, const std::string& to)
{
    QFile source(QString::fromStdString(from));
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    if (fd >= 0) {
        ::close(fd);
    }
    return written;
}

// Whether a tool tip's text holds text whole (when asked), every line within the screen's
// width and all its lines within its height.
std::string tip_fits(const QString& tip, const QString& text, const QRect& screen, bool whole = true)
{
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = tip.split('\n');
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) + 16 > screen.width()) {
            return "a line of " + std::to_string(metrics.horizontalAdvance(line)) + " px";
        }
    }
    if (lines.size() * metrics.lineSpacing() + 16 > screen.height()) {
        return std::to_string(lines.size()) + " lines";
    }
    if (whole && QString(tip).remove('\n') != QString(text).remove('\n')) {
        return "the text is not whole in the tool tip";
    }
    return std::string();
}

class FileNamesTest : public KARV_PLUGIN_PROJECT_TEST {
protected:
    void SetUp() override
    {
        KARV_PLUGIN_PROJECT_TEST::SetUp();
        // The analyzer's encoding for names, as it sets it at its start.
        rilt_keep_file_name_bytes();
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
        ASSERT_TRUE(KARV_TX_MANAGER::plugin_map.contains(QStringLiteral("Ulva II")));
    }
    void TearDown() override
    {
        manager.reset();
        KARV_PLUGIN_PROJECT_TEST::TearDown();
    }

    // The plug-in's message for the setup table's ELF option set to value ("" when none).
    std::string elf_message(const std::string& value)
    {
        WEND_TX_SESSION* session = manager->get_session();
        for (int i = 0; i < session->get_num_instances(); ++i) {
            if (std::string(session->get_instance_at(i)->get_name()) == "cpu_tap") {
                manager->set_instance(i);
            }
        }
        WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
        int inst = -1;
        for (int row = 0; row < trigger->get_node_count(); ++row) {
            if (std::string(trigger->get_node_name(row)) == "cpu|Ulva II Instruction") {
                inst = row;
            }
        }
        EXPECT_GE(inst, 0);
        KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST tables;
        tables << manager->get_plugin_struct(inst);
        EXPECT_NE(tables[0], nullptr);
        if (tables[0] == nullptr) {
            return "no table";
        }
        tables[0]->user_options[0]->value = QByteArray::fromStdString(value);
        manager->set_plugin_user_options(tables);
        const std::string message = tables[0]->user_options[0]->message.toStdString();
        KARV_TX_MANAGER::delete_plugin_struct_list(&tables);
        return message;
    }

    std::unique_ptr<KARV_TX_MANAGER> manager;
};

TEST_F(FileNamesTest, EveryPlaceTakesAndShowsEveryNameAsTheSystemDoes)
{
    // The example session, saved in each kind's own folder so that a relative option is taken
    // beside it.
    ASSERT_TRUE(manager->open_document(DEMO_DIR "/demo.lmq", nullptr, nullptr));
    const std::string elf = DEMO_DIR "/sw/demo.elf";
    int cell = 0;
    struct ROW {
        const char* what;
        std::function<std::string(const KIND& kind, const std::string& root)> check;
    };
    const std::vector<ROW> rows = {
        {"plug-in ELF option",
         [&](const KIND& kind, const std::string& root) -> std::string {
             seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
             if (!manager->save_document((root + "/session.lmq").c_str())) {
                 return "the session was not saved";
             }
             const NAMED missing = kind.make(root, "g.elf");
             const std::string said = elf_message(missing.given);
             const std::string expected = "Can't open ELF file " + suite_file_quote(missing.system, "'");
             if (said != expected) {
                 return "said \"" + said.substr(0, 300) + "\", not " + expected.substr(0, 300);
             }
             const NAMED present = kind.make(root, "p.elf");
             if (!copy_file(elf, present.system)) {
                 return "no copy of the program";
             }
             const std::string loaded = elf_message(present.given);
             return loaded.empty() ? std::string() : "the program was not read: " + loaded.substr(0, 300);
         }},
        {"mnemonic import",
         [&](const KIND& kind, const std::string& root) -> std::string {
             const NAMED named = kind.make(root, "t.lmq");
             if (!copy_file(DEMO_DIR "/demo.lmq", named.system)) {
                 return "no session to import from";
             }
             // The import takes a relative name from the current folder.
             const QString given = QFile::decodeName(QByteArray::fromStdString(named.given));
             const std::string folder = QDir::currentPath().toStdString();
             QDir::setCurrent(QString::fromStdString(root));
             const KARV_MNEMONIC_IMPORT_SOURCE source = karv_read_mnemonic_import_source(given, nullptr);
             QDir::setCurrent(QString::fromStdString(folder));
             const std::string path = QFile::encodeName(source.path).toStdString();
             if (source.opened_here) {
                 WEND_DATA_MANAGER::get_data_repository_manager()->close_session(source.session);
             }
             if (!same_file(path, named.system)) {
                 return "read " + path.substr(0, 300);
             }
             return source.session != nullptr ? std::string() : "not read: " + source.error;
         }},
        {"export dialog",
         [&](const KIND& kind, const std::string& root) -> std::string {
             const NAMED named = kind.make(root, "x.vcd");
             const int fd = ::open(in_root(root, named.given).c_str(), O_WRONLY | O_CREAT, 0600);
             ::close(fd);
             const QString path = KARV_EXPORT_DLG::export_path(QFile::decodeName(QByteArray::fromStdString(named.given)),
                                                               QFile::decodeName(QByteArray::fromStdString(root)));
             const std::string written = QFile::encodeName(path).toStdString();
             return same_file(written, named.system) ? std::string() : "writes " + written.substr(0, 300);
         }},
        {"project's database folder",
         [&](const KIND& kind, const std::string& root) -> std::string {
             const NAMED named = kind.make(root, "db");
             ::mkdir(named.system.c_str(), 0700);
             const std::string folder = QDir::currentPath().toStdString();
             QDir::setCurrent(QString::fromStdString(root));
             const std::string kept = gen_get_db_dir_path_string();
             gen_set_db_dir_path_string(named.given);
             std::string taken = gen_get_db_dir_path_string();
             taken.pop_back();  // its closing "/"
             gen_set_db_dir_path_string(kept);
             QDir::setCurrent(QString::fromStdString(folder));
             return same_file(taken, named.system) ? std::string() : "took " + taken.substr(0, 300);
         }},
        {"a message on stderr",
         [&](const KIND& kind, const std::string& root) -> std::string {
             const std::string file = kind.make(root, "m.lmq").system;
             const std::string quoted = fio_quoted_file(file);
             if (quoted.find('\n') != std::string::npos) {
                 return "the line is split";
             }
             return quoted == suite_file_quote(file) ? std::string() : "named as " + quoted.substr(0, 300);
         }},
        {"JTAG status tool tip",
         [&](const KIND& kind, const std::string& root) -> std::string {
             const QString text = QStringLiteral("Ready");
             const QString detail = QStringLiteral("Can't program ") +
                                    QString::fromStdString(fio_quoted_file(kind.make(root, "f.glm").system));
             PVNQ_STATUS_FIELD field;
             field.set_status_text(text, detail);
             // The test's own screen may be smaller than the one asked for: there the tip fits.
             const std::string shown =
                 tip_fits(field.toolTip(), text + '\n' + detail, field.screen()->availableGeometry(), false);
             // No font shows 4,095 characters on 576 pixels: there the middle lines give way to
             // "…" (the posted message names the file whole); the start and the end stay.
             const QString whole = text + '\n' + detail;
             const QString tip = pvnq_tool_tip_within(whole, SMALL_SCREEN);
             const bool cut = std::string(kind.what) == "4,095 bytes";
             const std::string small = tip_fits(tip, whole, SMALL_SCREEN, !cut);
             if (cut && !(tip.contains(QStringLiteral("\n\u2026\n")) && tip.startsWith(whole.left(40)) &&
                          tip.endsWith(whole.right(40)))) {
                 return "the tip is not the start and the end of the text";
             }
             return shown.empty() ? small : "on the screen here: " + shown;
         }},
    };
    for (const ROW& row : rows) {
        for (const KIND& kind : kinds()) {
            const std::string root = m_dir.filePath(QStringLiteral("c%1").arg(cell++)).toStdString();
            ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
            const std::string failure = row.check(kind, root);
            EXPECT_EQ(failure, "") << row.what << ", " << kind.what;
        }
    }
}
}  // namespace
