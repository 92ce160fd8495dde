#include "ui/problemspage.h"

#include "model/printable.h"
#include "ui/growth.h"

#include <QLabel>
#include <QListWidget>

namespace {

QString countText(int count)
{
    return count == 0 ? QStringLiteral("No problems in this tournament.")
                      : QStringLiteral("%1 problem(s); each is also in problems.txt, and each program's "
                                       "output in the output folder.")
                            .arg(count);
}

} // namespace

ProblemsPage::ProblemsPage(QWidget *parent) : QWidget(parent)
{
    m_count = new QLabel(countText(0), this);
    m_count->setObjectName(QStringLiteral("lblProblems"));
    m_count->setGeometry(16, 32, 459, 17);
    lstProblems = new QListWidget(this);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setGeometry(16, 56, 459, 281);
    lstProblems->setWordWrap(true);
    lstProblems->setTabKeyNavigation(false);
    auto *places = new GrowingPlaces(this, QSize(491, 353));
    places->follow(m_count, Grow::kWide);
    places->follow(lstProblems, Grow::kFill);
}

void ProblemsPage::clear()
{
    lstProblems->clear();
    m_count->setText(countText(0));
}

void ProblemsPage::addProblem(const QString &line)
{
    // The line starts with " - Round ...": the list shows it from the round on, as problems.txt
    // holds it, a control character from a command line or a bot as "?".
    lstProblems->addItem(printableText(line.mid(3)));
    lstProblems->scrollToBottom();
    m_count->setText(countText(lstProblems->count()));
}
