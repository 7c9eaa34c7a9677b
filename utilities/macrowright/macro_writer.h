#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "system_reader.h"

enum MacroFormat { FORMAT_H = 0, FORMAT_M4 = 1, FORMAT_SH = 2, FORMAT_MK = 3, FORMAT_PM = 4, FORMAT_C = 5 };

// Converts like a 32-bit strtoul with base 0: automatic base (0x hex, leading 0
// octal, else decimal), stops at the first unusable character, magnitudes above
// 0xFFFFFFFF clamp to 0xFFFFFFFF, and a leading minus negates in 32 bits.
uint32_t to_u32(const std::string& text);

// One macro line as it goes into the file, value normalising included.
std::string format_macro_line(const std::string& prefix, const std::string& name, const std::string& value,
                              int format);

struct MacroItem {
    Text prefix;
    std::string name;
    std::string value;
    int format;
};

// Writes the pieces of one macro file in one of the six formats.
class MacroWriter {
public:
    using Element = SystemReader::Element;

    MacroWriter(std::string program, std::string trel_name, const SystemReader& reader, int format);

    bool write_prologue(FILE* f, const std::string& guard, const std::string& name);
    bool write_epilogue(FILE* f, const std::string& guard);
    bool write_system_header(FILE* f);
    bool write_master_group_header(FILE* f, Element module, Element group);
    bool write_system_macros(FILE* f);
    bool write_module_macros(FILE* f, Element module, const Text& prefix);
    bool write_device_macros(FILE* f, Element group, const std::vector<std::string>& path);
    void write_address_macros(FILE* f, Element device, const std::string& prefix);
    std::vector<MacroItem> collect_macros(Element e, const Text& prefix) const;
    static void write_macro_line(FILE* f, const Text& prefix, const std::string& name, const std::string& value,
                                 int format);

private:
    bool uses_c_comments() const { return m_format == FORMAT_H || m_format == FORMAT_C; }
    void comment_start(FILE* f) const;
    void comment_line(FILE* f, const std::string& text) const;
    void comment_end(FILE* f) const;
    void section_title(FILE* f, const std::string& text) const;
    void write_item(FILE* f, const MacroItem& item) const;
    bool write_devices(FILE* f, Element group, const std::vector<std::string>& path,
                       std::vector<Element>& groups_on_path);

    std::string m_program;
    std::string m_trel_name;
    const SystemReader& m_reader;
    int m_format;
};
