/*
 * Keeps the ordered list and the key index in step: a keyed bot is in both, a bot without a key in
 * the list alone.
 */
#include "model/bots.h"

#include <algorithm>

bool Bots::Add(const Entry &objBot, const QString &sKey)
{
    // Bots filed without a key can never be found by one.
    if (!objBot || (!sKey.isEmpty() && m_byKey.contains(sKey)))
        return false;
    m_entries.push_back({sKey, objBot});
    if (!sKey.isEmpty())
        m_byKey.insert(sKey, objBot);
    return true;
}

Bots::Entry Bots::Item(const QString &vntIndexKey) const
{
    return m_byKey.value(vntIndexKey);
}

bool Bots::Remove(const QString &vntIndexKey)
{
    // The index never holds an empty key, so keyless bots cannot be removed.
    if (!m_byKey.remove(vntIndexKey))
        return false;
    std::erase_if(m_entries, [&vntIndexKey](const Keyed &entry) { return entry.key == vntIndexKey; });
    return true;
}
