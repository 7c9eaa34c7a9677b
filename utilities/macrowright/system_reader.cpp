/*
 * Loads a system description into an XML tree and answers queries over it. The constructor reads
 * and parses the file and fixes the system element; module queries start from there, and their
 * results are passed on to reach master groups, connected devices and slaves. Something merely
 * missing usually comes back as null, empty or absent, while data that breaks the expected shape
 * prints a message and throws. Returned elements point into the tree the reader owns, so they must
 * not outlive it.
 */
#include "system_reader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "exit_request.h"
#include "fio.h"
#include "fio_quote.h"

namespace {
// Joined to keys by plain concatenation, so the trailing dot is needed.
const char* const kConfigPrefix = "fwkit.configuration.";
// Far more than any system description; a larger file is not one.
constexpr size_t kMaxSystemFileBytes = size_t(64) << 20;
}

// Whitespace collapsing trims the ends of text and shrinks inner runs to one space, so the exact
// comparisons below are not upset by indentation in the file. A throw from here means no reader
// exists, so the other methods can rely on a system element being set.
SystemReader::SystemReader(std::string program, const std::string& path)
    : m_program(std::move(program)), m_doc(true, tinyxml2::COLLAPSE_WHITESPACE)
{
    // Read whole before parsing, so a pipe, a device or an oversized file is refused first.
    std::string text, reason;
    const bool read = fio_read_regular_file(path, kMaxSystemFileBytes, &text, &reason);
    if (read && text.size() > kMaxSystemFileBytes)
        reason = FIO_TOO_LARGE;
    // A path that does not exist gets only the general message below; other causes are printed
    // first as an extra line.
    if (!reason.empty() && (reason != FIO_CANNOT_BE_READ || FIO_FILE_SYSTEM::exists(path.c_str())))
        std::fprintf(stderr, "%s: %s %s\n", m_program.c_str(), fio_quoted_file(path).c_str(), reason.c_str());
    // An empty file leaves no reason but still ends here, because tinyxml2 reports an empty
    // document as an error.
    if (!reason.empty() || m_doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        std::fprintf(stderr, "%s: Failed to load *.swinfo file %s\n", m_program.c_str(),
                     fio_quoted_file(path).c_str());
        throw ExitRequest{1};
    }
    m_system = find_system_element(&m_doc);
    if (!m_system) {
        std::fprintf(stderr, "%s: Can't find top-level TREL Builder system in %s\n", m_program.c_str(),
                     fio_quoted_file(path, "'").c_str());
        std::fprintf(stderr, "%s: Are you sure you provided a *.swinfo file?\n", m_program.c_str());
        throw ExitRequest{1};
    }
    // An empty name element holds no text node, so it counts as missing too.
    Text name = get_name(m_system);
    if (!name) {
        std::fprintf(stderr, "%s: Can't find TREL Builder system name in %s\n", m_program.c_str(),
                     fio_quoted_file(path, "'").c_str());
        throw ExitRequest{1};
    }
    m_system_name = *name;
}

// Depth-first, document order. tinyxml2 refuses documents nested deeper than
// its element limit, which bounds the recursion.
SystemReader::Element SystemReader::find_system_element(const tinyxml2::XMLNode* node)
{
    if (!node)
        return nullptr;
    // The document node itself is not an element, so the search passes on to its children. The
    // name match is case-sensitive, and an outer match hides one nested inside it.
    if (const tinyxml2::XMLElement* e = node->ToElement(); e && std::strcmp(e->Name(), "TrelSystem") == 0)
        return e;
    for (const tinyxml2::XMLNode* c = node->FirstChild(); c; c = c->NextSibling()) {
        if (Element found = find_system_element(c))
            return found;
    }
    return nullptr;
}

std::vector<SystemReader::Element> SystemReader::children(Element e, const char* name)
{
    std::vector<Element> out;
    // Accepting null lets a failed lookup be passed straight on; the result is then an empty list.
    if (!e)
        return out;
    for (Element c = e->FirstChildElement(name); c; c = c->NextSiblingElement(name))
        out.push_back(c);
    return out;
}

std::vector<SystemReader::Element> SystemReader::get_modules() const { return children(m_system, "module"); }

std::vector<SystemReader::Element> SystemReader::get_master_groups(Element module) const
{
    return children(module, "masterGroup");
}

std::vector<SystemReader::Element> SystemReader::get_connected_devices(Element group) const
{
    return children(group, "connectedDevice");
}

std::vector<Text> SystemReader::get_master_names(Element group) const
{
    std::vector<Text> out;
    // An empty masterName element still adds an absent entry, which later matches no master.
    for (Element m : children(group, "masterName"))
        out.push_back(get_single_text(m));
    return out;
}

std::vector<SystemReader::Element> SystemReader::get_slaves(Element device) const { return children(device, "slave"); }

std::vector<SystemReader::Element> SystemReader::get_cpu_modules() const
{
    std::vector<Element> out;
    for (Element m : get_modules()) {
        // Tests only that a value is present, not what it says. An assignment without value text
        // does not make the module a CPU module.
        if (get_assignment_value(m, "cpuArchitecture", kConfigPrefix))
            out.push_back(m);
    }
    return out;
}

