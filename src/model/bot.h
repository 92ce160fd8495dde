#pragma once

#include <QString>

#include <array>
#include <optional>

// One configured bot: who it is, how it is started, and its limits in every round.
// Round r (1 to 100) is held at index r - 1; an index outside 0 to 99 is refused
// (an empty optional, or false from a setter) and changes nothing.
class Bot
{
public:
    static constexpr int kRounds = 100;

    void Initialize();

    QString ID() const { return m_id; }
    void setID(const QString &value) { m_id = value; }
    qint16 Ordinal() const { return m_ordinal; }
    void setOrdinal(qint16 value) { m_ordinal = value; }
    QString Name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    QString Comm() const { return m_comm; }
    void setComm(const QString &value) { m_comm = value; }
    QString Dir() const { return m_dir; }
    void setDir(const QString &value) { m_dir = value; }

    std::optional<qint32> Min(qint16 index) const { return entry(m_min, index); }
    bool setMin(qint16 index, qint32 value) { return setEntry(m_min, index, value); }
    std::optional<qint32> Max(qint16 index) const { return entry(m_max, index); }
    bool setMax(qint16 index, qint32 value) { return setEntry(m_max, index, value); }
    std::optional<qint32> Extra(qint16 index) const { return entry(m_extra, index); }
    bool setExtra(qint16 index, qint32 value) { return setEntry(m_extra, index, value); }

private:
    using PerRound = std::array<qint32, kRounds>;

    static bool inRange(qint16 index) { return index >= 0 && index < kRounds; }
    static std::optional<qint32> entry(const PerRound &entries, qint16 index);
    static bool setEntry(PerRound &entries, qint16 index, qint32 value);

    QString m_id = QStringLiteral("0");
    qint16 m_ordinal = 0;
    QString m_name;
    QString m_comm;
    QString m_dir;
    PerRound m_min{};
    PerRound m_max{};
    PerRound m_extra{};
};
