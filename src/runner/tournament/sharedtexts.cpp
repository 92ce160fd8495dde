/*
 * Looks each text up in m_texts and hands back the kept QByteArray, whose implicitly shared data
 * makes further copies mere references; empty texts are not kept.
 */
#include "runner/tournament/sharedtexts.h"

GameSummary SharedTexts::shared(GameSummary summary)
{
    for (PowerResult &power : summary.powers) {
        power.name = shared(power.name);
        power.version = shared(power.version);
        power.bot = shared(power.bot);
    }
    return summary;
}

QByteArray SharedTexts::shared(const QByteArray &text)
{
    if (text.isEmpty())
        return {};
    const auto kept = m_texts.constFind(text);
    if (kept != m_texts.constEnd())
        return *kept;
    m_texts.insert(text);
    return text;
}
