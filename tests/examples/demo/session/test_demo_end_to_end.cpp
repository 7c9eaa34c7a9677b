// The example session end to end: demo_tap and cpu_tap read their capture from the
// simulated device, and what the editor shows (the Data tab's texts, the list file's
// columns, the Disassembly) is checked against sources that share no code with it: the
// device's own run of the design (program counter, instruction word, timer) and the
// program's words read here from demo.elf.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hest_data_log_exporter.h"
#include "jesp_device_model.h"
#include "jesp_environment.h"
#include "data/karv_plugin_library.h"
#include "core/karv_wave_rows.h"
#include "support/karv_plugin_test_support.h"
#include "support/karv_value_ruler_reader.h"
#include "suite_refusal_quote.h"
#include "core/karv_number.h"
#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_import_dlg.h"
#include "malq_file_dlg.h"
#include "nodes/karv_state_machine_dlg.h"
#include "nodes/karv_state_machine_table_view.h"
#include "view/karv_view.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "wend_data_acquisition.h"
#include "wend_data_log.h"
#include "wend_data_mnemonics.h"
#include "wend_data_node_types.h"
#include "wend_data_plugin.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// Opens the example session in a real editor window and compares the painted texts, the list file
// and the saved session with values worked out here. DEVICE_RECORD steps a run of the model on
// demand, PROGRAM_WORDS reads the ELF file and PROGRAM_SOURCE the assembler text. The fixture
// shares manager, view, log, depth and start: open() or show() has to come first, then read_data()
// or an assignment by hand sets the other three. From then on sample s on the screen is compared
// with device sample start + s. The editing tests repeat that comparison after the edit, after
// Undo and Redo and, for the stored log, after a save and reopen.
const char* const PROJECT = DEMO_DIR "/demo_project.json";
const char* const PROGRAM = DEMO_DIR "/sw/demo.elf";
const char* const SOURCE = DEMO_DIR "/sw/demo.s";
// Positions in the instance tab bar, used both as the tab index in show() and as the index for
// get_log_at() and read_data(). The numbers have to follow the order of the instances in demo.lmq.
constexpr int DEMO_TAP = 0;
constexpr int FLOW_TAP = 1;
constexpr int CPU_TAP = 3;
// The width within which reversed() mirrors the counter, and the reason its steps are compared
// modulo 0x10000.
constexpr int TIMER_BITS = 16;
// The program counter counts words, so its byte address in the ELF file and in the source is the
// value times 4.
constexpr int PC_BITS = 14;

// The program's 32-bit words by byte address, from the loadable segments of an ELF32 file.
class PROGRAM_WORDS {
public:
    // Takes the whole file into memory. A file that cannot be read leaves m_bytes empty, which
    // word_at() then answers with false through its size check.
    explicit PROGRAM_WORDS(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Walks the program header table for a loadable segment that holds the four bytes at the
    // address, and decodes them in the file's own byte order. It writes *word when it returns true
    // and leaves it alone otherwise.
    bool word_at(uint32_t address, uint32_t* word) const
    {
        // 52 bytes is the size of an ELF32 header, so the fixed header offsets read below lie
        // inside the file. The byte at 4 is the file class, where 1 stands for 32-bit.
        if (m_bytes.size() < 52 || m_bytes[0] != 0x7f || m_bytes[1] != 'E' || m_bytes[4] != 1) {
            return false;
        }
        // In an ELF32 header the program header table's file offset is at 28, the size of one
        // entry at 42 and the number of entries at 44.
        const uint32_t table = u32(28), entry_size = u16(42), entries = u16(44);
        for (uint32_t i = 0; i < entries; ++i) {
            // Widened before multiplying, so that a large table offset or entry size does not wrap
            // in 32 bits.
            const size_t at = size_t(table) + size_t(i) * entry_size;
            // An ELF32 program header takes 32 bytes. An entry that would run past the end of the
            // file is skipped like one of another type.
            if (at + 32 > m_bytes.size() || u32(at) != 1) {  // PT_LOAD
                continue;
            }
            // File offset, virtual address and size in the file. With the file size in place of
            // the memory size, an address in the zero-filled tail of a segment is not found, as
            // the file holds no word for it.
            const uint32_t offset = u32(at + 4), start = u32(at + 8), size = u32(at + 16);
            // The ends are compared in 64 bits because address + 4 can wrap: 0xFFFFFFFE + 4 would
            // be 2 and pass. For a segment at 0 of 0x100 bytes, 0xFC is accepted (0x100 <= 0x100)
            // and 0xFD is not. The last condition guards against a segment that claims more than
            // the file has.
            if (address >= start && uint64_t(address) + 4 <= uint64_t(start) + size &&
                size_t(offset) + (address - start) + 4 <= m_bytes.size()) {
                *word = u32(size_t(offset) + (address - start));
                return true;
            }
        }
        // The file is not a 32-bit ELF file, or no loadable segment holds all four bytes.
        return false;
    }

private:
    // Past the end of the file a byte reads as 0. The step through uint8_t keeps a char of 0x80 or
    // more from being sign-extended into the upper 24 bits.
    uint32_t byte(size_t at) const { return at < m_bytes.size() ? uint32_t(uint8_t(m_bytes[at])) : 0; }
    // Byte 5 of the ELF header gives the data encoding, 1 for least significant byte first.
    bool little() const { return byte(5) == 1; }
    // The bytes 34 12 give 0x1234 in a little-endian file and 0x3412 in a big-endian one.
    uint32_t u16(size_t at) const { return little() ? byte(at) | byte(at + 1) << 8 : byte(at) << 8 | byte(at + 1); }
    // Built from two half words, so the byte order is applied twice: little-endian 78 56 34 12
    // gives 0x5678 | 0x1234 << 16, which is 0x12345678.
    uint32_t u32(size_t at) const
    {
        return little() ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    }

    std::vector<char> m_bytes;
};

// The program's source, read on its own: each instruction line of demo.s (comment and
// blanks off) at its byte address, and the code labels (".func" names and "name:" lines).
struct PROGRAM_SOURCE {
    // Keyed by byte address, with runs of blanks and tabs made one blank, so that a line can be
    // compared as a whole with the text the plug-in shows.
    std::map<uint32_t, std::string> lines;
    // One name for an address: a second label at the same address replaces the first.
    std::map<uint32_t, std::string> labels;

