// Locations of design objects that the suite's tools exchange: a source-file location and a
// generic schema holding design objects (instances) to show in a tool.
#ifndef PELLOW_LOCATION_H
#define PELLOW_LOCATION_H

#include <memory>
#include <string>
#include <vector>

struct Tcl_Interp;

// The name of a source of locations: a file path or a tool's own name for a new document.
class MSG_IDENTIFIER {
public:
    MSG_IDENTIFIER() = default;
    explicit MSG_IDENTIFIER(std::string text) : m_text(std::move(text)) {}
    const std::string& get_string() const { return m_text; }

private:
    std::string m_text;
};

// Kinds of location.
enum MSG_LOCATION_KIND {
    MSG_LOCATION_KIND_FILE = 1,
    MSG_LOCATION_KIND_GENERIC = 10,
};

// A place in a design source file, with the names of the design nodes to show there.
class MSG_LOCATION_SCHEMA {
public:
    MSG_LOCATION_SCHEMA() = default;
    MSG_LOCATION_SCHEMA(std::string source, int line) : m_source(std::move(source)), m_line(line) {}
    virtual ~MSG_LOCATION_SCHEMA() = default;

    // Makes a location from a script's words: words[0] is the command's own name, then
    // "generic <source> <label>..." (a generic location of labelled objects) or
    // "file <source> <line>". TCL_OK leaves the handle of a new MSG_LOCATION_HANDLE in
    // interp's result (pellow_location_handle.h); the caller owns it. Other words:
    // TCL_ERROR with a message.
    static int from_tcl_string(void* client_data, Tcl_Interp* interp, int count, const char** words);

    virtual int get_kind() const { return MSG_LOCATION_KIND_FILE; }
    const MSG_IDENTIFIER& get_source() const { return m_source; }
    void set_source(const std::string& source) { m_source = MSG_IDENTIFIER(source); }
    int get_line() const { return m_line; }
    void push_back_node_name(const std::string& name) { m_node_names.push_back(name); }
    const std::vector<std::string>& get_node_names() const { return m_node_names; }

private:
    MSG_IDENTIFIER m_source;
    int m_line = 0;
    std::vector<std::string> m_node_names;
};

// One design object of a generic location.
class MSG_GEN_LOC_OBJ {
public:
    virtual ~MSG_GEN_LOC_OBJ() = default;
    // The text that names the object to a tool.
    virtual std::string get_label() const = 0;
};

// A design instance, named by its hierarchical path or, without one, by its numeric name id.
class MSG_GEN_LOC_INSTANCE : public MSG_GEN_LOC_OBJ {
public:
    void set_instance_name(const std::string& name) { m_name = name; }
    void set_name_id(long long id) { m_name_id = id; }
    const std::string& get_instance_name() const { return m_name; }
    long long get_name_id() const { return m_name_id; }
    std::string get_label() const override { return m_name.empty() ? std::to_string(m_name_id) : m_name; }

private:
    std::string m_name;
    long long m_name_id = -1;
};

// The design objects to show; the schema owns them.
class MSG_GEN_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA {
public:
    int get_kind() const override { return MSG_LOCATION_KIND_GENERIC; }
    void add_object(MSG_GEN_LOC_OBJ* object) { m_objects.emplace_back(object); }
    bool empty() const { return m_objects.empty(); }
    std::vector<std::unique_ptr<MSG_GEN_LOC_OBJ>>::const_iterator get_objects_begin() const { return m_objects.begin(); }
    std::vector<std::unique_ptr<MSG_GEN_LOC_OBJ>>::const_iterator get_objects_end() const { return m_objects.end(); }

private:
    std::vector<std::unique_ptr<MSG_GEN_LOC_OBJ>> m_objects;
};

#endif
