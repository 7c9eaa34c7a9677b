// Names of design instances as the node finder hands them over.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

class MALQ_INSTANCE_NAME {
public:
    // What a design object is: one node, a vector or a 2-D array.
    enum KIND : int { SINGLE = 0, VECTOR = 1, ARRAY_2D = 2 };

    MALQ_INSTANCE_NAME() = default;
    explicit MALQ_INSTANCE_NAME(const QString& name) : m_name(name) {}
    // name: the full hierarchical name with the top entity; flags: the design's flag word.
    // A single node has the bounds (0, 0); a vector's second dimension is (0, 0) too.
    MALQ_INSTANCE_NAME(const QString& name, int kind, unsigned flags, unsigned first_msb = 0, unsigned first_lsb = 0,
                       unsigned second_msb = 0, unsigned second_lsb = 0)
        : m_name(name),
          m_kind(kind),
          m_flags(flags),
          m_first{first_msb, first_lsb},
          m_second{second_msb, second_lsb}
    {
    }

    const QString& get_name() const { return m_name; }
    int get_kind() const { return m_kind; }
    unsigned get_flag_word() const { return m_flags; }
    // The two bounds in the order the design gives them.
    void get_first_dimension(unsigned& first, unsigned& second) const
    {
        first = m_first[0];
        second = m_first[1];
    }
    void get_second_dimension(unsigned& first, unsigned& second) const
    {
        first = m_second[0];
        second = m_second[1];
    }
    bool operator==(const MALQ_INSTANCE_NAME& other) const
    {
        return m_name == other.m_name && m_kind == other.m_kind && m_flags == other.m_flags &&
               m_first[0] == other.m_first[0] && m_first[1] == other.m_first[1] &&
               m_second[0] == other.m_second[0] && m_second[1] == other.m_second[1];
    }

private:
    QString m_name;
    int m_kind = SINGLE;
    unsigned m_flags = 0;
    unsigned m_first[2] = {0, 0};
    unsigned m_second[2] = {0, 0};
};

// The list that crosses signals between the node finder and the editor; registered as a
// Qt meta type under its own name so that queued connections can carry it.
class MALQ_INSTANCE_NAME_LIST : public QList<MALQ_INSTANCE_NAME> {
public:
    using QList<MALQ_INSTANCE_NAME>::QList;
    MALQ_INSTANCE_NAME_LIST() = default;
};

Q_DECLARE_METATYPE(MALQ_INSTANCE_NAME_LIST)

// Registers MALQ_INSTANCE_NAME_LIST with the meta-type system (also done at load time).
int malq_register_instance_name_list();
