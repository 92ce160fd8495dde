#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;
struct BotsTable;

// The Bots page: what each configured bot did over the tournament's tries, as bots.txt has it:
// its seats and the powers a relay saw it play, the summaries it reached, the tries it ended by
// exiting or by keeping the watchdog waiting for its orders, how long it took to order, and the
// processor time and memory of its processes. Figures a bot's seats could not give stay empty.
class BotsPage : public QWidget
{
    Q_OBJECT
public:
    explicit BotsPage(QWidget *parent);

    void showBots(const BotsTable &bots);

    QTableWidget *grdBots = nullptr;

private:
    QLabel *m_caption = nullptr;
};