    // Goes through the file once with a running address that the section lines set and the
    // instruction lines advance. A file that cannot be read leaves both maps empty.
    explicit PROGRAM_SOURCE(const char* path)
    {
        std::ifstream in(path);
        std::string raw;
        bool text = false;
        uint32_t address = 0;
        while (std::getline(in, raw)) {
            QString line = QString::fromStdString(raw);
            const int comment = line.indexOf(QLatin1Char('#'));
            // The comment goes first, then the blanks, so a line that holds nothing but a comment
            // becomes empty and takes no address.
            line = (comment >= 0 ? line.left(comment) : line).simplified();
            if (line.isEmpty()) {
                continue;
            }
            const QStringList words = line.split(QLatin1Char(' '));
            // A section line sets the address from its operand. Base 0 lets it be written as 0x10
            // or 16, and a missing operand counts as 0.
            if (words[0] == QLatin1String(".text") || words[0] == QLatin1String(".data")) {
                text = words[0] == QLatin1String(".text");
                address = words.value(1).toUInt(nullptr, 0);
            } else if (!text) {
                // Lines of the data section would otherwise be taken for instructions and enter
                // the map at data addresses.
                continue;
            } else if (words[0] == QLatin1String(".func")) {
                // A label takes no space: it names the address of the instruction line that
                // follows, so the address stays as it is.
                labels[address] = words.value(1).toStdString();
            } else if (line.endsWith(QLatin1Char(':'))) {
                labels[address] = line.chopped(1).toStdString();
            } else {
                // Whatever is left in the text section counts as one instruction of four bytes.
                // The addresses therefore hold for a source in which each such line assembles to
                // one word; a line that made two would shift those after it.
                lines[address] = line.toStdString();
                address += 4;
            }
        }
    }
    // The line with each label operand written as its address, as shown without symbols.
    std::string without_symbols(uint32_t address) const
    {
        // at() throws for an address that has no instruction line, so callers pass addresses the
        // CPU really ran.
        QString line = QString::fromStdString(lines.at(address));
        for (const auto& label : labels) {
            // The $ limits the replacement to the last operand, and \b to a whole word: a label
            // "loop" leaves "br main_loop" alone, since the underscore is a word character. With a
            // label at 0x30, a call of it becomes "call 0x30".
            line.replace(QRegularExpression(QStringLiteral("\\b%1$").arg(QString::fromStdString(label.second))),
                         QStringLiteral("0x%1").arg(label.first, 0, 16));
        }
        return line.toStdString();
    }
    // The nearest label at or below the address, with the distance when not on it.
    std::string symbol_of(uint32_t address) const
    {
        // upper_bound() gives the first label above the address, so the one before it is the
        // nearest at or below. With labels at 0x10 and 0x30, address 0x38 finds the end, steps
        // back to 0x30 and reads as that name with +0x8.
        auto at = labels.upper_bound(address);
        // No label lies at or below the address, or there are none at all; stepping back from
        // begin() would be undefined.
        if (at == labels.begin()) {
            return std::string();
        }
        --at;
        return address == at->first ? at->second
                                    : at->second + QStringLiteral("+0x%1").arg(address - at->first, 0, 16).toStdString();
    }
};

// The working folder for the lifetime of the object.
class WORKING_FOLDER {
public:
    // The initialiser notes the present folder before the body changes it. The change is an EXPECT
    // because a constructor cannot hold an ASSERT.
    explicit WORKING_FOLDER(const QString& path) : m_before(QDir::currentPath()) { EXPECT_TRUE(QDir::setCurrent(path)); }
    // The working folder belongs to the whole process, so it is put back for the tests that run
    // later.
    ~WORKING_FOLDER() { QDir::setCurrent(m_before); }

private:
    QString m_before;
};

// One sample of the device's own run of the design.
struct DEVICE_SAMPLE {
    // Times 4 gives the key for PROGRAM_WORDS and PROGRAM_SOURCE.
    uint32_t pc = 0;  // word address
    // The instruction word. It is compared with the program's word for samples marked valid.
    uint32_t iw = 0;
    // When false, no instruction is executed at this sample and the plug-in's texts are expected
    // to read "<empty>".
    bool valid = false;
    uint32_t count = 0;
    // The serial line. Its first change from high to low is what capture_start() looks for.
    bool tx = true;
    uint32_t ctrl = 0;  // the control state machine's registers, the first one bit 0
};

// The device's run from its start, as long as asked for.
class DEVICE_RECORD {
public:
    // If the model does not load, the failure is recorded and m_run stays null; at() then throws
    // out of range instead of going through a null run.
    DEVICE_RECORD()
    {
        std::string error;
        m_model = JESP_DEVICE_MODEL::load(PROJECT, "", &error);
        EXPECT_NE(m_model, nullptr) << error;
        if (m_model) {
            m_run = std::make_unique<JESP_DEVICE_MODEL::RUN>(*m_model);
        }
    }
    // Extends the record up to the sample asked for, so samples can be asked for in any order and
    // the run is made once. The reference holds until a later call extends the record, since the
    // vector may then move its elements.
    const DEVICE_SAMPLE& at(size_t sample)
    {
        // Sample n is recorded when the vector holds n entries. Without a run the loop does not
        // start and the at() below throws.
        while (m_run && m_samples.size() <= sample) {
            using M = JESP_DEVICE_MODEL;
            // The values are read before step(), so sample 0 is the state the run starts in.
            const uint32_t* v = m_run->values();
            // The initialisers follow the order of DEVICE_SAMPLE's fields: a field added or moved
            // there has to be moved here too.
            m_samples.push_back(
                {v[M::CPU_PC], v[M::CPU_IW], v[M::CPU_VALID] != 0, v[M::TIMER_COUNT], v[M::UART_TX] != 0, v[M::CTRL_STATE]});
            // A copy of every signal, since the next step changes the values and node_bit() may
            // ask for a signal that DEVICE_SAMPLE does not hold.
            m_values.emplace_back(v, v + M::SIGNAL_COUNT);
            m_run->step();
        }
        return m_samples.at(sample);
    }
    // The bit the device taps for a node of the design at a sample of its run.
    bool node_bit(const std::string& name, bool post_fitting, size_t sample)
    {
        using M = JESP_DEVICE_MODEL;
        // The tap mode is part of the key because the same name is looked up separately before and
        // after fitting.
        const auto key = std::make_pair(name, post_fitting);
        auto found = m_sources.find(key);
        if (found == m_sources.end()) {
            // Looked up once for each name and mode, as the callers ask for the same node at every
            // sample of a capture. Without a model an empty source is stored, and the check below
            // reports what it is not.
            found = m_sources.emplace(key, m_model ? m_model->source_of(name, post_fitting) : M::SOURCE()).first;
        }
        const M::SOURCE& source = found->second;
        EXPECT_EQ(source.kind, M::SOURCE::SIGNAL_BIT) << name << " is not a signal of the design";
        // Called for its effect: it fills m_values up to this sample, which the next line reads.
        at(sample);
        return (m_values.at(sample).at(size_t(source.signal)) >> source.bit) & 1u;
    }
    // The device sample a capture starts at: its trigger (the serial line's first falling
    // edge once the pre-trigger part is there) less the capture's trigger position.
    size_t capture_start(int trigger_position)
    {
        // Starting at the trigger position keeps the result from going below 0: with position 512
        // and the first fall at sample 700 the capture starts at 188, while a fall at 300 would be
        // passed over. The position has to be at least 1, because the loop reads sample s - 1. The
        // bound of 2^20 samples ends the search in a run whose line stays high.
        for (size_t s = size_t(trigger_position); s < (size_t(1) << 20); ++s) {
            if (at(s - 1).tx && !at(s).tx) {
                return s - size_t(trigger_position);
            }
        }
        ADD_FAILURE() << "the serial line never falls";
        // The failure is already recorded; 0 lets the caller go on and compare from the start of
        // the run.
        return 0;
    }

private:
    // Declared before m_run, so that the run is destroyed before the model it was made from.
    std::shared_ptr<const JESP_DEVICE_MODEL> m_model;
    std::unique_ptr<JESP_DEVICE_MODEL::RUN> m_run;
    // Grows in step with m_values: the same index in both is the same sample.
    std::vector<DEVICE_SAMPLE> m_samples;
    std::vector<std::vector<uint32_t>> m_values;
    // The answers of source_of() by node name and tap mode, true standing for post-fitting.
    std::map<std::pair<std::string, bool>, JESP_DEVICE_MODEL::SOURCE> m_sources;
};

// The control state machine's states by the value of its registers, as the fitted design's
// keypoint file encodes them (its codes list the registers' bits with the first one rightmost).
std::map<uint32_t, QString> design_ctrl_states()
{
    // A missing file, key or machine leaves the map short, and the count at the end reports it.
    std::map<uint32_t, QString> states;
    QFile file(QStringLiteral(DEMO_DIR "/db/demo_top.map.trun"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QJsonValue machine : QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("machines")].toArray()) {
        if (machine[QStringLiteral("fsm")].toString() != QLatin1String("ctrl/state")) {
            continue;
        }
        for (const QJsonValue state : machine[QStringLiteral("states")].toArray()) {
            const QString code = state[QStringLiteral("code")].toString();
            uint32_t value = 0;
            for (int i = 0; i < code.size(); ++i) {
                // Bit i comes from the character i places from the right, so the code "0100" sets
                // bit 2 and gives 4. That is the numbering DEVICE_SAMPLE::ctrl uses.
                value |= (code[code.size() - 1 - i] == QLatin1Char('1') ? 1u : 0u) << i;
            }
            // Takes what follows the first dot, so "state.IDLE" becomes "IDLE", the form the Data
            // tab shows.
            states[value] = state[QStringLiteral("name")].toString().section(QLatin1Char('.'), 1);
        }
    }
    // Two states with the same code would share an entry and make the count fall short as well.
    EXPECT_EQ(states.size(), 4u);
    return states;
}

// Mirrors the lowest bits of the value: bit i goes to bits - 1 - i, and bits above the width are
// dropped. In 16 bits 0x0001 becomes 0x8000, in 14 bits 0x2000.
uint32_t reversed(uint32_t value, int bits)
{
    uint32_t out = 0;
    for (int i = 0; i < bits; ++i) {
        out |= ((value >> i) & 1u) << (bits - 1 - i);
    }
    return out;
}

// A hexadecimal text as the editor writes it ("1F0h"); -1 for anything else.
long long hex_value(const QString& text)
{
    // Without the h the text is not a number of the editor's, for instance "<empty>" or a state's
    // name. The -1 differs from every 32-bit device value in the comparisons, so such a text fails
    // there.
    if (!text.endsWith(QLatin1Char('h'))) {
        return -1;
    }
    bool ok = false;
    const long long value = text.chopped(1).toLongLong(&ok, 16);
    return ok ? value : -1;
}

// Writes the lowest bits as 0 and 1 with the highest first, zeros in front kept: 5 in 4 bits gives
// "0101". The plug-in reads its bus by position, so the width must not shrink.
QString bits_msb_first(uint32_t value, int bits)
{
    QString text;
    for (int i = bits - 1; i >= 0; --i) {
        text += ((value >> i) & 1u) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return text;
}

// Each test gets a fresh device record and its own window. The helpers are void functions with
// ASSERTs, which leave the helper and not the test, so a test that must not go on after a failure
// asks HasFatalFailure().
class DemoEndToEnd : public KARV_PLUGIN_PROJECT_TEST {
protected:
    // The base class prepares its own state before the device environment is chosen.
    void SetUp() override
    {
        KARV_PLUGIN_PROJECT_TEST::SetUp();
        JESP_ENVIRONMENT::use_default();
    }
    void TearDown() override
    {
        // The window goes while everything the base class set up still exists. After this,
        // manager, view and log point to nothing usable.
        frame.reset();
        KARV_PLUGIN_PROJECT_TEST::TearDown();
    }

    // Opens the file in a new window and shows the instance's Data tab.
    void open(const QString& path, int instance)
    {
        // The new window is built before the assignment destroys the old one. Pointers taken from
        // the old window are stale afterwards: manager and view are set again here, log is not, so
        // callers fetch it anew.
        frame = std::make_unique<KARV_FRAME_WND>();
        ASSERT_TRUE(frame->open_file(path));
        QCoreApplication::processEvents();
        manager = frame->get_tx_manager();
        show(instance);
    }
    // Switches to the instance and to its Data tab, and checks that the manager followed. The rows
    // that row_of(), shown() and leaves() work on are right only if it did.
    void show(int instance)
    {
        KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
        layout->get_instance_tab_widget()->setCurrentIndex(instance);
        QCoreApplication::processEvents();
        ASSERT_EQ(manager->get_current_instance_index(), instance);
        // Index 0 is the Data tab, index 1 the Setup tab.
        layout->get_data_setup_tab_widget(instance)->setCurrentIndex(0);
        QCoreApplication::processEvents();
        // get_nodes(-1) is the list on display. On the Setup tab it would be the trigger, with row
        // numbers of its own.
        ASSERT_EQ(manager->get_nodes(-1), manager->get_signals());
        view = layout->get_view();
        ASSERT_NE(view, nullptr);
    }

    // The example on demo_tap's Data tab, showing its stored log_1 or a new capture in the
    // temporary log.
    void open_demo_tap(bool stored)
    {
        // Each call loads the example from disk again, so that edits of an earlier round do not
        // reach the next one.
        open(QStringLiteral(DEMO_DIR "/demo.lmq"), DEMO_TAP);
        if (stored) {
            log = manager->get_session()->get_log_at(DEMO_TAP);
            ASSERT_NE(log, nullptr);
            depth = log->get_data_sample_depth();
            // The simulated run is the same each time, so the start of the stored capture can be
            // worked out again from its trigger position.
            start = device.capture_start(log->get_data_trigger_position(0));
        } else {
            // Switched off before the capture so that it lands in the temporary log and not in a
            // new stored one, which the ASSERT below confirms.
            manager->get_session()->set_gui_logging(false);
            read_data(DEMO_TAP);
            ASSERT_TRUE(log->is_global_temp());
        }
        const std::vector<std::string> names = leaves();
        // Taken before a test edits the list: a node inserted later is missing here and is
        // expected to read nothing.
        at_capture = std::set<std::string>(names.begin(), names.end());
    }

    // The state-machine finder in its mode (0 add, 1 recreate) with the design's ctrl|state
    // taken, post-fitting as the device taps it.
    void accept_ctrl_state_machine(int mode, QWidget* parent)
    {
        // The dialog is driven without exec(), so no event loop of its own runs and the clicks
        // take effect at once.
        KARV_STATE_MACHINE_DLG dialog(frame.get(), mode, parent);
        dialog.m_netlist_filter_combo->setCurrentIndex(1);
        QStandardItemModel* model = dialog.m_table_view->get_model();
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            // Goes through all rows and keeps the last one with this name; -1 stays when there is
            // none.
            row = model->item(r, 0)->text() == QLatin1String("ctrl|state") ? r : row;
        }
        ASSERT_GE(row, 0);
        // A machine that cannot be taken has a row that is not selectable; the text of its second
        // column goes into the failure message.
        ASSERT_TRUE(model->item(row, 0)->isSelectable()) << model->item(row, 1)->text().toStdString();
        dialog.m_table_view->selectionModel()->select(model->index(row, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
        // OK may be clicked and the dialog still stay open, so the result is what shows that the
        // machine was taken.
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }

    // Read Data: the device's capture into a new log, shown.
    void read_data(int instance)
    {
        // Sets log, depth and start together. The start assumes a trigger on the first fall of the
        // serial line; an instance that triggers on something else has to correct it afterwards.
        ASSERT_TRUE(manager->read_data(instance));
        QCoreApplication::processEvents();
        log = manager->get_session()->get_log_at(instance);
        ASSERT_NE(log, nullptr);
        depth = log->get_data_sample_depth();
        // The instances read in these tests are set to 1024 samples. A different depth means that
        // the session or a setting is not what the test expects.
        ASSERT_EQ(depth, 1024);
        start = device.capture_start(log->get_data_trigger_position(0));
    }

    // Finds the first row of that name in the list on the Data tab. Row numbers change with each
    // edit, so tests look them up again and do not keep them. On a miss it records a failure and
    // returns -1, which must not be used as a row.
    int row_of(const char* name) const
    {
        WEND_TX_SIGNAL_SET* list = manager->get_signals();
        for (int row = 0; row < list->get_node_count(); ++row) {
            if (std::string(list->get_node_name(row)) == name) {
                return row;
            }
        }
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    // The texts the Data tab paints for the group at every sample of the shown log.
    std::vector<QString> shown(const char* group)
    {
        // Builds the texts the way the view does: the members' waves go into a row matrix, and
        // KARV_NUMBER formats the group from one column of it for each sample. An unknown group
        // gives an empty vector, which the callers' size checks catch.
        const int row = row_of(group);
        std::vector<QString> texts;
        if (row < 0) {
            return texts;
        }
        WEND_TX_SIGNAL_SET* list = manager->get_signals();
        int members = 0;
        // The members stand directly below their group, so counting stops at the first row of
        // another display type. A single signal has none and is formatted with 0 members.
        while (row + members + 1 < list->get_node_count() &&
               (list->get_node_display_type(row + members + 1) == WEND_NTYPE_MEMBER ||
                list->get_node_display_type(row + members + 1) == WEND_NTYPE_LAST_MEMBER)) {
            ++members;
        }
        KARV_WAVE_ROWS rows(members, depth);
        for (int m = 0; m < members; ++m) {
            // One matrix row for each member, in the order of the list. The bit order of the group
            // is left to the formatting.
            EXPECT_TRUE(manager->get_wave(row + 1 + m, reinterpret_cast<bool*>(rows.rows[m]), -1, true, -1));
        }
        for (int sample = 0; sample < depth; ++sample) {
            KARV_NUMBER number(rows, sample);
            char* first = nullptr;
            number.format_node_value(manager, row, &first, true, true, nullptr, -1);
            // A null text becomes an empty string, so that the vector still has one entry for each
            // sample and the index stays the sample number.
            texts.push_back(first ? QString::fromLocal8Bit(first) : QString());
        }
        return texts;
    }

    // Group (or signal) name -> the list file's texts of it, one per sample.
    std::map<std::string, std::vector<QString>> list_file()
    {
        // Reads the file in two parts: the legend gives each key its name, and after the line
        // "sample" the fields of a row are put under the names of their keys. With the legend "0 =
        // timer|count", the row "5 1F0h" adds "1F0h" to timer|count. Fields are split at blanks,
        // so this suits captures whose texts hold none, unlike instructions such as "call
        // read_sensor".
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("capture.txt"));
        EXPECT_TRUE(KARV_VIEW::write_list_file(view, path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
        std::map<int, std::string> keys;
        std::map<std::string, std::vector<QString>> columns;
        bool data = false;
        for (const QString& line : lines) {
            const int equals = line.indexOf(QStringLiteral(" = "));
            // Legend lines count until the data starts; after that a " = " has no special meaning.
            if (!data && equals > 0) {
                keys[line.left(equals).trimmed().toInt()] = line.mid(equals + 3).toStdString();
            } else if (line == QLatin1String("sample")) {
                data = true;
            } else if (data && !line.trimmed().isEmpty()) {
                // Runs of blanks that align the columns are dropped, otherwise the empty fields
                // would shift the keys.
                const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                // Field 0 is the sample itself, so field k belongs to key k - 1.
                for (int k = 1; k < fields.size(); ++k) {
                    columns[keys[k - 1]].push_back(fields[k]);
                }
            }
        }
        return columns;
    }

    // demo_tap's buses against the device, most significant first or reversed.
    void expect_demo_tap_reads_the_device(bool reversed_order)
    {
        // Needs log, depth and start from a capture of demo_tap. The instruction word is compared
        // unreversed in both cases, because the test turns the order of the other two buses alone.
        const std::vector<QString> count = shown("timer|count");
        const std::vector<QString> pc = shown("cpu|W_pc");
        const std::vector<QString> iw = shown("cpu|W_iw");
        // The sizes are checked first, as the loop below indexes all three by sample.
        ASSERT_EQ(count.size(), size_t(depth));
        ASSERT_EQ(pc.size(), size_t(depth));
        ASSERT_EQ(iw.size(), size_t(depth));
        for (int s = 0; s < depth; ++s) {
            const DEVICE_SAMPLE& d = device.at(start + size_t(s));
            SCOPED_TRACE("sample " + std::to_string(s));
            // A bus read the other way round shows the mirrored value: a count of 1 in 16 bits is
            // then expected as 8000h.
            const uint32_t want_count = reversed_order ? reversed(d.count, TIMER_BITS) : d.count;
            const uint32_t want_pc = reversed_order ? reversed(d.pc, PC_BITS) : d.pc;
            ASSERT_EQ(hex_value(count[size_t(s)]), want_count) << count[size_t(s)].toStdString();
            ASSERT_EQ(hex_value(pc[size_t(s)]), want_pc) << pc[size_t(s)].toStdString();
            ASSERT_EQ(hex_value(iw[size_t(s)]), d.iw) << iw[size_t(s)].toStdString();
            uint32_t word = 0;
            // Ties the device to the program file: for a valid sample the word it ran has to be
            // the one stored at its address. Other samples run no instruction.
            if (d.valid) {
                ASSERT_TRUE(program.word_at(d.pc * 4, &word)) << d.pc;
                ASSERT_EQ(word, d.iw) << "the device runs the program's word at " << d.pc * 4;
            }
        }
    }

    // The shown log's capture starts where the device's serial line runs as the captured one.
    void find_start_by_serial_line()
    {
        // Used where the trigger is not the first fall of the serial line, so that capture_start()
        // does not apply. It slides the captured wave along the device's run until every sample
        // agrees.
        const int row = row_of("uart_tx");
        ASSERT_GE(row, 0);
        // Plain chars, because std::vector<bool> has no array of bool to hand out. One element
        // more than the samples is reserved.
        std::vector<char> tx(size_t(depth) + 1);
        ASSERT_TRUE(manager->get_wave(row, reinterpret_cast<bool*>(tx.data()), -1, true, -1));
        // The first offset at which the whole capture fits is taken, out of 65536 tries. Most
        // offsets fail after a few samples, so the inner loop is short.
        for (size_t from = 0; from < (size_t(1) << 16); ++from) {
            int s = 0;
            while (s < depth && device.at(from + size_t(s)).tx == (tx[size_t(s)] != 0)) {
                ++s;
            }
            if (s == depth) {
                start = from;
                return;
            }
        }
        FAIL() << "the device's serial line never runs as the captured one";
    }

    // The state machine's group on the Data tab and in the list file names the design's
    // state at every sample of the shown log.
    void expect_ctrl_state_reads_the_design()
    {
        const std::map<uint32_t, QString> states = design_ctrl_states();
        const std::vector<QString> texts = shown("ctrl|state");
        std::map<std::string, std::vector<QString>> columns = list_file();
        // operator[] gives an empty column when the list file does not name the group, and the
        // size check below reports it.
        const std::vector<QString>& column = columns["ctrl|state"];
        ASSERT_EQ(texts.size(), size_t(depth));
        ASSERT_EQ(column.size(), size_t(depth));
        int differing = 0;
        for (int s = 0; s < depth; ++s) {
            const uint32_t value = device.at(start + size_t(s)).ctrl;
            // Checked before at() is used, so that a register value outside the design's encoding
            // is a plain failure and not an exception.
            ASSERT_EQ(states.count(value), 1u) << "sample " << s << ": " << value;
            const QString want = states.at(value);
            // A sample counts once, whether the Data tab, the list file or both are wrong.
            differing += texts[size_t(s)] != want || column[size_t(s)] != want;
            EXPECT_EQ(texts[size_t(s)].toStdString(), want.toStdString()) << "sample " << s;
            // Stops at the fourth wrong sample, so that a shifted capture does not print a
            // thousand lines.
            if (differing > 3) {
                FAIL() << "and more";
            }
        }
        // The loop prints differences of the Data tab only; a wrong text in the list file is
        // caught here through the count.
        EXPECT_EQ(differing, 0);
    }

    // The names of the leaf rows, in row order.
    std::vector<std::string> leaves(int first = 0, int last = -1) const
    {
        // Both ends are included, and a last of -1 means up to the end of the list. Called with
        // group + 1 and get_last_child_index(group), it gives the leaves below that group.
        WEND_TX_SIGNAL_SET* list = manager->get_signals();
        std::vector<std::string> names;
        for (int row = first; row < list->get_node_count() && (last < 0 || row <= last); ++row) {
            if (!list->has_children(row)) {
                names.push_back(list->get_node_name(row));
            }
        }
        return names;
    }

    // Every row of the shown signal set reads its own node of the device's run: a leaf's
    // bits, a bus's Data tab texts, and both in the list file; a leaf the capture did not
    // tap reads nothing ("x" in the list file). The state machine's names are checked while
    // its members stand in the order its table was made for.
    void expect_rows_read_their_nodes(const std::set<std::string>& captured, const std::vector<std::string>& machine,
                                      const std::string& when)
    {
        SCOPED_TRACE(when);
        // Read from the design once for all calls, since this check runs after every step of every
        // edit.
        static const std::map<uint32_t, QString> states = design_ctrl_states();
        WEND_TX_SIGNAL_SET* list = manager->get_signals();
        std::map<std::string, std::vector<QString>> columns = list_file();
        ASSERT_FALSE(columns.empty());
        std::vector<char> wave(size_t(depth) + 1);
        int checked_columns = 0;
        for (int row = 0; row < list->get_node_count(); ++row) {
            const std::string name = list->get_node_name(row);
            // The tap mode decides which signal of the device belongs to the name, so it is taken
            // from the row as it stands after the edit.
            const bool post_fitting = list->get_node_tap_mode(row) == WEND_TAP_POST_FITTING;
            const auto column = columns.find(name);
            // Null for a row that the list file has no column for; the Data tab is then the only
            // place checked.
            const std::vector<QString>* listed = column == columns.end() ? nullptr : &column->second;
            // Counted so that a list file whose names match no row cannot pass unseen.
            checked_columns += listed != nullptr;
            if (listed != nullptr) {
                ASSERT_EQ(listed->size(), size_t(depth)) << name;
            }
            if (!list->has_children(row)) {
                const bool held = captured.count(name) != 0;
                // get_wave() has to succeed for a node the capture holds and to fail for one it
                // does not. A wave for a node that was not captured would be another node's
                // samples.
                ASSERT_EQ(manager->get_wave(row, reinterpret_cast<bool*>(wave.data()), -1, true, -1), held) << name;
                for (int s = 0; s < depth; ++s) {
                    // Asked for also when the node is not held, which checks that its name is a
                    // signal of the design.
                    const bool want = device.node_bit(name, post_fitting, start + size_t(s));
                    if (held) {
                        ASSERT_EQ(wave[size_t(s)] != 0, want) << name << " at sample " << s;
                    }
                    if (listed != nullptr) {
                        ASSERT_EQ((*listed)[size_t(s)], held ? QString::number(want) : QStringLiteral("x"))
                            << name << " in the list file at sample " << s;
                    }
                }
                continue;
            }
            // The members are taken by name from the present list, so after a move the expected
            // value follows the new order.
            const std::vector<std::string> members = leaves(row + 1, list->get_last_child_index(row));
            const std::vector<QString> texts = shown(name.c_str());
            ASSERT_EQ(texts.size(), size_t(depth)) << name;
            const bool lsb_first = list->get_node_lsb_to_msb(row);
            const int type = list->get_node_group_display_type(row);
            const int width = int(members.size());
            for (int s = 0; s < depth; ++s) {
                QString want;
                if (type == WEND_GTYPE_MNEMONIC) {
                    // The table names the states for one order of the registers. Once a member has
                    // moved, the value reads differently and the names do not apply, so the texts
                    // of this group are left unchecked.
                    if (members != machine) {
                        break;
                    }
                    want = states.at(device.at(start + size_t(s)).ctrl);
                } else {
                    // A group without a table is expected in hexadecimal; another format would
                    // need its own way of building the wanted text.
                    ASSERT_EQ(type, WEND_GTYPE_HEX) << name;
                    uint32_t value = 0;
                    for (int k = 0; k < width; ++k) {
                        // With the lowest bit first, bit k is member k; otherwise the count runs
                        // from the end. For 4 members with the highest first, bit 0 is member 3
                        // and bit 3 is member 0.
                        const int member = lsb_first ? k : width - 1 - k;  // bit k's row
                        // The value has 32 bits, enough for the instruction word; a wider bus
                        // would need a wider type here.
                        value |= uint32_t(device.node_bit(members[size_t(member)], post_fitting, start + size_t(s))) << k;
                    }
                    want = QString::number(value, 16).toUpper();
                }
                // State names are compared as texts, numbers by value, so that leading zeros and
                // the closing h make no difference.
                const auto same = [&](const QString& text) {
                    return type == WEND_GTYPE_MNEMONIC ? text == want : hex_value(text) == want.toLongLong(nullptr, 16);
                };
                ASSERT_TRUE(same(texts[size_t(s)])) << name << " at sample " << s << ": " << texts[size_t(s)].toStdString()
                                                    << " instead of " << want.toStdString();
                if (listed != nullptr) {
                    ASSERT_TRUE(same((*listed)[size_t(s)])) << name << " in the list file at sample " << s << ": "
                                                            << (*listed)[size_t(s)].toStdString();
                }
            }
        }
        // At least two rows have to have been found in the list file, or the comparison with it
        // would say little.
        EXPECT_GE(checked_columns, 2);
    }

    // Kept for the whole test, so that reopening a session does not start the device's run again.
    DEVICE_RECORD device;
    PROGRAM_WORDS program{PROGRAM};
    PROGRAM_SOURCE source{SOURCE};
    // Owns the window. The plain pointers below are taken from it and go stale when open()
    // replaces it.
    std::unique_ptr<KARV_FRAME_WND> frame;
    // The leaves open_demo_tap found the capture made for.
    std::set<std::string> at_capture;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_VIEW* view = nullptr;
    WEND_DATA_LOG* log = nullptr;
    // The number of samples in the shown log, and so the length that shown() and the columns of
    // list_file() are checked against.
    int depth = 0;
    // The device sample that the first sample of the shown log was taken at.
    size_t start = 0;
};

// Checks one capture in three forms: as painted, as written to the list file, and with two buses
// turned round, before and after a reopen.
TEST_F(DemoEndToEnd, DemoTapReadsTheCounterProgramCounterAndWordsTheDeviceRan)
{
    open(QStringLiteral(DEMO_DIR "/demo.lmq"), DEMO_TAP);
    read_data(DEMO_TAP);
    expect_demo_tap_reads_the_device(false);
    // The counter steps by one per sample, and the CPU moves through its program.
    const std::vector<QString> count = shown("timer|count");
    for (int s = 1; s < depth; ++s) {
        // The mask covers the wrap of the 16-bit counter: after FFFFh, 0h is expected. It needs no
        // device record, so it would also catch a start that is wrong in the same way on both
        // sides.
        ASSERT_EQ(hex_value(count[size_t(s)]), (hex_value(count[size_t(s - 1)]) + 1) & 0xFFFF) << s;
    }

    // The list file's columns say the same.
    std::map<std::string, std::vector<QString>> columns = list_file();
    // operator[] makes an empty column for a name that is missing, so the sizes are checked before
    // the columns are indexed.
    ASSERT_EQ(columns["timer|count"].size(), size_t(depth));
    ASSERT_EQ(columns["cpu|W_pc"].size(), size_t(depth));
    for (int s = 0; s < depth; ++s) {
        const DEVICE_SAMPLE& d = device.at(start + size_t(s));
        ASSERT_EQ(hex_value(columns["timer|count"][size_t(s)]), d.count) << s;
        ASSERT_EQ(hex_value(columns["cpu|W_pc"][size_t(s)]), d.pc) << s;
        ASSERT_EQ(hex_value(columns["cpu|W_iw"][size_t(s)]), d.iw) << s;
    }

    // Bus Bit Order switched to MSB first reads the bits the other way round; the order
    // is saved with the session and read back.
    view->select_all_nodes(false);
    view->select_node(row_of("timer|count"), true);
    view->select_node(row_of("cpu|W_pc"), true);
    // The slot is invoked by name with the action as its argument, as a click in the menu would
    // do. 356 is the number of the MSB first action.
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_bus_order",
                                          Q_ARG(QAction*, manager->get_action(static_cast<MALQ_ACTION_ENUM>(356)))));
    QCoreApplication::processEvents();
    expect_demo_tap_reads_the_device(true);
    const QString saved = QDir(m_dir.path()).filePath(QStringLiteral("saved.lmq"));
    ASSERT_TRUE(manager->get_session()->save_session(saved.toLocal8Bit().constData()));
    // The reopened log is the same capture, so its start on the device is the same as well; the
    // log itself has to be fetched from the new window's session.
    const size_t captured_from = start;
    open(saved, DEMO_TAP);
    log = manager->get_session()->get_log_at(DEMO_TAP);
    ASSERT_NE(log, nullptr);
    start = captured_from;
    expect_demo_tap_reads_the_device(true);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Segmented captures of the device with the trigger early, centred and late in each segment
// read as the device took them after segmented acquisition is switched off and the depth
// changed for the next run: the list file, the Data tab's rulers, their tool tips and the
// master time bar name
// every sample's segment and its offset from that segment's trigger as the device's record
// in the log has them.
TEST_F(DemoEndToEnd, ASegmentedCaptureReadsAsTheDeviceTookItWhateverTheSettingsSayAfter)
{
    open(QStringLiteral(DEMO_DIR "/demo.lmq"), DEMO_TAP);
    constexpr int SEGMENTS = 4;
    for (const char* position : {"Pre trigger position", "Center trigger position", "Post trigger position"}) {
        SCOPED_TRACE(position);
        // Set again in each round, because the round before it ended with 2 K and segments
        // switched off.
        manager->set_sample_depth(QStringLiteral("1 K"));
        manager->set_segmented_acquisition_mode(true);
        manager->set_number_of_segments(QString::number(SEGMENTS));
        manager->set_trigger_position(QString::fromLatin1(position));
        read_data(DEMO_TAP);
        // The device's record: segments of a quarter of the capture, each with its trigger.
        const int size = log->get_data_segment_size();
        // 1024 samples in 4 segments make 256 for each.
        ASSERT_EQ(size * SEGMENTS, depth);
        std::vector<int> triggers;
        for (int k = 0; k < SEGMENTS; ++k) {
            // Taken from the log and not from the settings, since the settings are changed next
            // and the log has to keep its own record.
            triggers.push_back(log->get_data_trigger_position(k));
            ASSERT_GE(triggers.back(), 0) << "segment " << k;
        }
        // From here on the settings contradict the capture. A view that worked from them would
        // show 2048 samples without segments.
        manager->set_segmented_acquisition_mode(false);
        manager->set_sample_depth(QStringLiteral("2 K"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(manager->get_trigger_object()->is_segmented_acquisition_enabled());
        view->resizeEvent(nullptr);

        const QString list = QDir(m_dir.path()).filePath(QStringLiteral("segments.txt"));
        ASSERT_TRUE(KARV_VIEW::write_list_file(view, list));
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
        const int header = lines.indexOf(QStringLiteral("sample"));
        ASSERT_GT(header, 0);
        // The line above the heading marks the sample column as segment and offset.
        EXPECT_EQ(lines[header - 1], QStringLiteral("segment/"));

        KARV_VALUE_RULER_READER reader(view);
        ASSERT_TRUE(reader.ready());
        int wrong = 0;
        // Ends after five wrong samples to keep the output readable.
        for (int s = 0; s < depth && wrong < 5; ++s) {
            // Sample 300 with segments of 256 is in segment 1 at offset 44. With that segment's
            // trigger at 128 the rulers have to show 1 and -84, the list file 1/44.
            const int segment = s / size;
            const QString sample = QString::number(s % size - triggers[size_t(segment)]);
            const QString expected_list = QStringLiteral("%1/%2").arg(segment).arg(s % size);
            // The reader gives the two rulers first and then the master time bar, so segment and
            // sample are expected twice.
            const QStringList expected = {QString::number(segment), sample, QString::number(segment), sample};
            // The rows begin two lines below the heading. If the file is too short, the empty list
            // gives an empty first field, which counts as wrong.
            const QStringList listed = header + 2 + s < lines.size()
                                           ? lines[header + 2 + s].split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                           : QStringList();
            const QStringList read = reader.at(s);
            // Level 1 is the ruler of the segments, level 2 that of the samples.
            const QStringList tips = {view->sample_tool_tip_text(1, s), view->sample_tool_tip_text(2, s)};
            const QStringList expected_tips = {QStringLiteral("Segment ") + expected[0],
                                               QStringLiteral("Sample ") + sample};
            if (listed.value(0) != expected_list || read != expected || tips != expected_tips) {
                ++wrong;
                ADD_FAILURE() << "sample " << s << ": listed " << listed.value(0).toStdString()
                              << ", rulers and time bar " << read.join(QLatin1Char(' ')).toStdString()
                              << ", tips " << tips.join(QLatin1Char('/')).toStdString()
                              << "; the device's record: segment " << segment << ", " << sample.toStdString();
            }
        }
    }
}

TEST_F(DemoEndToEnd, TheStateMachineReadsTheDesignsStateInTheStoredCaptureAndNewOnes)
{
    open(QStringLiteral(DEMO_DIR "/demo.lmq"), DEMO_TAP);
    // The capture stored in the session.
    log = manager->get_session()->get_log_at(DEMO_TAP);
    ASSERT_NE(log, nullptr);
    depth = log->get_data_sample_depth();
    ASSERT_EQ(depth, 1024);
    // The stored log was not read by read_data(), so depth and start are set by hand.
    start = device.capture_start(log->get_data_trigger_position(0));
    expect_ctrl_state_reads_the_design();
    const int trigger = log->get_data_trigger_position(0);
    // At the first fall of the serial line the control machine is still idle, a fixed point that
    // does not depend on the table of states.
    EXPECT_EQ(shown("ctrl|state")[size_t(trigger)], QStringLiteral("IDLE"));
    // A new capture of each instance that taps the machine.
    read_data(DEMO_TAP);
    expect_ctrl_state_reads_the_design();
    show(FLOW_TAP);
    read_data(FLOW_TAP);
    // Replaces the start that read_data() worked out, since flow_tap is not placed by the first
    // fall of the serial line.
    find_start_by_serial_line();
    expect_ctrl_state_reads_the_design();
    EXPECT_EQ(shown("ctrl|state")[size_t(log->get_data_trigger_position(0))], QStringLiteral("IDLE"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// What a capture shows stays with its node through every edit of the node list, its undo
// and its redo, on the stored log and on the temporary log of a new capture, and across save
// and reopen.
TEST_F(DemoEndToEnd, EveryRowShowsItsOwnNodesSamplesWhateverIsEditedAfterTheCapture)
{
    // The old selection is cleared first, because the commands act on all selected rows.
    const auto select_only = [this](std::initializer_list<int> rows) {
        view->select_all_nodes(false);
        for (int row : rows) {
            view->select_node(row, true);
        }
    };
    // One edit of the node list. apply looks its rows up when it runs, on the list just opened,
    // and not when the table is built.
    struct EDIT {
        const char* name;
        std::function<void()> apply;
        // Wrapping such a command in a guard as well would put one step inside another, so the
        // loop calls it bare.
        bool own_action = false;  // a view command opens its own undo step
    };
    // Names, depths and bit orders of the rows.
    const auto rows = [this] {
        // A text that changes with the order, nesting or bit order of the rows, for example
        // "timer|count/0< ". Comparing two of them tells whether an edit, an Undo or a Redo had an
        // effect on the list.
        WEND_TX_SIGNAL_SET* list = manager->get_signals();
        std::string shape;
        for (int row = 0; row < list->get_node_count(); ++row) {
            shape += std::string(list->get_node_name(row)) + "/" + std::to_string(list->get_node_depth(row)) +
                     (list->get_node_lsb_to_msb(row) ? "<" : "") + " ";
        }
        return shape;
    };
    const std::vector<EDIT> edits = {
        {"uart_tx moved above uart_rx",
         [&] { manager->move_before_node(row_of("uart_tx"), row_of("uart_tx"), row_of("uart_rx"), false); }},
        {"the state machine's last register moved before its first",
         [&] {
             const int group = row_of("ctrl|state");
             const int last = manager->get_last_child_index(group);
             // The target group + 1 is the first member's row, so the last register lands before
             // it and the machine's table no longer fits the order.
             manager->move_before_node(last, last, group + 1, false);
         }},
        {"timer|count's first member moved out to the end",
         [&] {
             const int first = row_of("timer|count") + 1;
             // The target is one past the last row, outside every group, so the bit leaves its
             // bus.
             manager->move_before_node(first, first, manager->get_signals()->get_node_count(), false);
         }},
        {"uart_rx moved into cpu|W_pc",
         [&] {
             const int rx = row_of("uart_rx");
             // The row after the last member could mean the end of the bus or the place below it;
             // the true puts the node into the bus.
             manager->move_before_node(rx, rx, manager->get_last_child_index(row_of("cpu|W_pc")) + 1, true);
         }},
        {"uart_rx and uart_tx grouped",
         [&] {
             select_only({row_of("uart_rx"), row_of("uart_tx")});
             // An ASSERT in a lambda returns from the lambda only; the checks after the edit are
             // made by the loop.
             ASSERT_TRUE(manager->group_selected_nodes());
         }},
        {"cpu|W_pc ungrouped", [&] { ASSERT_TRUE(manager->ungroup_node(row_of("cpu|W_pc"))); }},
        {"cpu|W_iw deleted",
         [&] {
             const int group = row_of("cpu|W_iw");
             // The range covers the bus row and all its members. The return value counts what was
             // deleted, so 0 means failure.
             ASSERT_GT(manager->delete_node(group, manager->get_last_child_index(group)), 0);
         }},
        {"timer|tick inserted above every row",
         [&] {
             // A node added after the capture. If the capture did not tap it, it has to read
             // nothing, and moving it to row 0 shifts every other row, so a wave looked up by row
             // number would show the wrong node.
             ASSERT_TRUE(manager->insert_node(QStringLiteral("timer|tick"), WEND_TAP_POST_FITTING));
             const int tick = row_of("timer|tick");
             manager->move_before_node(tick, tick, 0, false);
         }},
        {"Bus Bit Order MSB first on timer|count",
         [&] {
             select_only({row_of("timer|count")});
             ASSERT_TRUE(QMetaObject::invokeMethod(
                 view, "on_bus_order", Q_ARG(QAction*, manager->get_action(static_cast<MALQ_ACTION_ENUM>(356)))));
         },
         true},
    };
    for (const bool stored : {true, false}) {
        for (const EDIT& edit : edits) {
            const std::string when = std::string(stored ? "log_1, " : "the temporary log, ") + edit.name;
            SCOPED_TRACE(when);
            open_demo_tap(stored);
            // A failed ASSERT inside open_demo_tap() does not end the test, and going on would use
            // pointers that were not set.
            ASSERT_FALSE(HasFatalFailure());
            // A reference is enough: open() below leaves at_capture alone, and the next
            // open_demo_tap() comes in the next round.
            const std::set<std::string>& captured = at_capture;
            // The member order the machine's table was made for, noted before the edit can change
            // it.
            const std::vector<std::string> machine = leaves(row_of("ctrl|state") + 1, manager->get_last_child_index(row_of("ctrl|state")));
            const std::string before = rows();
            if (edit.own_action) {
                edit.apply();
            } else {
                // The guard opens the undo step and closes it at the end of this block, before
                // events are processed and Undo is asked for.
                KARV_ACTION_GUARD action(manager);
                edit.apply();
            }
            QCoreApplication::processEvents();
            const std::string after = rows();
            // An edit without effect would make all the later comparisons pass for nothing.
            ASSERT_NE(after, before) << "the edit changed no row";
            expect_rows_read_their_nodes(captured, machine, "after the edit");
            manager->on_edit_undo();
            QCoreApplication::processEvents();
            ASSERT_EQ(rows(), before);
            expect_rows_read_their_nodes(captured, machine, "undone");
            manager->on_edit_redo();
            QCoreApplication::processEvents();
            ASSERT_EQ(rows(), after);
            expect_rows_read_their_nodes(captured, machine, "redone");
            // The step stays in the history and replays the same rows again.
            manager->on_edit_undo();
            QCoreApplication::processEvents();
            ASSERT_EQ(rows(), before);
            manager->on_edit_redo();
            QCoreApplication::processEvents();
            ASSERT_EQ(rows(), after);
            // The reopened window shows the same stored capture, so depth and start still hold.
            // log is stale from here on, but the checks below do not use it.
            if (stored) {
                const QString saved = QDir(m_dir.path()).filePath(QStringLiteral("edited.lmq"));
                ASSERT_TRUE(manager->get_session()->save_session(saved.toLocal8Bit().constData()));
                open(saved, DEMO_TAP);
                EXPECT_EQ(rows(), after) << "the reopened rows are not the ones saved";
                expect_rows_read_their_nodes(captured, machine, "saved and reopened");
            }
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// A bus deleted from log_1's Data list as a script does it, then Undo and Redo in the window
// and a save: the session reopens with the rows the window showed.
TEST_F(DemoEndToEnd, ABusDeletedUndoneAndRedoneReopensAsShown)
{
    open_demo_tap(true);
    ASSERT_FALSE(HasFatalFailure());
    // Name and depth are enough here, as the deletion changes no bit order.
    const auto rows = [this] {
        WEND_TX_SIGNAL_SET* list = manager->get_signals();
        std::string shape;
        for (int row = 0; row < list->get_node_count(); ++row) {
            shape += std::string(list->get_node_name(row)) + "/" + std::to_string(list->get_node_depth(row)) + " ";
        }
        return shape;
    };
    const std::string before = rows();
    {
        // The braces end the guard, and with it the undo step, before the rows are read and Undo
        // is called.
        KARV_ACTION_GUARD action(manager);
        const int group = row_of("cpu|W_iw");
        ASSERT_GT(manager->delete_node(group, manager->get_last_child_index(group)), 0);
    }
    const std::string after = rows();
    ASSERT_NE(after, before);
    // Goes through the window's own command, unlike the tests that call the manager, so the path
    // of the menu is covered too.
    frame->on_undo_action();
    QCoreApplication::processEvents();
    ASSERT_EQ(rows(), before);
    frame->on_redo_action();
    QCoreApplication::processEvents();
    ASSERT_EQ(rows(), after);
    const QString saved = QDir(m_dir.path()).filePath(QStringLiteral("bus_deleted.lmq"));
    ASSERT_TRUE(manager->get_session()->save_session(saved.toLocal8Bit().constData()));
    open(saved, DEMO_TAP);
    EXPECT_EQ(rows(), after);
    EXPECT_EQ(after.find("cpu|W_iw"), std::string::npos) << "the bus came back";
    // Loading alone must not mark the session as changed.
    EXPECT_FALSE(manager->get_session()->is_modified());
}

// Every command that changes the session's mnemonic tables is one step: Undo takes it back
// whole and Redo makes it again, on the stored log and on the temporary log; a command that
// changes nothing makes no step. The session as
// saved is what it was before (or after) the command, and every row reads the device's run.
TEST_F(DemoEndToEnd, EveryTableCommandIsOneStepThatUndoTakesBackWhole)
{
    const QString saved_path = QDir(m_dir.path()).filePath(QStringLiteral("saved.lmq"));
    // Saves the session and returns the file's bytes, which serve as a picture of its whole state:
    // two equal texts mean that nothing that is saved differs. It checks with EXPECT because a
    // lambda that returns a value cannot hold an ASSERT.
    const auto saved = [&] {
        EXPECT_TRUE(manager->get_session()->save_session(saved_path.toLocal8Bit().constData()));
        QFile file(saved_path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    // The first line where two saved texts part.
    const auto first_difference = [](const QByteArray& got, const QByteArray& want) {
        // value(i) gives an empty line past the end, so texts of different length are compared
        // without a bounds check. At most 300 characters of each line are shown.
        const QList<QByteArray> a = got.split('\n');
        const QList<QByteArray> b = want.split('\n');
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i)) {
                return "line " + std::to_string(i + 1) + ": " + a.value(i).left(300).toStdString() + "\ninstead of " +
                       b.value(i).left(300).toStdString();
            }
        }
        return std::string();
    };
    // The leaves of the group in their present order. It is evaluated again after a command, since
    // the order may have changed.
    const auto members_of = [this](const char* group) {
        const int row = row_of(group);
        return row < 0 ? std::vector<std::string>() : leaves(row + 1, manager->get_last_child_index(row));
    };
    const auto state_table = [this] {
        QString name;
        EXPECT_TRUE(manager->get_node_mnemonics_table_name(row_of("ctrl|state"), &name, nullptr));
        return name;
    };
    // Has a guard of its own, so it makes one undo step, separate from the command that follows.
    const auto move_last_register_first = [this] {
        KARV_ACTION_GUARD step(manager);
        const int group = row_of("ctrl|state");
        const int last = manager->get_last_child_index(group);
        manager->move_before_node(last, last, group + 1, false);
    };
    // Stands in for an entry of the display format menu. The type travels in the action's data and
    // the text names the table, so binding to a table needs its exact name.
    const auto show_state_as = [this](const QString& text, int type) {
        view->select_all_nodes(false);
        view->select_node(row_of("ctrl|state"), true);
        QAction entry(text);
        entry.setData(type);
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_bus_display_format", Q_ARG(QAction*, &entry)));
    };
    const auto show_setup = [this] {
        frame->get_layout_widget()->get_data_setup_tab_widget(DEMO_TAP)->setCurrentIndex(1);
        QCoreApplication::processEvents();
    };
    const auto state_machine_dialog = [this](int mode) { accept_ctrl_state_machine(mode, view); };
    // The setup dialog as the node table's command runs it; edit changes its list, then OK
    // (or Cancel).
    const auto setup_dialog = [this](const std::function<void(KARV_MNEMONIC_DLG&)>& edit, bool ok) {
        KARV_MNEMONIC_DLG dialog(view, frame.get());
        dialog.create_controls();
        dialog.load_tables();
        edit(dialog);
        if (ok) {
            dialog.accept();
        } else {
            dialog.reject();
        }
    };
    // Another analyzer file with one table the session has not.
    const QString other = QDir(m_dir.path()).filePath(QStringLiteral("other/tables.lmq"));
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("other")));
        WEND_TX_SESSION session(nullptr, false);
        ASSERT_TRUE(session.create_session(other.toLocal8Bit().constData()));
        WEND_DATA_MNEMONICS_TABLE* table = session.get_data_session()->get_mnemonics()->create_table("levels", 2);
        ASSERT_NE(table, nullptr);
        // The value has as many digits as the table is wide, here 2.
        ASSERT_TRUE(table->add_entry("low", "01"));
        ASSERT_TRUE(session.save_session(other.toLocal8Bit().constData()));
    }

    // Import Table of every table of the other file, in the setup dialog.
    const auto import_all = [&](KARV_MNEMONIC_DLG& dialog) {
        // The hook answers in place of the file dialog and names the other file. The previous hook
        // is put back below, so that later commands are not affected.
        const MALQ_FILE_DLG_HOOK previous = malq_set_file_dlg_hook([&](const MALQ_FILE_DLG&, QStringList* files) {
            *files = QStringList{other};
            return true;
        });
        // Queued before the click, because the click does not return while the import dialog is
        // open. The timer fires in that dialog's event loop and closes it.
        QTimer::singleShot(0, [] {
            auto* import = qobject_cast<KARV_MNEMONIC_IMPORT_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(import, nullptr);
            import->get_select_all_button()->click();
            import->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
        dialog.get_import_button()->click();
        malq_set_file_dlg_hook(previous);
    };

    // Filled by the before step of the last command and read by its apply; it is declared here so
    // that both lambdas refer to the same text.
    QString bound_table;
    // Tells which member order the state names are checked in after a command: the one at opening,
    // the one the command leaves, or none because the table is gone.
    enum ORDER { AS_OPENED, AS_EDITED, NOT_NAMED };
    struct COMMAND {
        const char* name;
        // Makes an undo step that the command must leave alone: after the command and one Undo,
        // this step still has to be in effect.
        std::function<void()> before;  // a step of its own, made first
        std::function<void()> apply;
        ORDER names_after;  // the member order the machine's table is made for afterwards
        // Off: the command leaves the session as it was and makes no step, so the first Undo
        // takes back the step made before it.
        bool changes = true;
    };
    const std::vector<COMMAND> commands = {
        {"Recreate State Machine Mnemonics after the last register was moved first", move_last_register_first,
         [&] { state_machine_dialog(1); }, AS_EDITED},
        {"Add State Machine Nodes after the machine's group was deleted",
         [&] {
             KARV_ACTION_GUARD step(manager);
             const int group = row_of("ctrl|state");
             ASSERT_GT(manager->delete_node(group, manager->get_last_child_index(group)), 0);
         },
         [&] { state_machine_dialog(0); }, AS_EDITED},
        {"Mnemonic Table Setup's OK with a table added", nullptr,
         [&] {
             setup_dialog([](KARV_MNEMONIC_DLG& dialog) {
                 ASSERT_TRUE(dialog.add_table(QStringLiteral("flags : width = 2"), 2));
                 ASSERT_TRUE(dialog.insert_entry(dialog.get_current_table(), QStringLiteral("01"),
                                                 QStringLiteral("one"), 2));
             }, true);
         },
         AS_OPENED},
        {"Mnemonic Table Setup's OK with the machine's table edited", nullptr,
         [&] {
             // Looked up before the dialog runs, while the group is still bound to the table.
             const QString name = state_table();
             setup_dialog([&](KARV_MNEMONIC_DLG& dialog) {
                 KARV_MNEMONIC_SET* table = dialog.make_current(name);
                 ASSERT_NE(table, nullptr);
                 // Adds a name for the value with all registers at 0. The digits have to match the
                 // width of the table.
                 ASSERT_TRUE(dialog.insert_entry(table, QStringLiteral("0000"), QStringLiteral("NONE"), table->width));
             }, true);
         },
         AS_OPENED},
        {"Mnemonic Table Setup's OK with the machine's table deleted", nullptr,
         [&] {
             const QString name = state_table();
             setup_dialog([&](KARV_MNEMONIC_DLG& dialog) { ASSERT_TRUE(dialog.delete_table(name)); }, true);
         },
         NOT_NAMED},
        {"Import Table, the setup dialog then cancelled", nullptr, [&] { setup_dialog(import_all, false); },
         AS_OPENED},
        {"Import Table, the setup dialog then OK", nullptr, [&] { setup_dialog(import_all, true); }, AS_OPENED},
        {"Mnemonic Table Setup's OK with nothing changed", move_last_register_first,
         [&] { setup_dialog([](KARV_MNEMONIC_DLG&) {}, true); }, AS_EDITED, false},
        {"a trigger value set through the machine's table",
         // The Setup tab once shown, so that the tab's stored view positions are there before.
         [&] {
             // Showing the Setup tab stores view positions in the session. Done beforehand, this
             // does not count as a change made by the command.
             show_setup();
             show(DEMO_TAP);
         },
         [&] {
             show_setup();
             WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
             // The rows used below are those of the trigger, which the Setup tab has to be
             // showing.
             ASSERT_EQ(manager->get_nodes(-1), trigger);
             int group = -1;
             for (int r = 0; r < trigger->get_node_count(); ++r) {
                 group = std::string(trigger->get_node_name(r)) == "ctrl|state" ? r : group;
             }
             ASSERT_GE(group, 0);
             view->select_all_nodes(false);
             view->select_node(group, true);
             view->m_context_level = 0;
             const WEND_DATA_MNEMONICS_TABLE* table =
                 manager->get_session()->get_data_session()->get_mnemonics()->find_table(
                     state_table().toLocal8Bit().constData());
             ASSERT_NE(table, nullptr);
             QAction entry(QStringLiteral("RUN"));
             // The action carries the value behind the name, read from the session's own table,
             // while its text is the name.
             entry.setData(QString::fromLatin1(table->get_value("RUN")));
             ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_mnemonic", Q_ARG(QAction*, &entry)));
             // Back to the Data tab, because the checks after the command read the rows of the
             // signal list.
             show(DEMO_TAP);
         },
         AS_OPENED},
        {"ctrl|state shown as hexadecimal, unbound from its table", nullptr,
         [&] { show_state_as(QStringLiteral("Hexadecimal"), WEND_GTYPE_HEX); }, AS_OPENED},
        {"ctrl|state bound to its table again",
         [&] {
             // The name has to be noted before the group is unbound, as it cannot be asked for
             // afterwards.
             bound_table = state_table();
             show_state_as(QStringLiteral("Hexadecimal"), WEND_GTYPE_HEX);
         },
         [&] { show_state_as(bound_table, WEND_GTYPE_MNEMONIC); }, AS_OPENED},
    };
    for (const bool stored : {true, false}) {
        for (const COMMAND& command : commands) {
            const std::string when = std::string(stored ? "log_1, " : "the temporary log, ") + command.name;
            SCOPED_TRACE(when);
            open_demo_tap(stored);
            ASSERT_FALSE(HasFatalFailure());
            const std::set<std::string>& captured = at_capture;
            const std::vector<std::string> machine = members_of("ctrl|state");
            // Four registers, one for each digit of the values in the machine's table.
            ASSERT_EQ(machine.size(), 4u);
            const QByteArray opened = saved();  // the session now stands for the file it is saved to
            if (command.before) {
                command.before();
                QCoreApplication::processEvents();
                ASSERT_FALSE(HasFatalFailure());
            }
            // Taken after the step made first, so that Undo of the command is measured against
            // this state and not against the file as opened.
            const QByteArray before = saved();
            command.apply();
            QCoreApplication::processEvents();
            ASSERT_FALSE(HasFatalFailure());
            const QByteArray after = saved();
            if (!command.changes) {
                ASSERT_TRUE(after == before) << "the command changed the session at " << first_difference(after, before);
                // If the command had made an empty step, this Undo would take that back and the
                // session would still show the earlier step.
                manager->on_edit_undo();
                QCoreApplication::processEvents();
                const QByteArray now = saved();
                ASSERT_TRUE(now == opened) << "the first Undo did not take back the step before the command; the "
                                              "saved session parts at "
                                           << first_difference(now, opened);
                continue;
            }
            ASSERT_NE(after, before) << "the command changed nothing";
            // An empty vector stands for no order. It differs from the group's members, so the
            // state names are passed over.
            const std::vector<std::string> named_after = command.names_after == AS_OPENED ? machine
                                                         : command.names_after == AS_EDITED
                                                             ? members_of("ctrl|state")
                                                             : std::vector<std::string>();
            expect_rows_read_their_nodes(captured, named_after, "after the command");
            // The second Undo shows that Redo left a step that can be taken back again.
            for (const char* step : {"undone", "redone", "undone again"}) {
                const bool redo = std::string(step) == "redone";
                // Checked first, so that a missing step is reported as such and not as a
                // difference in the saved text.
                ASSERT_TRUE(redo ? manager->get_tx_instance()->is_redo_available()
                                 : manager->get_tx_instance()->is_undo_available())
                    << step;
                if (redo) {
                    manager->on_edit_redo();
                } else {
                    manager->on_edit_undo();
                }
                QCoreApplication::processEvents();
                const QByteArray now = saved();
                const QByteArray& want = redo ? after : before;
                ASSERT_TRUE(now == want) << step << ", the saved session parts at " << first_difference(now, want);
                // After an Undo the table is again the one made for the opening order. If a
                // register was moved first, the members differ from machine and the names are not
                // checked, which is right, since the table does not fit them then.
                expect_rows_read_their_nodes(captured, redo ? named_after : machine, step);
            }
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// A new session beside the design: Add State Machine Nodes taps the machine with its table,
// and a capture reads the design's states.
TEST_F(DemoEndToEnd, AStateMachineAddedInANewSessionReadsTheDesignsStates)
{
    frame = std::make_unique<KARV_FRAME_WND>();
    ASSERT_TRUE(frame->new_file());
    QCoreApplication::processEvents();
    manager = frame->get_tx_manager();
    // Mode 0 adds the nodes. There is no view yet to serve as the parent, as show() has not run.
    accept_ctrl_state_machine(0, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    // The machine alone would do for the states; the serial line is added as the trigger source.
    ASSERT_TRUE(manager->insert_node(QStringLiteral("uart_tx"), WEND_TAP_POST_FITTING));
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    int tx = -1;
    for (int r = 0; r < trigger->get_node_count(); ++r) {
        tx = std::string(trigger->get_node_name(r)) == "uart_tx" ? r : tx;
    }
    ASSERT_GE(tx, 0);
    // A new session has no clock, depth, trigger position or device, and the capture needs them.
    // The depth is the one read_data() insists on.
    ASSERT_TRUE(manager->get_signals()->set_clock("clk", true));
    ASSERT_TRUE(manager->get_signals()->set_sample_depth(1024));
    ASSERT_TRUE(trigger->set_trigger_position(WEND_TRIGGER_POSITION_CENTER));
    std::string hardware;
    JESP_ENVIRONMENT::DEVICE device_entry;
    // The cable and the device come from the simulated environment, so that the session names the
    // ones that are there.
    ASSERT_TRUE(JESP_ENVIRONMENT::get_selected_device(&hardware, &device_entry));
    ASSERT_TRUE(manager->get_session()->set_jtag_chain_name(hardware.c_str()));
    ASSERT_TRUE(manager->get_session()->set_jtag_device_name(device_entry.name.c_str()));
    // The same event capture_start() searches for, so the start it works out fits this capture.
    ASSERT_TRUE(trigger->set_node_trigger_condition(tx, 0, 6, false));  // falling edge
    // Sets the view and brings the Data tab up, both needed before the texts are read.
    show(0);
    read_data(0);
    expect_ctrl_state_reads_the_design();
}

TEST_F(DemoEndToEnd, CpuTapShowsTheAddressesTheCpuRanAndTheProgramsInstructions)
{
    open(QStringLiteral(DEMO_DIR "/demo.lmq"), CPU_TAP);
    read_data(CPU_TAP);

    // The plug-in's own decoding of a word at an address, asked directly with the value
    // put together here, most significant member first: valid, word, address.
    const int dis_row = row_of("cpu|Ulva II Disassembly");
    ASSERT_GE(dis_row, 0);
    const WEND_DATA_PLUGIN* record = manager->get_signals()->get_node_plugin(dis_row);
    ASSERT_NE(record, nullptr);
    // These vectors own the characters that the options point to, so they have to outlive the
    // decoder's opening.
    std::vector<std::string> names, values;
    for (int i = 0; i < record->get_internal_option_count(); ++i) {
        std::string name, value;
        ASSERT_TRUE(record->get_internal_option(i, &name, &value));
        names.push_back(name);
        values.push_back(value);
    }
    std::vector<PLUGIN_INTERNAL_OPTION> options;
    for (size_t i = 0; i < names.size(); ++i) {
        // Pointers are taken in a second loop, after both vectors have stopped growing: a
        // push_back could move the strings and leave earlier pointers dangling.
        options.push_back({&names[i][0], &values[i][0]});
    }
    KARV_PLUGIN_LIBRARY* plugin = KARV_TX_MANAGER::plugin_map.value(QStringLiteral("Ulva II"));
    ASSERT_NE(plugin, nullptr);
    void* decoder = nullptr;
    // The plug-in answers 0 for success. The handle it stores is handed back to
    // plugin_close_mnemonic_table() below.
    ASSERT_EQ(plugin->plugin_open_mnemonic_table(&decoder, "Ulva II Disassembly", options.data(), int(options.size())),
              0);
    auto decoded = [&](uint32_t address_word, uint32_t word) {
        // 47 digits: 1 for valid, 32 for the word and 14 for the address, the order in which the
        // plug-in reads the members of its bus.
        const QByteArray bus = (QStringLiteral("1") + bits_msb_first(word, 32) + bits_msb_first(address_word, PC_BITS))
                                   .toLatin1();
        char text[1024] = "";
        // The text is written into the buffer, whose size is passed along. It starts empty, so a
        // call that writes nothing is caught by the check for an empty instruction.
        EXPECT_EQ(plugin->plugin_get_display_mnemonic(decoder, text, sizeof text, bus.constData()), 0);
        return QString::fromLocal8Bit(text);
    };

    const std::vector<QString> pc = shown("cpu|Ulva II Inst Address");
    const std::vector<QString> dis = shown("cpu|Ulva II Disassembly");
    ASSERT_EQ(pc.size(), size_t(depth));
    ASSERT_EQ(dis.size(), size_t(depth));
    int executed = 0;
    for (int s = 0; s < depth; ++s) {
        const DEVICE_SAMPLE& d = device.at(start + size_t(s));
        SCOPED_TRACE("sample " + std::to_string(s));
        // Samples without an instruction have no address or word to compare, so both buses are
        // expected to say so.
        if (!d.valid) {
            EXPECT_EQ(pc[size_t(s)].toStdString(), "<empty>");
            EXPECT_EQ(dis[size_t(s)].toStdString(), "<empty>");
            continue;
        }
        ++executed;
        // The session names the program's ELF file: addresses read as its symbols.
        ASSERT_EQ(pc[size_t(s)].toStdString(), source.symbol_of(d.pc * 4));
        uint32_t word = 0;
        // The word is taken from the ELF file and not from the device, so that the text is checked
        // against the program itself.
        ASSERT_TRUE(program.word_at(d.pc * 4, &word)) << d.pc * 4;
        ASSERT_EQ(d.iw, word);
        const QString instruction = decoded(d.pc, word);
        ASSERT_FALSE(instruction.isEmpty());
        ASSERT_EQ(dis[size_t(s)].toStdString(), instruction.toStdString()) << "at 0x" << std::hex << d.pc * 4;
    }
    plugin->plugin_close_mnemonic_table(decoder);
    // Were almost every sample empty, the loop above would have compared very little.
    EXPECT_GT(executed, depth / 2);

    // The list file's legend names each entry once, every signal as the CSV names its column.
    const QString list = QDir(m_dir.path()).filePath(QStringLiteral("cpu_tap.txt"));
    ASSERT_TRUE(KARV_VIEW::write_list_file(view, list));
    QFile listed(list);
    ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
    std::vector<std::string> legend;
    // Reads the legend, which ends at the heading of the data table; an empty line array means the
    // end of the file.
    for (QByteArray line = listed.readLine(); !line.isEmpty() && !line.startsWith("Data Table:"); line = listed.readLine()) {
        const int equals = line.indexOf(" = ");
        if (equals > 0) {
            legend.push_back(line.mid(equals + 3).trimmed().toStdString());
        }
    }
    // A sorted copy serves twice: equal names become neighbours, and the CSV columns can be found
    // by binary search.
    std::vector<std::string> sorted = legend;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an entry twice";
    HEST_DATA_LOG_EXPORTER exporter;
    ASSERT_TRUE(exporter.create_vector_database(manager->get_data_log(), HEST_OUTPUT_CSV, 1000,
                                                manager->get_signals()->get_data_signal_set()));
    const QString csv = QDir(m_dir.path()).filePath(QStringLiteral("cpu_tap.csv"));
    ASSERT_TRUE(exporter.export_file(csv.toLocal8Bit().constData()));
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The first line of the CSV file names its columns.
    const QList<QByteArray> columns = exported.readLine().trimmed().split(',');
    ASSERT_GT(columns.size(), 16);
    int repeats = 0;
    // Column 0 does not name a signal, so the comparison begins at 1.
    for (int k = 1; k < columns.size(); ++k) {
        EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), columns[k].toStdString())) << columns[k].toStdString();
        // A bus shown a second time gets _2 before its index. Counting these makes sure that the
        // case of repeated names was really met.
        repeats += columns[k].contains("_2[") ? 1 : 0;
    }
    EXPECT_GT(repeats, 0) << "cpu_tap shows nodes twice";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Opened from another working folder, the example's capture (as stored, and read anew) reads
// as the program's source: every DIS text is the line of demo.s at its address.
TEST_F(DemoEndToEnd, CpuTapsDisassemblyIsTheProgramsSourceFromAnyWorkingFolder)
{
    // Tests the reader of demo.s before relying on it: an empty map or addresses that are off
    // would show up here first.
    ASSERT_GT(source.lines.size(), 20u);
    ASSERT_EQ(source.lines.at(0x10), "call read_sensor");
    // The session names its ELF file relative to its own folder. With the working folder
    // elsewhere, a lookup from there would find nothing and the labels would be missing. It is put
    // back when the test ends.
    WORKING_FOLDER elsewhere(m_dir.path());
    open(QStringLiteral(DEMO_DIR "/demo.lmq"), CPU_TAP);
    for (const char* capture : {"stored", "read anew"}) {
        SCOPED_TRACE(capture);
        if (std::string(capture) == "read anew") {
            read_data(CPU_TAP);
        } else {
            log = manager->get_session()->get_log_at(CPU_TAP);
            ASSERT_NE(log, nullptr);
            depth = log->get_data_sample_depth();
            start = device.capture_start(log->get_data_trigger_position(0));
        }
        const std::vector<QString> dis = shown("cpu|Ulva II Disassembly");
        ASSERT_EQ(dis.size(), size_t(depth));
        std::set<std::string> seen;
        for (int s = 0; s < depth; ++s) {
            const DEVICE_SAMPLE& d = device.at(start + size_t(s));
            SCOPED_TRACE("sample " + std::to_string(s));
            if (!d.valid) {
                ASSERT_EQ(dis[size_t(s)].toStdString(), "<empty>");
                continue;
            }
            // Checked before at(), so that a wrong address is reported and does not throw.
            ASSERT_EQ(source.lines.count(d.pc * 4), 1u) << "the CPU ran outside the program at " << d.pc * 4;
            ASSERT_EQ(dis[size_t(s)].toStdString(), source.lines.at(d.pc * 4));
            seen.insert(source.lines.at(d.pc * 4));
        }
        // A call, a plain branch and a conditional one, each with a label as its last operand,
        // have to occur in the capture; otherwise the comparison might not have covered symbols at
        // all.
        for (const char* line : {"call read_sensor", "br main_loop", "bne r3, r0, send_wait"}) {
            EXPECT_EQ(seen.count(line), 1u) << line;
        }
    }
    // This message would mean that the plug-in could not use one of its options, such as the ELF
    // file's name.
    for (const MSG_RECORD& record : seam.get_posted()) {
        EXPECT_NE(record.identifier, "WKARV_PLUGIN_OPTION_NOT_APPLIED") << record.text;
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Bus Bit Order is not offered on plug-in buses: their member order is what the plug-in
// reads. Chosen anyway on PC and DIS (with an ordinary bus beside them) it leaves them as they
// are, so their texts stay the plug-in's, also after save and reopen.
TEST_F(DemoEndToEnd, BusBitOrderLeavesPluginBusesAndTheirTextsAsTheyAre)
{
    open(QStringLiteral(DEMO_DIR "/demo.lmq"), CPU_TAP);
    read_data(CPU_TAP);
    const int pc = row_of("cpu|Ulva II Inst Address");
    const int dis = row_of("cpu|Ulva II Disassembly");
    // 356 is MSB first and 354 LSB first.
    QAction* msb_first = manager->get_action(static_cast<MALQ_ACTION_ENUM>(356));
    QAction* lsb_first = manager->get_action(static_cast<MALQ_ACTION_ENUM>(354));
    view->select_all_nodes(false);
    view->select_node(pc, true);
    view->select_node(dis, true);
    // Brings the enabled state of the actions up to date with the selection just made.
    view->on_update_edit_menu();
    EXPECT_FALSE(msb_first->isEnabled());
    EXPECT_FALSE(lsb_first->isEnabled());

    // Invoking the slot goes past the disabled menu entry, so this tests the command's own
    // refusal.
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_bus_order", Q_ARG(QAction*, msb_first)));
    QCoreApplication::processEvents();
    // Uses the rows found at the start for both calls, which works because the save and reopen
    // keep the order of the list.
    auto expect_source_texts = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int row : {pc, dis}) {
            bool lsb_to_msb = false;
            ASSERT_TRUE(manager->get_node_lsb_to_msb(row, &lsb_to_msb));
            EXPECT_TRUE(lsb_to_msb);
        }
        const std::vector<QString> texts = shown("cpu|Ulva II Disassembly");
        ASSERT_EQ(texts.size(), size_t(depth));
        for (int s = 0; s < depth; ++s) {
            const DEVICE_SAMPLE& d = device.at(start + size_t(s));
            ASSERT_EQ(texts[size_t(s)].toStdString(), d.valid ? source.lines.at(d.pc * 4) : "<empty>") << s;
        }
    };
    expect_source_texts("after the command");
    const QString saved = QDir(m_dir.path()).filePath(QStringLiteral("saved.lmq"));
    // The ELF file is copied to the same relative place beside the saved session, or the reopened
    // texts would show addresses. The folder has to exist first, since QFile::copy() does not
    // create it.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("sw")));
    ASSERT_TRUE(QFile::copy(QFile::decodeName(PROGRAM), QDir(m_dir.path()).filePath(QStringLiteral("sw/demo.elf"))));
    ASSERT_TRUE(manager->get_session()->save_session(saved.toLocal8Bit().constData()));
    const size_t captured_from = start;
    open(saved, CPU_TAP);
    log = manager->get_session()->get_log_at(CPU_TAP);
    ASSERT_NE(log, nullptr);
    start = captured_from;
    expect_source_texts("after save and reopen");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// A session whose ELF file is not beside it: the texts show addresses, and the user hears
// of it once in the Messages pane, without a box.
TEST_F(DemoEndToEnd, WithoutItsElfFileCpuTapShowsAddressesAndOneMessage)
{
    // Only the session is copied, so the relative name of the ELF file leads nowhere in the new
    // folder.
    const QString copy = QDir(m_dir.path()).filePath(QStringLiteral("demo.lmq"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_DIR "/demo.lmq"), copy));
    open(copy, CPU_TAP);
    read_data(CPU_TAP);
    const std::vector<QString> dis = shown("cpu|Ulva II Disassembly");
    ASSERT_EQ(dis.size(), size_t(depth));
    int calls = 0;
    for (int s = 0; s < depth; ++s) {
        const DEVICE_SAMPLE& d = device.at(start + size_t(s));
        if (d.valid) {
            ASSERT_EQ(dis[size_t(s)].toStdString(), source.without_symbols(d.pc * 4)) << "sample " << s;
            // Counts a call whose label had to be written as an address. Without one, the
            // comparison would not show that symbols are missing.
            calls += dis[size_t(s)] == QLatin1String("call 0x30") ? 1 : 0;
        }
    }
    EXPECT_GT(calls, 0);
    std::vector<std::string> posted;
    for (const MSG_RECORD& record : seam.get_posted()) {
        if (record.identifier == "WKARV_PLUGIN_OPTION_NOT_APPLIED") {
            posted.push_back(record.text);
        }
    }
    // One message for the whole capture, though many texts were made without the file.
    ASSERT_EQ(posted.size(), 1u);
    // The path named is the one beside the copied session, where the file was looked for.
    EXPECT_TRUE(suite_names_file(posted[0], QDir(m_dir.path()).filePath(QStringLiteral("sw/demo.elf")).toStdString()))
        << posted[0];
    EXPECT_TRUE(seam.get_prompted().empty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}
}  // namespace
