#pragma once

#include "model/bot.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The keyed list of bots, walked in order of addition. A bot lives while the list
// or a caller still holds it. Failures are values: Add and Remove return false and
// Item returns null, each leaving the list unchanged.
class Bots
{
    struct Keyed;

public:
    using Entry = std::shared_ptr<Bot>;

    bool Add(const Entry &objBot, const QString &sKey);
    Entry Item(const QString &vntIndexKey) const;
    qint32 Count() const { return static_cast<qint32>(m_entries.size()); }
    bool Remove(const QString &vntIndexKey);

    // The walk in list order; a range-for over the list uses it.
    class Iterator
    {
    public:
        explicit Iterator(std::vector<Keyed>::const_iterator at) : m_at(at) {}
        const Entry &operator*() const { return m_at->bot; }
        Iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator &other) const = default;

    private:
        std::vector<Keyed>::const_iterator m_at;
    };
    Iterator begin() const { return Iterator(m_entries.begin()); }
    Iterator end() const { return Iterator(m_entries.end()); }

private:
    struct Keyed
    {
        QString key;
        Entry bot;
    };
    std::vector<Keyed> m_entries;
    // The keyed bots by key, so that filling a list of thousands of bots (a stored bot count
    // can be anything up to 32,767) takes no longer than the bots do, not their square.
    QHash<QString, Entry> m_byKey;
};
