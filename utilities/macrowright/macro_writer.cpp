/*
 * Turns what a SystemReader knows about a system into the text of a macro file, in the format
 * fixed when the writer is built. The caller writes the pieces in file order: prologue, header
 * comment, system macros, module macros, device macros, epilogue. Macro lines go through
 * format_macro_line, which normalises the value and applies the syntax of the format. Device
 * macros are written by a recursive walk that follows bridges into further master groups and
 * lengthens the macro prefix on the way. Stream errors aren't checked here, so the caller has to
 * test the stream before it relies on the file.
 */
#include "macro_writer.h"

#include "fio_quote.h"

#include <cctype>
#include <cstdarg>

namespace {

std::string strfmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Formats in two passes: the first vsnprintf only measures, the second writes into a string of
// that size. The first pass uses up ap, hence the copy for the second. A formatting error or an
// empty result gives an empty string.
std::string strfmt(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The extra byte in the size is for the terminating null, which lands on the string's own
    // terminator.
    if (n > 0)
        std::vsnprintf(&out[0], out.size() + 1, fmt, ap2);
    va_end(ap2);
    return out;
}

// Changes ASCII letters only, so macro names don't depend on the locale.
std::string upper(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than any base in use, so the digit loop in to_u32 stops at such a character.
    return 99;
}

bool ends_with(const std::string& s, const char* tail)
{
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Digits followed by one "u" that ends the text, e.g. 100u.
bool is_unsigned_literal(const std::string& v)
{
    // A lone "u" has no digits and is not a literal.
    if (v.size() < 2 || v.back() != 'u')
        return false;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(v[i])))
            return false;
    }
    return true;
}

// Prints values up to 0x7fffffff in decimal and larger ones in hex: 100 gives 100, 4294967295
// gives 0xffffffff.
std::string signed_or_hex(uint32_t u)
{
    int32_t s = static_cast<int32_t>(u);
    return s < 0 ? strfmt("0x%x", u) : strfmt("%d", s);
}

} // namespace

// Text without a usable digit, the empty string included, gives 0. The callers use this for
// missing attributes.
uint32_t to_u32(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '0') {
        // The prefix counts as hex only when a hex digit follows it. "0x" alone, or "0xg", is read
        // as octal 0 and stops at the x.
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && digit_value(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        } else {
            // The leading 0 stays in place and is consumed as a digit: "010" gives 8, and "08"
            // gives 0 because 8 is no octal digit.
            base = 8;
        }
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && digit_value(text[i]) < base; ++i) {
        // This can't overflow 64 bits, as magnitude is at most 0xFFFFFFFF before the step and the
        // base at most 16.
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit_value(text[i]));
        if (magnitude > 0xFFFFFFFFull) {
            overflow = true;
            magnitude = 0xFFFFFFFFull;  // keep consuming digits without growing
        }
    }
    // The clamp comes before the sign, so a number that is too large gives 0xFFFFFFFF with or
    // without a minus.
    if (overflow)
        return 0xFFFFFFFFu;
    uint32_t result = static_cast<uint32_t>(magnitude);
    // Unsigned subtraction wraps, so "-1" gives 0xFFFFFFFF.
    return negative ? static_cast<uint32_t>(0u - result) : result;
}

