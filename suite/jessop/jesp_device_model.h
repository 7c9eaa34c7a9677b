#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The example project the built-in environment's device runs (the build names it; a program built
// without it has none).
#ifndef JESSOP_EXAMPLE_PROJECT
#define JESSOP_EXAMPLE_PROJECT ""
#endif

class CRAN_NAMESPACE;

// What a simulated device runs: the compiled design (which nodes can be tapped) and, for the
// example design alone, the behaviour of its signals, sample by sample. Every signal is a
// value of up to 32 bits per sample; a tapped node of the example reads one bit of one
// signal. Of any other design the device computes nothing: it has no model of its run.
// Whether the project is the example design, known as is_modelled knows it (a renamed copy
// of the example is the example); false when it does not read.
bool jesp_is_example_design(const std::string& project);

class JESP_DEVICE_MODEL
{
public:
    enum SIGNAL
    {
        CLK, RESET_N, TRIG_OUT, LED, GPIO, UART_TX, UART_RX,
        CPU_IW, CPU_PC, CPU_VALID, CPU_PCB, CPU_ESTATUS,
        MEM_ADDR, MEM_WDATA, MEM_RDATA, MEM_WE, MEM_RE, MEM_ACK, MEM_BANK,
        UART_RX_SHIFT, UART_TX_SHIFT, UART_BAUD, UART_RX_READY, UART_TX_BUSY, UART_TX_STATE,
        UART_RX_FIFO0, UART_RX_FIFO1, UART_RX_FIFO2, UART_RX_FIFO3,
        CTRL_STATE, CTRL_GO, CTRL_DONE, TIMER_COUNT, TIMER_PRESCALE, TIMER_TICK,
        ZERO,
        SIGNAL_COUNT
    };
    // Where a node's samples come from: one bit of a signal, or nothing (not tapped, or a
    // design the device has no model of).
    struct SOURCE
    {
        enum KIND { NONE, SIGNAL_BIT };
        KIND kind = NONE;
        int signal = ZERO;
        int bit = 0;
        bool operator==(const SOURCE& o) const { return kind == o.kind && signal == o.signal && bit == o.bit; }
    };

    // Samples the CPU is held in reset after the start.
    static constexpr int RESET_SAMPLES = 4;
    // Samples per bit of the serial line.
    static constexpr int BAUD_SAMPLES = 4;
    // Byte addresses of the program's output words.
    static constexpr uint32_t COUNTER_ADDRESS = 0x810;
    static constexpr uint32_t TX_DATA_ADDRESS = 0x814;

    // Reads the design project (and its compiled views) and the CPU's program (an ELF file;
    // empty: the project folder's "sw/demo.elf" when there is one). Models are shared per
    // pair of paths. Null with the reason when either cannot be read.
    static std::shared_ptr<const JESP_DEVICE_MODEL> load(const std::string& project, const std::string& program,
                                                         std::string* error);

    ~JESP_DEVICE_MODEL();

    // The design's name (JESP_ENVIRONMENT::design_name).
    const std::string& get_design_name() const { return m_name; }
    // Whether the device has a model of the design's run: true for the example design alone,
    // known by its identity (top entity and the tappable nodes of each view, as the design
    // reader gives them, the same as the example project's), never by one node's name.
    bool is_modelled() const { return m_modelled; }

    // Whether the design has a tappable node of that name in the view of the tap mode
    // (post_fitting, else pre-synthesis; the other one for a design with one view).
    bool is_tapped(const std::string& node_name, bool post_fitting) const;
    // The source of a node row's samples: none when the node is not tapped or the device has
    // no model of the design.
    SOURCE source_of(const std::string& node_name, bool post_fitting) const;

    // Steps the design one sample at a time from sample 0.
    class RUN
    {
    public:
        explicit RUN(const JESP_DEVICE_MODEL& model);
        // Values of the sample about to be stepped past.
        int64_t sample() const { return m_sample; }
        const uint32_t* values() const { return m_values; }
        // The bit a source gives at the current sample.
        bool bit(const SOURCE& source) const;
        // Moves to the next sample.
        void step();

    private:
        void compute();
        void execute(uint32_t iw);
        uint32_t load_word(uint32_t address) const;
        void store_word(uint32_t address, uint32_t value);

        const JESP_DEVICE_MODEL& m_model;
        std::vector<uint8_t> m_memory;
        int64_t m_sample = 0;
        uint32_t m_values[SIGNAL_COUNT] = {};
        uint32_t m_regs[32] = {};
        uint32_t m_pc = 0;
        bool m_bubble = false;
        // The memory access of the current instruction, shown on the memory bus.
        bool m_read = false, m_write = false;
        uint32_t m_address = 0, m_data = 0;
        uint32_t m_led = 0;
        // Serial line: the byte being sent, the next one, and the sample the frame began.
        bool m_busy = false, m_pending = false;
        uint32_t m_byte = 0, m_next_byte = 0, m_received = 0;
        // The bytes received, the latest first.
        uint32_t m_fifo[4] = {};
        int64_t m_frame_start = 0;
        uint32_t m_previous_tx = 1;
    };

    // The program as loaded (64 KiB, little-endian), for checks.
    const std::vector<uint8_t>& get_memory_image() const { return m_memory; }
    uint32_t get_entry_point() const { return m_entry; }

private:
    JESP_DEVICE_MODEL() = default;

    std::shared_ptr<CRAN_NAMESPACE> m_views[2]; // pre-synthesis, post-fitting
    std::string m_top;
    std::string m_name;
    bool m_modelled = false;
    std::vector<uint8_t> m_memory;
    uint32_t m_entry = 0;
};
