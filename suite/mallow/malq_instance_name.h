// Names of design instances as the node finder hands them over.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

class MALQ_INSTANCE_NAME {
public:
    MALQ_INSTANCE_NAME() = default;
    explicit MALQ_INSTANCE_NAME(const QString& name) : m_name(name) {}

    const QString& get_name() const { return m_name; }
    bool operator==(const MALQ_INSTANCE_NAME& other) const { return m_name == other.m_name; }

private:
    QString m_name;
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
