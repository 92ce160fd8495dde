#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

// The Problems page: what went wrong in the running tournament's tries, newest last, as
// problems.txt has it.
class ProblemsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ProblemsPage(QWidget *parent);

    void clear();
    void addProblem(const QString &line);

    QListWidget *lstProblems = nullptr;

private:
    QLabel *m_count = nullptr;
};
