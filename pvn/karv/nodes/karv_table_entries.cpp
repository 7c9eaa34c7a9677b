/*
 * Sorts a machine's states into usable table entries and rejects, keeping names and patterns
 * paired by index and in their original order.
 */
#include "nodes/karv_table_entries.h"

#include <QRegularExpression>
#include <QSet>

void karv_keep_table_entries(int width, QStringList* names, QStringList* patterns, QStringList* left_out)
{
    static const QRegularExpression bits(QStringLiteral("^[01]+$"));
    QStringList kept_names;
    QStringList kept_patterns;
    QSet<QString> taken;  // a set: a file may hold many thousands of states
    for (int i = 0; i < names->size(); ++i) {
        const QString& name = names->at(i);
        // A name without a pattern gets an empty one, which the expression rejects because it
        // needs at least one digit.
        const QString pattern = i < patterns->size() ? patterns->at(i) : QString();
        if (name.isEmpty() || taken.contains(name) || pattern.size() != width || !bits.match(pattern).hasMatch()) {
            left_out->append(QLatin1Char('"') + name + QLatin1Char('"'));
            continue;
        }
        taken.insert(name);
        kept_names.append(name);
        kept_patterns.append(pattern);
    }
    *names = kept_names;
    *patterns = kept_patterns;
}