std::vector<SystemReader::Element> SystemReader::get_master_modules() const
{
    std::vector<Element> out;
    for (Element m : get_modules()) {
        if (find_child_element(m, "masterGroup"))
            out.push_back(m);
    }
    return out;
}

SystemReader::Element SystemReader::find_module(const Text& name) const
{
    for (Element m : get_modules()) {
        // An absent name finds nothing, not even a module that has no name itself.
        if (text_equals(get_name(m), name))
            return m;
    }
    return nullptr;
}

SystemReader::Element SystemReader::find_master_group_of_master(Element module, const std::string& master) const
{
    for (Element g : get_master_groups(module)) {
        for (const Text& n : get_master_names(g)) {
            if (text_equals(n, master))
                return g;
        }
    }
    return nullptr;
}

// Collects the groups of this module whose masters are listed by the device's slaves, in order of
// first mention. A listed master that belongs to no group of the module ends the run instead of
// being skipped.
std::vector<SystemReader::Element> SystemReader::get_bridged_master_groups(Element module, Element device) const
{
    std::vector<Element> out;
    for (Element slave : get_slaves(device)) {
        Text masters = get_assignment_value(slave, "affectsTransactionsOnMasters", kConfigPrefix);
        if (!masters)
            continue;
        const std::string& list = *masters;
        size_t pos = 0;
        // Splits the list at whitespace. For "m0 m1", the first pass takes 0 to 2 and the second
        // starts at 3, finds no further blank and takes the rest up to 5, which ends the loop.
        while (pos < list.size()) {
            size_t start = list.find_first_not_of(" \t\r\n", pos);
            if (start == std::string::npos)
                break;
            size_t end = list.find_first_of(" \t\r\n", start);
            if (end == std::string::npos)
                end = list.size();
            std::string master = list.substr(start, end - start);
            pos = end;
            Element g = find_master_group_of_master(module, master);
            if (!g) {
                std::fprintf(stderr, "%s: Can't find associated master group for master %s of module %s\n",
                             m_program.c_str(), fio_quoted_value(master, "'").c_str(),
                             fio_quoted_value(text_or_empty(get_name(module)), "'").c_str());
                throw ExitRequest{1};
            }
            bool known = false;
            // Elements are compared by address, so two masters of the same group add it once, even
            // when different slaves list them.
            for (Element o : out)
                known = known || o == g;
            if (!known)
                out.push_back(g);
        }
    }
    return out;
}

// Only the exact text "true" counts; a missing hasIrq element or "1" gives false.
bool SystemReader::has_irq(Element device) const { return text_equals(get_child_text(device, "hasIrq"), "true"); }

SystemReader::Element SystemReader::find_child_element(Element e, const char* name)
{
    return e ? e->FirstChildElement(name) : nullptr;
}

Text SystemReader::get_child_text(Element e, const char* name) const
{
    Element c = find_child_element(e, name);
    return c ? get_single_text(c) : Text{};
}

Text SystemReader::get_single_text(Element e) const
{
    Text out;
    if (!e)
        return out;
    for (const tinyxml2::XMLNode* c = e->FirstChild(); c; c = c->NextSibling()) {
        const tinyxml2::XMLText* t = c->ToText();
        // Child elements and comments are passed over, but text on both sides of one makes two
        // text nodes and so triggers the error below.
        if (!t)
            continue;
        if (out) {
            // The parent of the root element is the document, which has no element name, so an
            // empty name is printed.
            const tinyxml2::XMLNode* parent = e->Parent();
            const char* parent_name = parent && parent->ToElement() ? parent->Value() : "";
            std::fprintf(stderr, "%s: node %s under parent %s has multiple text values and only one expected\n",
                         m_program.c_str(), fio_quoted_value(e->Name(), "'").c_str(),
                         fio_quoted_value(parent_name, "'").c_str());
            throw ExitRequest{1};
        }
        out = std::string(t->Value() ? t->Value() : "");
    }
    return out;
}

// The result is never absent, so callers may dereference it unchecked.
Text SystemReader::assignment_name(Element assignment, Element owner) const
{
    Text name = get_name(assignment);
    if (!name) {
        std::fprintf(stderr, "%s: Can't find name for assignment under node %s\n", m_program.c_str(),
                     fio_quoted_value(owner->Name(), "'").c_str());
        throw ExitRequest{1};
    }
    return name;
}

Text SystemReader::get_assignment_value(Element e, const std::string& key, const std::string& prefix) const
{
    const std::string full = prefix + key;
    for (Element a : children(e, "assignment")) {
        // The first match wins and later duplicates are not looked at. A missing assignment and
        // one without a value both come back as absent.
        if (*assignment_name(a, e) == full)
            return get_child_text(a, "value");
    }
    return {};
}

std::vector<SystemReader::Assignment> SystemReader::get_assignments(Element e, const std::string& prefix) const
{
    std::vector<Assignment> out;
    for (Element a : children(e, "assignment")) {
        std::string name = *assignment_name(a, e);
        // With prefix "a.b.", the name "a.b.c" is kept as "c". An empty prefix keeps all
        // assignments under their full names, and duplicates stay in document order.
        if (name.compare(0, prefix.size(), prefix) == 0)
            out.push_back({name.substr(prefix.size()), get_child_text(a, "value").value_or("")});
    }
    return out;
}
