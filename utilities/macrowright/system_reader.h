/*
 * Declares the reader that turns a system description into elements and optional texts.
 * Construction does all the loading, after which the queries are const and only walk the tree.
 * Elements are plain pointers into the document held by the reader, and are valid only as long as
 * it lives.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <tinyxml2.h>

// An element text that may be absent. Absent never equals anything and
// prints as the empty text.
using Text = std::optional<std::string>;

// Two absent texts are unequal as well, so an unnamed element never matches an unnamed request.
inline bool text_equals(const Text& a, const Text& b) { return a && b && *a == *b; }
// The pointer refers to the storage of the argument; with a temporary it is good only until the
// end of the full expression.
inline const char* text_or_empty(const Text& t) { return t ? t->c_str() : ""; }

// Read access to a system description (.swinfo XML). Structural errors print
// a message on stderr and throw ExitRequest{1}.
class SystemReader {
public:
    using Element = const tinyxml2::XMLElement*;

    // Owns copies of its strings, unlike Element, so it may outlive the reader.
    struct Assignment {
        std::string name;   // the part after the prefix
        std::string value;  // empty when the assignment has no value
    };

    SystemReader(std::string program, const std::string& path);
    // m_system points into m_doc, so a copied pointer would refer to the other reader's tree.
    SystemReader(const SystemReader&) = delete;
    SystemReader& operator=(const SystemReader&) = delete;

    // Static because the constructor needs it before m_system is set; null means no match.
    static Element find_system_element(const tinyxml2::XMLNode* node);

    Element system_element() const { return m_system; }
    const std::string& get_system_name() const { return m_system_name; }

    std::vector<Element> get_modules() const;
    std::vector<Element> get_master_groups(Element module) const;
    std::vector<Element> get_connected_devices(Element group) const;
    std::vector<Text> get_master_names(Element group) const;
    std::vector<Element> get_slaves(Element device) const;
    std::vector<Element> get_cpu_modules() const;
    std::vector<Element> get_master_modules() const;

    Element find_module(const Text& name) const;
    Element find_master_group_of_master(Element module, const std::string& master) const;
    std::vector<Element> get_bridged_master_groups(Element module, Element device) const;

    // These getters look at direct children only and return the text as written, so addresses and
    // spans are not converted to numbers or checked here.
    Text get_name(Element e) const { return get_child_text(e, "name"); }
    Text get_class_name(Element e) const { return get_child_text(e, "className"); }
    Text get_master_group_desc(Element e) const { return get_child_text(e, "masterGroupDesc"); }
    Text get_slave_desc(Element e) const { return get_child_text(e, "slaveDesc"); }
    Text get_module_name(Element e) const { return get_child_text(e, "moduleName"); }
    Text get_base_address(Element e) const { return get_child_text(e, "baseAddress"); }
    Text get_span(Element e) const { return get_child_text(e, "span"); }
    Text get_irq_number(Element e) const { return get_child_text(e, "irqNumber"); }
    bool has_irq(Element device) const;

    static Element find_child_element(Element e, const char* name);
    Text get_child_text(Element e, const char* name) const;
    Text get_single_text(Element e) const;

    // The name searched for is prefix followed by key, with nothing put between them.
    Text get_assignment_value(Element e, const std::string& key, const std::string& prefix) const;
    std::vector<Assignment> get_assignments(Element e, const std::string& prefix) const;

private:
    static std::vector<Element> children(Element e, const char* name);
    Text assignment_name(Element assignment, Element owner) const;

    std::string m_program;
    tinyxml2::XMLDocument m_doc;
    // Null only during construction, since the constructor throws when no system element is found.
    Element m_system = nullptr;
    std::string m_system_name;
};
