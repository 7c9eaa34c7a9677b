// Locations of design objects that the suite's tools exchange: a source-file location and a
// generic schema holding design objects (instances) to show in a tool.
#ifndef PELLOW_LOCATION_H
#define PELLOW_LOCATION_H

#include <memory>
#include <string>
#include <vector>

// A place in a design source file, with the names of the design nodes to show there.
class MSG_LOCATION_SCHEMA {
public:
    MSG_LOCATION_SCHEMA() = default;
    MSG_LOCATION_SCHEMA(std::string source, int line) : m_source(std::move(source)), m_line(line) {}
    virtual ~MSG_LOCATION_SCHEMA() = default;

    const std::string& get_source() const { return m_source; }
    int get_line() const { return m_line; }
    void push_back_node_name(const std::string& name) { m_node_names.push_back(name); }
    const std::vector<std::string>& get_node_names() const { return m_node_names; }

private:
    std::string m_source;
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
class MSG_GEN_LOCATION_SCHEMA {
public:
    void add_object(MSG_GEN_LOC_OBJ* object) { m_objects.emplace_back(object); }
    bool empty() const { return m_objects.empty(); }
    std::vector<std::unique_ptr<MSG_GEN_LOC_OBJ>>::const_iterator get_objects_begin() const { return m_objects.begin(); }
    std::vector<std::unique_ptr<MSG_GEN_LOC_OBJ>>::const_iterator get_objects_end() const { return m_objects.end(); }

private:
    std::vector<std::unique_ptr<MSG_GEN_LOC_OBJ>> m_objects;
};

#endif
