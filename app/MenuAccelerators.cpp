#include "MenuAccelerators.h"

#include <QAction>
#include <QMap>
#include <QSet>

namespace {

// The letters an entry may take, in the order it prefers them: word starts, then the
// others; each letter once, with where it stands in the caption.
QList<QPair<QChar, qsizetype>> candidates(const QString &caption)
{
    QList<QPair<QChar, qsizetype>> wordStarts, others;
    QSet<QChar> seen;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            ++i; // "&&"
            continue;
        }
        if (caption[i].unicode() >= 128 || !caption[i].isLetterOrNumber())
            continue;
        const QChar key = caption[i].toLower();
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        if (seen.contains(key) && !wordStart)
            continue;
        seen.insert(key);
        (wordStart ? wordStarts : others) << qMakePair(key, i);
    }
    return wordStarts + others;
}

// Kuhn's matching of entries to letters: an entry takes a free letter of its own, or one
// whose holder can move to another letter of its own.
class Plan {
public:
    explicit Plan(QList<QList<QPair<QChar, qsizetype>>> choices) : choices(std::move(choices)), chosen(this->choices.size(), -1) {}

    void solve()
    {
        for (int entry = 0; entry < choices.size(); ++entry) {
            QSet<QChar> visited;
            place(entry, visited);
        }
    }
    // Where the entry's letter stands in its caption; -1 for none.
    qsizetype position(int entry) const { return chosen[entry] < 0 ? -1 : choices[entry][chosen[entry]].second; }

private:
    bool place(int entry, QSet<QChar> &visited)
    {
        for (int c = 0; c < choices[entry].size(); ++c) {
            const QChar key = choices[entry][c].first;
            if (visited.contains(key))
                continue;
            visited.insert(key);
            const auto holder = holders.constFind(key);
            if (holder == holders.constEnd() || place(*holder, visited)) {
                chosen[entry] = c;
                holders[key] = entry;
                return true;
            }
        }
        return false;
    }

    QList<QList<QPair<QChar, qsizetype>>> choices;
    QList<int> chosen;
    QMap<QChar, int> holders;
};

} // namespace

void MenuAccelerators::give(const QList<QAction *> &entries)
{
    QList<QAction *> named;
    QList<QList<QPair<QChar, qsizetype>>> choices;
    for (QAction *entry : entries)
        if (!entry->isSeparator()) {
            named << entry;
            choices << candidates(entry->text());
        }
    Plan plan(choices);
    plan.solve();
    for (int i = 0; i < named.size(); ++i)
        if (const qsizetype at = plan.position(i); at >= 0)
            named[i]->setText(named[i]->text().insert(at, u'&'));
}