// Normalises the value first, then puts it into the syntax of the format. The result includes the
// line end; values other than addresses and unsigned literals pass through unchanged.
std::string format_macro_line(const std::string& prefix, const std::string& name, const std::string& value,
                              int format)
{
    std::string v = value;
    // An address is shown in hex: BOOT_ADDR with 4096 or 4096u becomes 0x1000. The size test
    // leaves out a macro named just "_ADDR". The result never ends in "u", so the next step leaves
    // it alone.
    if (name.size() > 5 && ends_with(name, "_ADDR"))
        v = strfmt("0x%x", to_u32(value));
    // Drops the suffix, which is C syntax: 100u becomes 100. The digits go through to_u32, so a
    // leading 0 still means octal and 010u becomes 8.
    if (is_unsigned_literal(v))
        v = signed_or_hex(to_u32(v.substr(0, v.size() - 1)));

    switch (format) {
    case FORMAT_H:
        return strfmt("#define %s%s %s\n", prefix.c_str(), name.c_str(), v.c_str());
    case FORMAT_M4:
        return strfmt("m4_define(%s%s, %s)\n", prefix.c_str(), name.c_str(), v.c_str());
    case FORMAT_SH:
        return strfmt("%s%s=%s\n", prefix.c_str(), name.c_str(), v.c_str());
    case FORMAT_MK:
        return strfmt("%s%s := %s\n", prefix.c_str(), name.c_str(), v.c_str());
    // An empty value becomes undef. Values that are already quoted, or start with 0 such as
    // 0x1000, stay bare; everything else is quoted, so 100 becomes "100".
    case FORMAT_PM: {
        std::string pv;
        if (v.empty())
            pv = "undef";
        else if (v[0] == '"' || v[0] == '\'' || v[0] == '0')
            pv = v;
        else
            pv = "\"" + v + "\"";
        return strfmt("$macros{%s%s} = %s;\n", prefix.c_str(), name.c_str(), pv.c_str());
    }
    // The entries are name and value strings for a property list. The prefix is left out here, and
    // a value that brings its own double quotes isn't quoted again.
    case FORMAT_C:
        if (!v.empty() && v[0] == '"')
            return strfmt("        {\"%s\", %s},\n", name.c_str(), v.c_str());
        return strfmt("        {\"%s\", \"%s\"},\n", name.c_str(), v.c_str());
    // An unknown format gives an empty string, so no line is written for it.
    default:
        return std::string();
    }
}

// The reader is kept by reference and must outlive the writer.
MacroWriter::MacroWriter(std::string program, std::string trel_name, const SystemReader& reader, int format)
    : m_program(std::move(program)), m_trel_name(std::move(trel_name)), m_reader(reader), m_format(format)
{
}

void MacroWriter::comment_start(FILE* f) const
{
    if (uses_c_comments())
        std::fputs("/*\n", f);
}

void MacroWriter::comment_line(FILE* f, const std::string& text) const
{
    // The text is passed as an argument and not as the format, so a percent sign in a name is
    // printed as it stands.
    std::fprintf(f, uses_c_comments() ? " * %s\n" : "# %s\n", text.c_str());
}

void MacroWriter::comment_end(FILE* f) const
{
    if (uses_c_comments())
        std::fputs(" */\n", f);
}

void MacroWriter::section_title(FILE* f, const std::string& text) const
{
    std::fprintf(f, uses_c_comments() ? "/* %s */\n" : "# %s\n", text.c_str());
}

void MacroWriter::write_macro_line(FILE* f, const Text& prefix, const std::string& name, const std::string& value,
                                   int format)
{
    std::fputs(format_macro_line(prefix.value_or(""), name, value, format).c_str(), f);
}

void MacroWriter::write_item(FILE* f, const MacroItem& item) const
{
    write_macro_line(f, item.prefix, item.name, item.value, item.format);
}

