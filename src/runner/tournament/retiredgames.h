#pragma once

#include <QObject>

#include <vector>

class Game;

// The tries that are over, freed as soon as none of their code runs any more, in both front
// ends. A posted call frees them, not deleteLater: a deferred delete posted inside the nested
// event processing of a game's launch waits for a return to an outer loop level, which rokal-cli,
// posting hardly any other events, may not make until the tournament ends.
class RetiredGames : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~RetiredGames() override;

    void retire(Game *game);
    // Marks the handling of a game's end, during which that game's code is still on the stack.
    class Handling
    {
    public:
        explicit Handling(RetiredGames &games) : m_games(games) { ++m_games.m_handling; }
        ~Handling() { --m_games.m_handling; }
        Handling(const Handling &) = delete;
        Handling &operator=(const Handling &) = delete;

    private:
        RetiredGames &m_games;
    };

    // Frees every retired game now, as when the tournament itself goes.
    void freeAll();

private:
    void reap();
    void reapSoon();

    std::vector<Game *> m_games;
    bool m_due = false;
    int m_handling = 0;
};
