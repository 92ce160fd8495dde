#include "model/bots.h"

#include <algorithm>

bool Bots::Add(const Entry &objBot, const QString &sKey)
{
    if (!objBot || (!sKey.isEmpty() && find(sKey) != m_entries.end()))
        return false;
    m_entries.push_back({sKey, objBot});
    return true;
}

Bots::Entry Bots::Item(const QString &vntIndexKey) const
{
    const auto at = find(vntIndexKey);
    return at == m_entries.end() ? nullptr : at->bot;
}

bool Bots::Remove(const QString &vntIndexKey)
{
    const auto at = find(vntIndexKey);
    if (at == m_entries.end())
        return false;
    m_entries.erase(at);
    return true;
}

std::vector<Bots::Keyed>::const_iterator Bots::find(const QString &key) const
{
    // Bots filed without a key can never be found by one.
    if (key.isEmpty())
        return m_entries.end();
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&key](const Keyed &entry) { return entry.key == key; });
}