// Must come first in the file. The guard is used only by FORMAT_H and the name only by FORMAT_PM,
// where it becomes the package name; the other formats ignore both.
bool MacroWriter::write_prologue(FILE* f, const std::string& guard, const std::string& name)
{
    if (m_format == FORMAT_H)
        std::fprintf(f, "#ifndef %s\n#define %s\n\n", guard.c_str(), guard.c_str());
    comment_start(f);
    comment_line(f, strfmt("This file was automatically generated by the %s utility.", m_program.c_str()));
    comment_line(f, "");
    comment_line(f, strfmt("Created from TREL Builder system '%s' in", m_reader.get_system_name().c_str()));
    comment_line(f, strfmt("file '%s'.", m_trel_name.c_str()));
    comment_end(f);
    std::fputs("\n", f);
    if (m_format == FORMAT_PM) {
        std::fprintf(f, "package %s;\n\n", name.c_str());
        std::fputs("use strict;\n", f);
        std::fputs("require Exporter;\n\n", f);
        std::fputs("our %macros;\n\n", f);
        std::fputs("our @ISA    = qw(Exporter);\n", f);
        std::fputs("our @EXPORT = qw(%macros);\n\n", f);
    }
    if (m_format == FORMAT_C)
        std::fputs("#include \"fyra_system.h\"\n\n", f);
    return true;
}

// Must come last, with the guard that was given to write_prologue, as FORMAT_H repeats it after
// #endif.
bool MacroWriter::write_epilogue(FILE* f, const std::string& guard)
{
    switch (m_format) {
    case FORMAT_H:
        std::fprintf(f, "\n#endif /* %s */\n", guard.c_str());
        break;
    case FORMAT_SH:
        std::fputs("\nreturn 0\n", f);
        break;
    case FORMAT_PM:
        // Perl's require expects a file to end with a true value.
        std::fputs("\n1;\n", f);
        break;
    case FORMAT_C:
        std::fputs("    return 0;\n}\n", f);
        break;
    default:
        break;
    }
    return true;
}

bool MacroWriter::write_system_header(FILE* f)
{
    comment_start(f);
    comment_line(f, "This file contains macros for all modules with masters in the system and");
    comment_line(f, "all the devices connected to those masters.");
    comment_line(f, "Macro names have unique prefixes to prevent duplicate names.");
    comment_end(f);
    std::fputs("\n", f);
    // Opens a function whose body the module and device blocks fill; write_epilogue writes its
    // return and closing brace.
    if (m_format == FORMAT_C)
        std::fprintf(f, "int fyra_create_%s(FyraSystem *fyra) {\n", m_reader.get_system_name().c_str());
    return true;
}

bool MacroWriter::write_master_group_header(FILE* f, Element module, Element group)
{
    const Text module_name = m_reader.get_name(module);
    const Text desc = m_reader.get_master_group_desc(group);
    const std::vector<Text> masters = m_reader.get_master_names(group);
    const bool several = masters.size() >= 2;

    comment_start(f);
    comment_line(f, strfmt("This file contains macros for module '%s' and devices", text_or_empty(module_name)));
    comment_line(f, strfmt("connected to the following master%s:", several ? "s" : ""));
    for (const Text& m : masters)
        comment_line(f, strfmt("  %s", text_or_empty(m)));
    // The group is named only when its description differs from the module name, as the line would
    // otherwise add nothing.
    if (!text_equals(desc, module_name)) {
        comment_line(f, strfmt("%s belong to master group '%s'", several ? "These masters" : "This master",
                               text_or_empty(desc)));
    }
    comment_line(f, "");
    comment_line(f, "Do not include this header file and another header file created for a");
    comment_line(f, "different module or master group at the same time.");
    comment_line(f, "Doing so may result in duplicate macro names.");
    comment_line(f, "Instead, use the system header file which has macros with unique names.");
    comment_end(f);
    std::fputs("\n", f);
    return true;
}

// Gathers the macros of one element without writing, so that a caller can drop the whole section
// when there are none. Both assignment groups keep the reader's order, with the memory ones last:
// SIZE in that group becomes MEMORY_INFO_SIZE.
std::vector<MacroItem> MacroWriter::collect_macros(Element e, const Text& prefix) const
{
    std::vector<MacroItem> items;
    for (const SystemReader::Assignment& a : m_reader.get_assignments(e, "fwkit.CMacro."))
        items.push_back({prefix, a.name, a.value, m_format});
    for (const SystemReader::Assignment& a : m_reader.get_assignments(e, "fwkit.memoryInfo."))
        items.push_back({prefix, "MEMORY_INFO_" + a.name, a.value, m_format});
    return items;
}

bool MacroWriter::write_system_macros(FILE* f)
{
    const std::vector<MacroItem> items = collect_macros(m_reader.system_element(), Text{});
    // No macros means no title and no blank line either; that is not a failure.
    if (items.empty())
        return true;
    section_title(f, "System macros");
    for (const MacroItem& item : items)
        write_item(f, item);
    std::fputs("\n", f);
    return true;
}

// Writes the section of one module that has masters. An absent prefix and an empty one differ:
// only an absent one leaves out the COMPONENT_ lines and announces macros without a prefix.
bool MacroWriter::write_module_macros(FILE* f, Element module, const Text& prefix)
{
    const std::vector<MacroItem> items = collect_macros(module, prefix);
    // Such a module gets no section at all, so its COMPONENT_ lines are missing too.
    if (items.empty())
        return true;
    const Text name = m_reader.get_name(module);
    const Text class_name = m_reader.get_class_name(module);

    comment_start(f);
    comment_line(f, strfmt("Macros for module '%s', class '%s'.", text_or_empty(name), text_or_empty(class_name)));
    if (prefix) {
        comment_line(f, strfmt("The macros are prefixed with '%s'.", prefix->c_str()));
        comment_line(f, "The prefix comes from the module name.");
    } else {
        comment_line(f, "The macros have no prefix.");
    }
    comment_end(f);
    if (m_format == FORMAT_C)
        std::fputs("    {\n    FyraPropertyList property_lst = {\n", f);
    if (prefix) {
        write_macro_line(f, prefix, "COMPONENT_TYPE", class_name.value_or(""), m_format);
        write_macro_line(f, prefix, "COMPONENT_NAME", name.value_or(""), m_format);
    }
    for (const MacroItem& item : items)
        write_item(f, item);
    // NULL ends the property list; the rest closes the block opened above after handing the list
    // over.
    if (m_format == FORMAT_C)
        std::fputs("        NULL\n    };\n\n    add_master_module(fyra, property_lst);\n\n    }\n", f);
    std::fputs("\n", f);
    return true;
}

bool MacroWriter::write_device_macros(FILE* f, Element group, const std::vector<std::string>& path)
{
    // The starting group counts as being on the path, so a bridge that leads straight back to it
    // is skipped.
    std::vector<Element> groups_on_path{group};
    return write_devices(f, group, path, groups_on_path);
}

// groups_on_path holds the master groups from the starting one down to this
// one; a bridge leading back to any of them is not followed again.
bool MacroWriter::write_devices(FILE* f, Element group, const std::vector<std::string>& path,
                                std::vector<Element>& groups_on_path)
{
    // Depth first: each device is written, then everything reachable through its bridges, then the
    // next device.
    for (Element device : m_reader.get_connected_devices(group)) {
        const Text module_name = m_reader.get_module_name(device);
        const Text slave_desc = m_reader.get_slave_desc(device);
        Element module = m_reader.find_module(module_name);
        if (!module) {
            std::fprintf(stderr, "%s: Can't find module %s associated with device %s\n", m_program.c_str(),
                         fio_quoted_value(text_or_empty(module_name), "'").c_str(),
                         fio_quoted_value(text_or_empty(slave_desc), "'").c_str());
            // The false travels up through all levels of the recursion and ends the walk, leaving
            // the file incomplete; the caller must then discard it.
            return false;
        }
        // Joins the path and the slave descriptor in upper case: path {"cpu"} with device "uart"
        // gives CPU_UART_, an empty path gives UART_.
        std::string prefix;
        for (const std::string& p : path)
            prefix += p + "_";
        prefix += slave_desc.value_or("") + "_";
        prefix = upper(prefix);

        const Text class_name = m_reader.get_class_name(module);
        comment_start(f);
        comment_line(f, strfmt("Macros for device '%s', class '%s'", text_or_empty(slave_desc),
                               text_or_empty(class_name)));
        if (path.size() == 1) {
            comment_line(f, strfmt("Path to the device is from the master group '%s'.", path[0].c_str()));
        } else if (path.size() > 1) {
            comment_line(f, "Path to the device is from the following master groups (in order):");
            for (const std::string& p : path)
                comment_line(f, strfmt("  %s", p.c_str()));
        }
        comment_line(f, strfmt("The macros are prefixed with '%s'.", prefix.c_str()));
        if (path.empty())
            comment_line(f, "The prefix is the slave descriptor.");
        else if (path.size() == 1)
            comment_line(f, "The prefix is the master group descriptor and the slave descriptor.");
        else
            comment_line(f, "The prefix is the master group descriptor path and the slave descriptor.");
        comment_end(f);

        if (m_format == FORMAT_C)
            std::fputs("    {\n    FyraPropertyList property_lst = {\n", f);
        write_macro_line(f, prefix, "COMPONENT_TYPE", class_name.value_or(""), m_format);
        write_macro_line(f, prefix, "COMPONENT_NAME", m_reader.get_name(module).value_or(""), m_format);
        write_address_macros(f, device, prefix);
        for (const MacroItem& item : collect_macros(module, prefix))
            write_item(f, item);

        if (m_format == FORMAT_C) {
            // Close this device's block before the devices behind it, so that
            // the blocks follow one another instead of nesting.
            std::fputs("        NULL\n    };\n\n    FyraStringList master_lst = {", f);
            // The groups are listed from the starting one inwards, and the NULL written below ends
            // the list, also when the path is empty.
            for (const std::string& p : path)
                std::fprintf(f, "\"%s\", ", p.c_str());
            std::fputs("NULL };\n\n    add_slave_interface(fyra, property_lst, master_lst);\n\n    }\n", f);
        } else {
            std::fputs("\n", f);
        }

        for (Element bridged : m_reader.get_bridged_master_groups(module, device)) {
            bool on_path = false;
            // Only the current path is compared, not every group visited so far. A group that can
            // be reached over two different bridges is therefore written once for each, under the
            // prefix of that path.
            for (Element g : groups_on_path)
                on_path = on_path || g == bridged;
            if (on_path)
                continue;
            // A copy, so that the next bridge and the next device still see the path of this
            // level.
            std::vector<std::string> sub_path = path;
            sub_path.push_back(m_reader.get_master_group_desc(bridged).value_or(""));
            groups_on_path.push_back(bridged);
            const bool ok = write_devices(f, bridged, sub_path, groups_on_path);
            // Popped before the result is looked at, so each push is matched on success and on
            // failure.
            groups_on_path.pop_back();
            if (!ok)
                return false;
        }
    }
    return true;
}

// Writes the address range of a device. END is the last address inside it: base 0x1000 and span 32
// give SPAN 32 and END 0x101f. The arithmetic wraps in 32 bits, so a missing or zero span puts END
// one below the base, and at 0xffffffff for base 0.
void MacroWriter::write_address_macros(FILE* f, Element device, const std::string& prefix)
{
    const uint32_t base = to_u32(m_reader.get_base_address(device).value_or(""));
    const uint32_t span = to_u32(m_reader.get_span(device).value_or(""));
    const uint32_t end = base + span - 1u;
    write_macro_line(f, prefix, "BASE", strfmt("0x%x", base), m_format);
    write_macro_line(f, prefix, "SPAN", signed_or_hex(span), m_format);
    write_macro_line(f, prefix, "END", strfmt("0x%x", end), m_format);
    // A device without an interrupt gets no IRQ line at all.
    if (m_reader.has_irq(device))
        write_macro_line(f, prefix, "IRQ", m_reader.get_irq_number(device).value_or(""), m_format);
}
